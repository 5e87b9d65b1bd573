// The file list of the current area: its .DIR file in the data directory.
//
// At most one list is open at a time, the one of the area being worked in.
//
//   if (openFileList(area)) {             // area record index, 0 = first
//     std::uint16_t n = entryCount();     // from the header, low 16 bits
//     FileRecord e; readEntry(1, e);      // entry 1 is record 1
//   }
//   closeFileList();
#pragma once

#include <cstdint>
#include <vector>

#include "data/area_number.h"
#include "data/file_record.h"
#include "data/list_layout.h"
#include "platform/dos_file.h"

namespace kav::data {

// The state of the current list, for the whole run.
extern Text currentListPath;               // set by openFileList
extern bool listOpen;                      // the result of the last openFileList
extern platform::DosFile currentListFile;  // records of currentListLayout's size
// The current list's record size, told from the file each time it is
// opened (data/list_layout.h).  Not writable: readEntry works, nothing is
// written to it, and every command that would write the list says why.
extern ListLayout currentListLayout;

// bbsConfig.dataDir + the area's fileName (up to its NUL) + ".DIR"; no case
// change.  A fileName that is no plain name (it holds a separator or a
// colon) gives a path that names no file (see joinPlainName).
Text fileListPath(AreaNumber which);

// The area's path (up to its NUL), upper-cased, with a backslash appended
// unless it is empty or ends with a backslash or a colon.
Text areaDirectory(AreaNumber which);

// Makes the area's list the current one; opens it when the file exists
// (strict unless `mode` says otherwise: a job going through many areas
// tells a list it cannot open and goes on).  The result is also kept in
// listOpen.
// Kav notes the state of the open list (platform/file_watch.h): a list that
// another program changed meanwhile is not written over unasked.
bool openFileList(AreaNumber area, OnError mode = OnError::strict);
// Opens the current list's file again, as it is on disk now (after it was
// replaced, or after another program changed it); false when it cannot be
// opened (the failure is handled as `mode` says).
bool reopenFileList(OnError mode);
// After kav put a new version of the current list in place whose entries
// are `written` (entry 1 first) and whose bytes are `writtenBytes`: opens it again as reopenFileList does,
// taking `written` as what kav shows while the file is still the one kav
// put there (platform/file_watch.h), so that it is not read back; a file
// the board's software changed since is read.
bool reopenWrittenList(std::vector<FileRecord> written, std::vector<char> writtenBytes, OnError mode);
void closeFileList();

// The entries of the current list as kav last read them, when it opened the
// list (entriesAsRead()[0] is entry 1): what tells which entry the operator
// chose once the board changed the list (data/entry_identity.h).  Never
// what a write starts from: that is read afresh (data/list_image.h).
const std::vector<FileRecord>& entriesAsRead();
// The bytes of the whole list file those entries were read from (empty when
// they are not known): a list whose bytes are these still holds every entry
// where kav showed it.
const std::vector<char>& bytesAsRead();
// Entry `record` as kav shows it: from entriesAsRead() when it holds it,
// else read from the list (as readEntry does).  What the screens draw and
// what the commands start from, so that both name the same entry.
bool shownEntry(std::uint32_t record, FileRecord& entry, OnError mode = OnError::lenient);

// True when the current list's file is no longer the one kav last read (it
// was written or replaced, or it is gone) -- by kav's own writes in place
// too: the list is then read again and followed like any other change.
bool listChangedOnDisk();
// kav wrote entry `shownNumber` (as numbered in entriesAsRead) in place:
// from now on that entry is known by the record written, so that it is
// followed even when the write changed its name.
void noteOwnEntryWrite(std::uint32_t shownNumber, const FileRecord& written);

// Entries of the current list: 0 when its file is gone or holds no record,
// else the low 16 bits of the header's count.
std::uint16_t entryCount();

// Record `record` of the current list (0 is the header).  The list is
// written in place only through data/list_in_place.h, on the entry as it is
// on disk then.
bool readEntry(std::uint32_t record, FileRecord& entry, OnError mode = OnError::lenient);

// Record `record` of any open list, in the handle's record size.  As with a
// DOS read into a record variable, a short read leaves what there was over
// what `entry` held.
bool readListRecord(platform::DosFile& list, std::uint64_t record, FileRecord& entry, OnError mode);
bool writeListRecord(platform::DosFile& list, std::uint64_t record, const FileRecord& entry, OnError mode);
// Writes `entry` at the handle's position, in its record size.
bool putListRecord(platform::DosFile& list, const FileRecord& entry, OnError mode);

// The failure of a write to a list whose record size could not be told.
IoFailure unknownLayoutFailure(const Text& path, const ListLayout& layout);

}  // namespace kav::data
