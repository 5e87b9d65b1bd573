// The board every write operation of the reliability tests runs on, and the
// whole file tree of a test read back as bytes.
//
// Drive C is <root>/C; the board's main directory C:\WWIV holds CONFIG.DAT
// (data directory DATA), KAV.CFG and DATA\ with DIRS.DAT, lists and
// description files; the areas' files lie in C:\FILES\<area>\:
//
//   area 1 Uploads  UPLOADS  five entries A.ZIP to E.ZIP, out of name
//                            order; descriptions for B.ZIP and D.ZIP; every
//                            file there; C.ZIP's recorded size is stale
//   area 2 Games    GAMES    two entries, one description, both files there
//   area 3 Empty    EMPTY    a list holding only its header, no .EXT
//   area 4 Nolist   NOLIST   no list file at all
//   areas 5 to 30            "Area n", no files: enough records that the
//                            area list takes more than one disk page
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/list_session.h"
#include "data/board.h"
#include "data/file_record.h"

namespace kav::reliability {

// Every regular file below a directory, by its path relative to that
// directory, with its bytes.
using FileTree = std::map<std::string, std::string>;

FileTree readTree(const std::string& directory, const std::set<std::string>& leaveOut = {});

// The bytes of `path` in `tree`; nothing when the tree has no such file.
std::optional<std::string> fileIn(const FileTree& tree, const std::string& path);

// The paths whose bytes differ between two trees, or that only one holds
// (for messages: the trees themselves are too large to print).
std::vector<std::string> differences(const FileTree& a, const FileTree& b);

// Makes the tree below `directory` exactly `tree` again: changed files
// rewritten, missing ones written, others removed (directories stay).
void restoreTree(const std::string& directory, const FileTree& tree, const std::set<std::string>& leaveOut = {});

// Paths relative to the drive root C (<root>/C) of the board's files.
inline constexpr const char* kMainDirectory = "WWIV";
inline constexpr const char* kDataDirectory = "WWIV/DATA";

// Writes the board described above onto drive C.
void writeStandardBoard(const std::string& driveC);

// A file of the standard board's areas: "FILES/UPLOADS/C.ZIP" has this
// many bytes.
inline constexpr std::size_t kAreaFileSize = 300;

// The board's state in the program for a command: CONFIG.DAT read, DIRS.DAT
// open, as kav is after its start; kavBoard() is that board from then on.
void startKav();
data::Board& kavBoard();
// The file level's list and its tags, as enterArea opened it.
board::ListSession& kavSession();
data::OpenList& kavList();

// startKav, and the file level of area `areaNumber` (1 = Uploads) entered:
// kavList() is its list.
void enterArea(unsigned areaNumber);

}  // namespace kav::reliability
