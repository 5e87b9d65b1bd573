// The board kav works on: its configuration (CONFIG.DAT) and its area list
// (DIRS.DAT in the data directory), held open for the whole run.
//
// The screens' start-up and each job open one board and hand it by
// reference to whatever reads or changes the area list or names a board
// file; nothing else keeps board state.
//
//   std::optional<BbsConfig> config = readBbsConfig();  // none: no board here
//   Board board(*config);
//   if (!board.openAreaList()) ...no DIRS.DAT: the run ends...
//   unsigned n = board.areaCount();                     // strict
//   AreaRecord a; board.readArea(0, a);                 // lenient
//   board.areaTitle(AreaNumber::fromIndex(0)) == "Uploads #0"
//   for (AreaNumber area : board.allAreas()) ...      // strict
//   board.fileListPath(AreaNumber::fromIndex(0)) == "DATA\\UPLOADS.DIR"
//   board.replaceAreaList([&](unsigned number, const AreaRecord& r, AreaListWriter& out) {
//     out.write(r);
//     if (number == 3) out.write(fresh);  // insert after the third area
//   });
//
// DIRS.DAT (record size 141) is held open from openAreaList() until
// closeAreaList(), except while replaceAreaList() rewrites it.  Areas are
// given by their record index (0 = the first area) where they are a
// position in DIRS.DAT, else as an AreaNumber.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/area_list.h"
#include "data/area_number.h"
#include "data/area_record.h"
#include "data/bbs_config.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"
#include "platform/file_watch.h"

namespace kav::data {

struct BoardKind;  // data/board_kind.h

class Board {
 public:
  explicit Board(BbsConfig config = {});
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;
  Board(Board&&) = default;
  Board& operator=(Board&&) = default;

  const BbsConfig& config() const { return config_; }
  // The data directory as CONFIG.DAT holds it (see BbsConfig::dataDir).
  const Text& dataDir() const { return config_.dataDir; }

  // dataDir + "DIRS.DAT".
  Text areaListPath() const;
  // dataDir + the area's fileName (up to its NUL) + ".DIR"; no case change.
  // A fileName that is no plain name (it holds a separator or a colon)
  // gives a path that names no file (see platform::joinPlainName).
  Text fileListPath(AreaNumber area);
  // The area's .EXT file: its fileListPath with "EXT" for "DIR".
  Text extDescPath(AreaNumber area);
  // The area's path (up to its NUL), upper-cased, with a backslash appended
  // unless it is empty or ends with a backslash or a colon.
  Text areaDirectory(AreaNumber area);

  // Opens DIRS.DAT (strict); false, with nothing opened, when there is no
  // such file -- the caller ends the run or tells the operator.  Kav notes
  // the state of the open list (platform/file_watch.h): a list that another
  // program changed meanwhile is not written over unasked.  The jobs, which
  // never write DIRS.DAT, open it for reading only, so that they also run
  // on a board they may not write.
  bool openAreaList(platform::OpenMode access = platform::OpenMode::readWrite);
  // Opens DIRS.DAT again (lenient), as it is on disk now.
  void reopenAreaList();
  void closeAreaList();
  bool areaListOpen() const { return areaList_.isOpen(); }
  // The open DIRS.DAT, for a reader that must put its position back.
  platform::DosFile& areaListFile() { return areaList_; }

  // Whole records in DIRS.DAT (a partial tail does not count), every one of
  // them -- not only what an 8-bit count reaches: a later board may hold 256
  // or more areas, and none may be hidden or left out; strict.
  unsigned areaCount();
  // Every area of DIRS.DAT, in list order (strict, as areaCount).
  std::vector<AreaNumber> allAreas();
  bool readArea(unsigned index, AreaRecord& area, OnError mode = OnError::lenient);
  // The area's name, " #" and its index: "Uploads #0".  Lenient.
  Text areaTitle(AreaNumber area);

  // Rewrites DIRS.DAT through the scratch file, record by record through
  // `rule` (after `start`, when given), and opens it again.  A partial
  // record at the end of the old list (fewer than 141 bytes: no area) is
  // kept as the new list's last bytes.  The board is never left without its
  // area list: a failure at any step (lenient, left pending) leaves the old
  // list whole; true when DIRS.DAT now holds the new list.
  bool replaceAreaList(const AreaListRule& rule, const AreaListStart& start = {},
                       platform::ChangedTarget ifChanged = platform::ChangedTarget::ask);

  // Area `index` as kav read it when it last opened DIRS.DAT (else as read
  // now): the area a command is for.
  bool shownArea(unsigned index, AreaRecord& area);
  // The areas kav shows: as read when it last opened DIRS.DAT.
  const std::vector<AreaRecord>& areasAsRead() const { return shownAreas_; }
  // True when DIRS.DAT is no longer the file kav last opened (written,
  // replaced or gone), by kav's own writes too: the browser then opens it
  // again and follows the highlighted area.
  bool areaListChangedOnDisk() const;

  // Which board's software keeps this board (data/board_kind.h): told from
  // the files the first time it is asked, with the area list open, and kept
  // for the run.
  const BoardKind& kind();
  // Why kav must leave this board's area list as it is, in words for the
  // operator; empty when kav may add, delete and edit areas.
  Text areaListRefusal();
  // The area's path as the operator is shown it: on WWIV 5.x as the board
  // stores it ("dloads/sysop/"), on the DOS-era board its areaDirectory.
  Text shownAreaDirectory(AreaNumber area);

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

  // A description lookup read the .EXT file at `extPath`: it is noted as
  // kav read it (platform/file_watch.h), so that the change built on the
  // lookup does not write over what another program put there meanwhile
  // unasked.  Only the last one looked up stays noted: the others are read
  // afresh by every operation.
  void noteDescriptionLookup(const Text& extPath);

 private:
  // Opens DIRS.DAT and notes it as kav reads it from now on.
  void openNoted(OnError mode, platform::OpenMode access = platform::OpenMode::readWrite);

  BbsConfig config_;
  platform::DosFile areaList_;
  // The areas as read when DIRS.DAT was last opened, and its state then.
  std::vector<AreaRecord> shownAreas_;
  platform::ViewedState shownState_;
  Text lastLookedUpDesc_;
  std::shared_ptr<const BoardKind> kind_;  // told on first use
};

}  // namespace kav::data
