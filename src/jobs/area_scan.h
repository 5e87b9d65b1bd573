// One area as it stands on the disk, read without changing anything: its
// record, whether its directory can be reached and which files it holds,
// its list's header and entries, and its .EXT file's entries.  The check,
// the purge and the listing are built on it.
//
//   AreaScan scan = scanArea(board, AreaNumber::fromIndex(3), ScanParts::everything);
//   if (scan.reach.kind != ReachKind::reachable) ...scan.reach.why...
//   for (const ScannedEntry& e : scan.entries) if (!scan.onDisk(e)) ...missing...
//
// A file is matched to an entry by its name's key (data/ext_entry.h: blanks
// removed, upper-cased), so 'NEW     .ZIP' is the file new.zip however its
// name is spelled on the disk.  An entry counts as there when anything of
// its name is in the directory; only a stray name is looked at more
// closely, so that subdirectories are not reported as files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/area_number.h"
#include "data/area_record.h"
#include "data/board.h"
#include "data/ext_entry.h"
#include "data/file_record.h"
#include "data/list_layout.h"
#include "jobs/key_index.h"
#include "platform/text.h"

namespace kav::jobs {

enum class ReachKind {
  reachable,
  noDirectory,       // the area names no directory
  driveUnmapped,     // its drive has no KAV_DRIVE_ variable, or the path cannot be resolved
  directoryMissing,  // nothing of that name is there
  notADirectory,     // something else stands under that name
  unreadable,        // it is there but its entries cannot be listed
};

struct Reach {
  ReachKind kind = ReachKind::reachable;
  Text why;  // for the operator, when not reachable
  bool reachable() const { return kind == ReachKind::reachable; }
};

struct ScannedEntry {
  std::uint32_t number = 0;  // the entry number (= record number)
  data::FileRecord record;
  Text key;                      // nameKey of the record's fileName
  std::uint32_t firstOfKey = 0;  // position in AreaScan::entries of the first entry of this key
};

struct ScannedDescription {
  Text key;
  Text nameField;  // the entry's name field up to its NUL
  std::uint16_t length = 0;
  std::uint64_t offset = 0;  // where the entry starts in the file
};

enum class ScanParts { list, listAndDescriptions, everything };

struct AreaScan {
  data::AreaNumber which = data::AreaNumber::fromIndex(0);  // its record index is shown as its number
  data::AreaRecord area;
  Text title;      // "Uploads #1"
  Text directory;  // areaDirectory: 'C:\FILES\UP\'
  Text listPath;   // its .DIR file
  Text extPath;    // its .EXT file

  Reach reach;                           // only with ScanParts::everything
  std::vector<Text> strays;              // files in the directory that no entry names, in name order
  bool listFound = false;                // a list file with at least its header
  data::ListLayout layout;               // its record size (146 or 144), as told from the file
  std::uint32_t headerCount = 0;         // the header's 32-bit count
  std::uint32_t recordsAfterHeader = 0;  // whole records the file holds after the header
  // The entries the board reaches: the header's count (low 16 bits), but
  // no more than the file holds.
  std::vector<ScannedEntry> entries;
  bool extFound = false;
  std::vector<ScannedDescription> descriptions;  // complete entries, in file order
  // A list or .EXT file that could not be read to its end, in words.
  std::vector<Text> readProblems;
  // Among them a failure of the disk (not only a list whose record size
  // cannot be told): what was read may be short of what the files hold.
  bool readFailed = false;

  // Names in the directory (with ScanParts::everything), files and
  // subdirectories alike.
  std::size_t namesOnDisk = 0;

  // Something of the entry's name is in the directory (with
  // ScanParts::everything).
  bool onDisk(const ScannedEntry& entry) const;
  bool listed(const Text& key) const;
  // The first entry of the key, or null.
  const ScannedEntry* firstEntryOf(const Text& key) const;
  // The first description of the key in file order (the one the board
  // shows), or null.
  const ScannedDescription* descriptionOf(const Text& key) const;
  // Back to nothing read, keeping the memory.
  void clear();

 private:
  friend struct AreaScanReader;
  const Text& entryKeyAt(std::uint32_t position) const { return entries[position].key; }
  const Text& descriptionKeyAt(std::uint32_t position) const { return descriptions[position].key; }
  KeyIndex entryKeys_;        // first entry of each key
  std::vector<char> onDisk_;  // by the position of a key's first entry: the directory holds the name
  KeyIndex descriptionKeys_;  // first description of each key
};

// Reads the area; read-only, every step lenient (a list or .EXT file that
// cannot be read counts as read as far as it went; nothing is left
// pending).
AreaScan scanArea(data::Board& board, data::AreaNumber area, ScanParts parts);
// The same into `scan`, which keeps the memory it had: for a job going
// through many areas.
void scanArea(data::Board& board, data::AreaNumber area, ScanParts parts, AreaScan& scan);

// Whether the area's directory can be reached, and its names (CP437, in
// name order) when it can.
Reach reachDirectory(const Text& dosDirectory, std::vector<Text>* names = nullptr);

// "D:\GAMES\ cannot be reached: Drive D: is not mapped: set KAV_DRIVE_D":
// the words of ReachKind::driveUnmapped, `why` being the path's detail.
Text cannotReachWords(const Text& dosDirectory, const Text& why);

}  // namespace kav::jobs
