// The area list, DIRS.DAT in the data directory.
//
// DIRS.DAT is held open (record size 141) from openAreaList() until the
// program shuts down, except while replaceAreaList() rewrites it.
//
//   openAreaList();                       // missing: shutdown, exit 1
//   unsigned n = areaCount();             // strict
//   AreaRecord a; readArea(0, a);         // lenient
//   areaTitle(0) == "Uploads #0"
//   replaceAreaList([&](unsigned number, const AreaRecord& r, AreaListWriter& out) {
//     out.write(r);
//     if (number == 3) out.write(fresh);  // insert after the third area
//   });
// Areas are given by their record index (0 = the first area) unless a name
// says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/area_record.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"

namespace kav::data {

inline constexpr const char* kAreaListName = "DIRS.DAT";
// The scratch file of a replacement, in the board's main directory.
inline constexpr const char* kAreaScratchFile = "$0$0$0$0.$0$";

// DIRS.DAT while it is open.
extern platform::DosFile areaListFile;

// bbsConfig.dataDir + "DIRS.DAT".
Text areaListPath();

// What ends the run when DIRS.DAT is missing at start-up.  The frame sets
// its own (it removes the windows and restores the cursor); the default
// closes DIRS.DAT.  A routine given as empty restores the default.
void setShutdownRoutine(std::function<void()> routine);
void runShutdownRoutine();
void closeAreaList();
// Opens DIRS.DAT again (lenient), as it is on disk now.
void reopenAreaList();

// Opens DIRS.DAT (strict).  When there is none: the shutdown routine, then
// exit status 1, without a message.  Kav notes the state of the open list
// (platform/file_watch.h): a list that another program changed meanwhile is
// not written over unasked.  The jobs, which never write DIRS.DAT, open it
// for reading only, so that they also run on a board they may not write.
void openAreaList(platform::OpenMode access = platform::OpenMode::readWrite);

// Area numbers are 16-bit; a list longer than that is counted up to here.
inline constexpr unsigned kMaxAreaRecords = 65535;

// Whole records in DIRS.DAT (a partial tail does not count), every one of
// them -- not only what an 8-bit count reaches: a later board may hold 256
// or more areas, and none may be hidden or left out; strict.
unsigned areaCount();

bool readArea(unsigned index, AreaRecord& area, OnError mode = OnError::lenient);

// The area's name, " #" and its index: "Uploads #0".  Lenient.
Text areaTitle(unsigned index);

// Where the caller's rule puts the records of the new list.
class AreaListWriter {
 public:
  explicit AreaListWriter(platform::DosFile& scratch) : scratch_(scratch) {}
  bool write(const AreaRecord& area);
  // Bytes as they are (the old list's partial tail).
  bool writeBytes(const char* bytes, std::size_t count);

 private:
  platform::DosFile& scratch_;
};

// Called for every record of the old list, `number` counting from 1; writes
// the record, the record and one more, or nothing.
using AreaListRule = std::function<void(unsigned number, const AreaRecord& area, AreaListWriter& out)>;

// Writes records before the first one of the old list (for a list that
// may hold none).
using AreaListStart = std::function<void(AreaListWriter& out)>;

// Rewrites DIRS.DAT through the scratch file, record by record through
// `rule` (after `start`, when given), and opens it again.  A partial record
// at the end of the old list (fewer than 141 bytes: no area) is kept as
// the new list's last bytes.  The board is never left without its area
// list: a failure at any step (lenient, left pending) leaves the old list
// whole; true when DIRS.DAT now holds the new list.
bool replaceAreaList(const AreaListRule& rule, const AreaListStart& start = {},
                     platform::ChangedTarget ifChanged = platform::ChangedTarget::ask);

// Area `index` as kav read it when it last opened DIRS.DAT (else as read
// now): the area a command is for.
bool shownArea(unsigned index, AreaRecord& area);

// The areas of DIRS.DAT as they are on disk now, read through a handle of
// their own; the state is noted first, so that a replaceAreaList with
// ChangedTarget::refuse after it puts nothing in place over a change made
// since.  False when it cannot be read (the failure is then pending).
bool readAreasNow(std::vector<AreaRecord>& areas);

// Writes `area` as record `index` of DIRS.DAT as it is on disk now,
// through a handle of its own that writes nothing unless the file is still
// as the last readAreasNow noted it (else dos::sharingViolation); then
// opens the list again.  False, with the reason in `failure`, when it was
// not written; true with `failure` set when it was, but a later step (the
// close) failed.  A failure to open the list again is left pending.
bool writeAreaNow(unsigned index, const AreaRecord& area, IoFailure& failure);

// The areas kav shows: as read when it last opened DIRS.DAT.
const std::vector<AreaRecord>& areasAsRead();
// True when DIRS.DAT is no longer the file kav last opened (written,
// replaced or gone), by kav's own writes too: the browser then opens it
// again and follows the highlighted area.
bool areaListChangedOnDisk();

// Where the area kav read as `asRead` (record `index` then) is in `areas`:
// its record, unchanged, where it was or anywhere else once; else the one
// area with its list file name.  Nothing when it is gone or cannot be told
// apart.
std::optional<unsigned> locateArea(const std::vector<AreaRecord>& areas, unsigned index, const AreaRecord& asRead);

}  // namespace kav::data
