// Which board's software keeps this board: the DOS-era WWIV or WWIV 5.x,
// told from the files present and from what the lists hold.
//
// The two keep the same areas differently: 5.x has its settings in
// config.json (config.dat, lower case, beside it once its configuration
// program was left) and, from 5.5 on, its area list in dirs.json (DIRS.DAT
// written from it); it writes lists of 144-byte records, marks an entry
// that has a long description with 0800h and opens the list as
// <filename>.dir.  The DOS-era board has CONFIG.DAT and DIRS.DAT alone,
// lists of 146-byte records, the mark 8000h and LIST.DIR.
//
// The files decide: config.json or dirs.json make it 5.x, else it is the
// DOS-era board.  What the lists show (record sizes, the marks that entries
// with a description carry, the case of the lists' names) is gathered too;
// a sign that does not fit the release is a contradiction, told in words.
// Where the files cannot tell, the sysop states it: KAV_BOARD=5 or
// KAV_BOARD=dos (what the files tell against it is a contradiction then).
//
//   const BoardKind& kind = board.kind();                // told once, kept for the run
//   BoardKind now = tellBoardKind(board);                // told afresh
//   if (kind.release == BoardRelease::current) ... kind.descriptionFlag == 0x0800 ...
//   for (const Text& line : boardKindLines(kind)) ...  // "Board: WWIV 5.x, told by ..."
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <string_view>

#include "data/file_record.h"
#include "platform/text.h"

namespace kav::data {

class Board;

enum class BoardRelease { dosEra, current };

inline constexpr const char* kBoardVariable = "KAV_BOARD";

// What the board's files show; names as they are spelled on the disk.
struct BoardSigns {
  Text configJson;          // "config.json" as found in the main directory; empty: none
  Text configDat;           // "config.dat" or "CONFIG.DAT"; empty: none
  Text areaListJson;        // the data directory's dirs.json ("data\dirs.json"); empty: none
  Text areaListDat;         // its DIRS.DAT ("DATA\DIRS.DAT"); empty: none
  unsigned shortLists = 0;  // lists of 144-byte records
  unsigned longLists = 0;   // lists of 146-byte records
  // Entries that have a long description (their name in the area's .EXT
  // file) carrying each mark; a sample of the first ones met.
  unsigned described0800 = 0;
  unsigned described8000 = 0;
  unsigned describedNeither = 0;
  unsigned lowerCaseListNames = 0;  // lists named "<filename>.dir"
  unsigned upperCaseListNames = 0;  // lists named "<filename>.DIR"
};

struct BoardKind {
  BoardRelease release = BoardRelease::dosEra;
  bool stated = false;  // KAV_BOARD said so
  // The mark of an entry that has a long description on this board: the
  // one most of its described entries carry, else the release's own.
  std::uint16_t descriptionFlag = kDosEraDescribedFlag;
  // Signs that do not fit `release`, in words ("2 lists hold 146-byte
  // records, which WWIV 5.x does not write").
  std::vector<Text> contradictions;
  BoardSigns signs;

  bool contradicting() const { return !contradictions.empty(); }

  // What kav writes the way this board's own software writes it.
  //
  // WWIV 5.x: a new entry's uploader cut to 35 characters, its actual date
  // filled in a list of 144-byte records, the first line of a FILE_ID.DIZ
  // kept out of the long description (it is the one-line description); the
  // DOS-era board gets what kav has always written.
  bool writesAsCurrent() const { return release == BoardRelease::current; }
  // Between the lines of a long description: LF on WWIV 5.x, CR LF on the
  // DOS-era board and on a board whose signs contradict each other (both
  // releases read CR LF; the DOS-era board does not read a bare LF).
  std::string_view descriptionLineBreak() const {
    return writesAsCurrent() && !contradicting() ? std::string_view("\n") : std::string_view("\r\n");
  }
  // The longest uploader kav writes into a list of `recordSize` records:
  // what the record has room for (data::uploaderRoom), and at most the 35
  // characters WWIV 5.x keeps.
  std::size_t uploaderRoom(std::size_t recordSize) const {
    const std::size_t room = data::uploaderRoom(recordSize);
    return writesAsCurrent() ? std::min<std::size_t>(room, kCurrentUploaderLength) : room;
  }
  static constexpr std::size_t kCurrentUploaderLength = 35;
};

// The names the board's software gives its files, which its release alone
// decides (Board::release):
// - the extension of an area's list (".DIR") or description file (".EXT"):
//   in lower case on WWIV 5.x, which opens "<filename>.dir" where the file
//   system tells the cases apart (a DOS-era board reading the same files
//   does not tell them apart); as given on the DOS-era board;
// - the name a file kav puts into an area's directory (a copy, a move, a
//   rename) takes on the disk: in lower case on WWIV 5.x, which looks its
//   files up so; as given on the DOS-era board.
Text areaFileExtension(BoardRelease release, std::string_view extension);
Text diskName(BoardRelease release, std::string_view plainName);
// Where a new entry goes (an import, a move's, the file level's add): on
// WWIV 5.x first, as the board puts an upload (its lists are newest
// first), the header's date-seconds then the newest entry's
// (data::dateHeaderBy); on the DOS-era board where kav always put it.
inline bool addsNewestFirst(BoardRelease release) { return release == BoardRelease::current; }

// The release alone, from the configuration and area list files and
// KAV_BOARD, as tellBoardKind tells it, without reading a list.
BoardRelease tellBoardRelease(const Board& board);

// The signs of `board` (its main directory is the current directory) and
// what they tell, with KAV_BOARD taken into account.  Reads only; what
// cannot be read counts as not there, and nothing is left pending.
BoardKind tellBoardKind(Board& board);

// The verdict from signs gathered and what KAV_BOARD holds (empty: not set).
BoardKind judgeBoardKind(const BoardSigns& signs, const Text& stated);

// Whether the board's software locks each of its files as it opens them
// (platform/board_lock.h): where the board's own files tell WWIV 5.x or
// KAV_BOARD=5 says so -- also when KAV_BOARD=dos says otherwise, since the
// lock and the write in place are right under either reading.  Looks only
// at the configuration and area list files, never at the lists.
bool boardLocksEachFile(const Board& board);

// "WWIV 5.x" or "WWIV of the DOS era".
Text releaseName(BoardRelease release);

// For the operator, two lines short enough for the check window:
//   Board: WWIV 5.x, told by config.json and data\dirs.json.
//     Lists: 144-byte records, named .dir; description mark 0800h.
// (the files named are those that tell the release), then a line
// "  but ..." for each contradiction.
std::vector<Text> boardKindLines(const BoardKind& kind);

}  // namespace kav::data
