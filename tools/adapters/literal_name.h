// Archive names handed to tools that read patterns where a file name stands.
//
// A board's file names may hold [ ] * ? and begin with '-'.  unzip reads the
// last part of its archive name as a pattern (DL[1].ZIP opens DL1.ZIP) and
// arj reads * ? [ in its archive name as patterns with no way to escape
// them.  These helpers make each tool open exactly the named file.
#pragma once

#include <filesystem>
#include <string>

namespace kav::adapters {

// True when `path` holds a character the tools read as a pattern.
bool holdsPatternCharacter(const std::string& path);

// `path` as unzip's archive argument: every pattern character of its last
// part stands alone in a bracket set ("DL[1].ZIP" -> "DL[[]1].ZIP"), which
// unzip matches only against the character itself; the folders before it
// are taken as written.  Never reads as an option.
std::string unzipArchiveOperand(const std::string& path);

// A name without pattern characters for a tool that has no escape: while
// the object lives, a symbolic link in a private temporary folder, named
// like the file with each pattern character turned into '_', points at the
// file.  A path without pattern characters is used as it is.
class LiteralName {
 public:
  explicit LiteralName(const std::string& path);
  ~LiteralName();
  LiteralName(const LiteralName&) = delete;
  LiteralName& operator=(const LiteralName&) = delete;

  // Empty when the link could not be made (error() says why).
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  std::filesystem::path folder_;  // empty: nothing made
};

}  // namespace kav::adapters
