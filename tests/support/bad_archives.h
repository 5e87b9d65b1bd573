// Archives as uploads bring them, good and bad, made with the real tools
// in a scratch folder: zip (deflated, or encrypted with -P), python's
// zipfile for what zip refuses to make (no member at all, members named
// "../evil"), arj; damaged ones by cutting or flipping the bytes of a good
// one.
//
//   BadArchives make(root + "/make");
//   writeBytes("../FILES/UP/cut.zip", cutInHalf(make.zip()));
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "external/archive_files.h"

namespace kav::testing {

class BadArchives {
 public:
  explicit BadArchives(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    std::string text;
    for (int line = 1; line <= 400; ++line) text += "Line " + std::to_string(line) + " of the program's manual\r\n";
    std::ofstream(folder_ + "/MANUAL.TXT", std::ios::binary) << text;
    std::ofstream(folder_ + "/PROG.EXE", std::ios::binary) << std::string(3000, 'p');
  }

  // MANUAL.TXT (deflated) and PROG.EXE.
  std::string zip() { return made("/usr/bin/zip", {"-q", "-9", "out.zip", "MANUAL.TXT", "PROG.EXE"}, "out.zip"); }
  std::string encryptedZip() {
    return made("/usr/bin/zip", {"-q", "-P", "secret", "locked.zip", "MANUAL.TXT"}, "locked.zip");
  }
  // A ZIP whose members have these names (each holding a few bytes), or
  // none at all.
  std::string zipNamed(const std::vector<std::string>& names) {
    std::vector<std::string> arguments = {"-c",
                                          "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                          "    for n in sys.argv[2:]: z.writestr(n, 'bytes of ' + n)\n",
                                          "named.zip"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return made("/usr/bin/python3", arguments, "named.zip");
  }
  std::string arj() { return made("/usr/bin/arj", {"a", "-y", "out.arj", "MANUAL.TXT", "PROG.EXE"}, "out.arj"); }

 private:
  std::string made(const std::string& tool, const std::vector<std::string>& arguments, const std::string& output) {
    std::filesystem::remove(folder_ + "/" + output);
    test::makeWithTool(folder_, tool, arguments);
    std::ifstream in(folder_ + "/" + output, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::string folder_;
};

// The first half of an archive: an upload that broke off.
inline std::string cutInHalf(const std::string& archive) { return archive.substr(0, archive.size() / 2); }

// A ZIP with one byte of its first member's data changed: the headers
// are whole, the member's checksum is not.
inline std::string flippedInFirstMember(std::string zip) {
  if (zip.size() < 30) return zip;  // no local header: nothing to flip, the test fails on it
  auto at = [&](std::size_t offset) { return static_cast<unsigned char>(zip[offset]); };
  const std::size_t nameLength = at(26) | at(27) << 8, extraLength = at(28) | at(29) << 8;
  const std::size_t dataLength = at(18) | at(19) << 8 | at(20) << 16 | static_cast<std::size_t>(at(21)) << 24;
  const std::size_t target = 30 + nameLength + extraLength + dataLength / 2;
  if (target < zip.size()) zip[target] ^= 0x55;
  return zip;
}

}  // namespace kav::testing
