// The long descriptions an import adds to its area's .EXT file.
//
// They are written before the list takes the new entries, so that no entry
// is ever listed without its description; when the list then cannot be
// written, they are taken out again and the .EXT file is as it was before,
// byte for byte (entries the board wrote meanwhile stay).  Each step is one
// crash-safe rewrite (data/ext_file.h).  A process killed between the two
// leaves descriptions that no entry names: the board ignores them, the next
// import of the same files replaces them, and a purge removes them.
//
//   AddedDescriptions added(board, extPath);
//   if (!added.write(files)) ...nothing written, added.failure() says why...
//   if (!listWritten && !added.takeOut()) ...they stay, added.failure() says why...
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/board.h"
#include "data/ext_entry.h"
#include "import/import_job.h"
#include "platform/text.h"

namespace kav::importjob {

class AddedDescriptions {
 public:
  AddedDescriptions(const data::Board& board, Text extPath) : board_(board), extPath_(std::move(extPath)) {}

  // Writes the extended descriptions of `files` at the end of the .EXT
  // file.  An older entry under one of their names goes, since it would
  // hide the new one (it is a description no entry names: the files are
  // new to the list); it is kept here to be put back.  True when the file
  // holds them, or when none of the files has one.
  bool write(const std::vector<ImportedFile>& files);
  // write() changed the file, and takeOut() has not undone it.
  bool written() const { return written_; }
  // Takes out again what write() added and puts back, where it stood, what
  // write() dropped.  True when the file is as it was (or write() had
  // written nothing).
  bool takeOut();
  // Why the last write() or takeOut() that failed failed (no DOS number:
  // a step gave up without a failure of a file).
  const IoFailure& failure() const { return failure_; }

 private:
  struct Dropped {
    data::ExtEntry header;
    std::string text;
    std::size_t keptBefore = 0;  // entries of the file that stood before it and stayed
  };
  const data::Board& board_;
  Text extPath_;
  std::vector<data::ExtEntry> added_;  // the headers written, in file order
  std::vector<Dropped> dropped_;       // in file order
  bool written_ = false;
  IoFailure failure_;
};

}  // namespace kav::importjob
