// The files an import gives short names (import/short_names.h), renamed
// on the disk before the area's list takes them and renamed back when it
// does not: an entry is never listed under a name the disk does not have,
// and a failed import leaves every file under the name it had.
//
// Each rename is one step that never replaces a file
// (platform::renameInDirectory); the renames are made durable before the
// lists are written.  A process killed between the renames and the list's rewrite
// leaves a file under its short name that no list names: the next import
// takes it under that name.
//
//   RenamedFiles renames(hostDirectory);
//   if (!renames.rename(files)) ...nothing renamed, renames.failure() says why...
//   if (!listWritten && !renames.putBack()) ...some keep the short name...
#pragma once

#include <string>
#include <vector>

#include "import/import_job.h"
#include "platform/io_errors.h"

namespace kav::importjob {

class RenamedFiles {
 public:
  explicit RenamedFiles(std::string hostDirectory) : hostDirectory_(std::move(hostDirectory)) {}

  // Gives each of `files` that has one its new name (ImportedFile::renamedTo).
  // When one cannot be renamed, those renamed get their names back; false.
  bool rename(const std::vector<ImportedFile>& files);
  // Gives every file rename() renamed its old name back; false when one
  // keeps its new one (failure() says why).
  bool putBack();
  bool any() const { return !done_.empty(); }
  const IoFailure& failure() const { return failure_; }

 private:
  struct Done {
    std::string from;  // host names
    std::string to;
  };
  std::string hostDirectory_;
  std::vector<Done> done_;
  IoFailure failure_;
};

}  // namespace kav::importjob
