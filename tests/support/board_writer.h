// The board's own software writing a file list or DIRS.DAT while kav runs,
// for tests: what an upload, a download, the board's maintenance do to the
// bytes, written with the host's own file calls (not through kav's file
// interface, so a FaultFileSystem's beforeCall can run it at any step of a
// command).
//
//   FaultFileSystem faults;
//   faults.beforeCall(k, [&] { boardWrites(hostPath("DATA/UP.DIR"), BoardChange::insertAtTop, "FILE5   .ZIP"); });
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/fault_file_system.h"

namespace kav::testing {

enum class BoardChange {
  insertAtTop,      // an upload as the first entry
  append,           // an upload at the end
  deleteBefore,     // the entry before the target goes
  deleteAfter,      // the entry after the target goes
  changeTarget,     // the target's description corrected in place
  raiseDownloads,   // the target downloaded once more, in place
  pack,             // the list packed: only the target and every fourth entry stay
  replaceByRename,  // a new list with an upload at the end renamed over the old one
};

// Every change, for a table of cases.
const std::vector<BoardChange>& everyBoardChange();
const char* nameOf(BoardChange change);

// The name of the upload insertAtTop, append and replaceByRename add, and
// the description changeTarget writes.
inline constexpr const char* kBoardUpload = "UPLOADED.ZIP";
inline constexpr const char* kBoardDescription = "Corrected by the board";

// Applies `change` to the list at `hostPath` (146-byte records, the header
// first), around the entry stored as `target` ("FILE5   .ZIP").  Returns
// the names of the entries it removed.
std::vector<std::string> boardWrites(const std::string& hostPath, BoardChange change, const std::string& target);

enum class BoardAreaChange {
  addAtTop,  // a new area as the first record
  dropTwo,   // two areas other than the target removed
};
// The same for DIRS.DAT (141-byte records); the target is the area whose
// list file name (offset 41) is `targetList`.  Returns the list names of
// the areas it removed.
std::vector<std::string> boardWritesAreas(const std::string& hostPath, BoardAreaChange change,
                                          const std::string& targetList);

// Where in a command's calls (FaultFileSystem::log) the board may write the
// file at `hostPath`: the calls on it, and those of them between kav's last
// look at it (an "info" call) and its putting a new version in place (a
// rename onto it) or writing a record into it -- a board write there is not
// seen (the README says so), so a test leaves them out.
struct BoardWriteSteps {
  std::vector<std::uint64_t> onFile;
  std::set<std::uint64_t> unguarded;
};
BoardWriteSteps boardWriteSteps(const std::vector<FaultFileSystem::Call>& log, const std::string& hostPath);

}  // namespace kav::testing
