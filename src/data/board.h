// The board kav works on: its configuration (CONFIG.DAT or config.json) and
// its area list, held open for the whole run: DIRS.DAT in the data
// directory, or dirs.json where the board keeps its areas there (WWIV 5.5
// on, which reads DIRS.DAT only when there is no dirs.json).
//
// The screens' start-up and each job open one board and hand it by
// reference to whatever reads or changes the area list or names a board
// file; nothing else keeps board state.
//
//   std::optional<BbsConfig> config = readBbsConfig();  // none: no board here
//   Board board(*config);
//   if (!board.openAreaList()) ...no DIRS.DAT, or areaListFailure() why not...
//   unsigned n; if (IoStatus counted = board.countAreas(n); !counted) ...
//   AreaRecord a; if (!board.readArea(0, a)) ...
//   board.areaTitle(AreaNumber::fromIndex(0)) == "Uploads #0"
//   for (AreaNumber area : board.allAreas()) ...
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
//
// Where the board keeps its areas in dirs.json (data/json_area_list.h), the
// areas are read from it when the list is opened and held as read; every
// change of the area list (replaceAreaList, writeAreaNow) is written the
// way the board saves its list, under the board's lock on dirs.json: a copy
// of dirs.json as it was kept beside it (dirs.json.backup.YYYYMMDDhhmmss,
// the board's name for it), dirs.json rewritten, then DIRS.DAT written from
// the same areas.  The areas' records are the same as from DIRS.DAT, and
// the index of an area is its place in dirs.json.
//
// Failures come back as values.  When DIRS.DAT cannot be opened again (after
// a rewrite of it, or to follow a change the board's software made), the
// board keeps why: countAreas() reports it, and the command that counts the
// areas ends the run on it -- the run cannot go on without its area list.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/area_list.h"
#include "data/area_number.h"
#include "data/area_record.h"
#include "data/bbs_config.h"
#include "data/json_area_list.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"
#include "platform/file_watch.h"

namespace kav::data {

struct BoardKind;  // data/board_kind.h
enum class BoardRelease;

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

  // The file kav reads the areas from: the data directory's dirs.json where
  // the board keeps them there (as spelled on the disk), else dataDir +
  // "DIRS.DAT".
  Text areaListPath() const;
  // Its name for the operator: "DIRS.DAT", or "dirs.json" as spelled.
  Text areaListName() const;
  // True where the board keeps its areas in dirs.json (as found when the
  // board was made and each time the area list is opened).
  bool keepsAreasInJson() const { return !jsonPath_.empty(); }
  // The most areas the board takes (BbsConfig::maxAreas).
  unsigned maxAreas() const { return config_.maxAreas; }
  // Where the areas' directories are (BbsConfig::downloadsDir; empty on a
  // board without config.json).
  const Text& downloadsDir() const { return config_.downloadsDir; }
  // dataDir + the area's fileName (up to its NUL, its case kept) + ".DIR",
  // the extension as the board's software opens it (".dir" on WWIV 5.x:
  // BoardKind::areaFileExtension).  A list of that name in another case is
  // found all the same (platform/dos_path.h) and kept in its case: the
  // spelling decides only the name of a list kav makes.  A fileName that
  // is no plain name (it holds a separator or a colon) gives a path that
  // names no file (see platform::joinPlainName).
  Text fileListPath(AreaNumber area);
  // The area's .EXT file, named as its fileListPath.
  Text extDescPath(AreaNumber area);
  // The same two for an area whose fileName is `fileName`.
  Text listPathFor(const Text& fileName);
  Text descriptionPathFor(const Text& fileName);
  // The area's path (up to its NUL), upper-cased, with a backslash appended
  // unless it is empty or ends with a backslash or a colon.
  Text areaDirectory(AreaNumber area);

  // Opens DIRS.DAT; false, with nothing opened, when there is no such file
  // (areaListFailure() holds no DOS number) or when it cannot be opened
  // (areaListFailure() says why) -- the caller ends the run or tells the
  // operator.  Kav notes the state of the open list
  // (platform/file_watch.h): a list that another program changed meanwhile
  // is not written over unasked.  The jobs, which never write DIRS.DAT, open
  // it for reading only, so that they also run on a board they may not
  // write.
  bool openAreaList(platform::OpenMode access = platform::OpenMode::readWrite);
  // Opens DIRS.DAT again, as it is on disk now; false when it cannot be
  // opened (areaListFailure() says why).
  bool reopenAreaList();
  // A failure of the close is no loss: nothing is written through this
  // handle (rewrites and in-place writes have handles of their own).
  void closeAreaList();
  bool areaListOpen() const { return keepsAreasInJson() ? jsonAreas_.has_value() : areaList_.isOpen(); }
  // Why DIRS.DAT is not open: the failure of its last opening (no DOS
  // number when it is open, was closed, or there was no such file).
  const IoFailure& areaListFailure() const { return unopened_; }
  // The open DIRS.DAT, for a reader that must put its position back (not
  // open where the areas are held as read from dirs.json).
  platform::DosFile& areaListFile() { return areaList_; }

  // Whole records in DIRS.DAT (a partial tail does not count), every one of
  // them -- not only what an 8-bit count reaches: a later board may hold 256
  // or more areas, and none may be hidden or left out.  When DIRS.DAT could
  // not be opened again, the failure is why it could not.
  IoStatus countAreas(unsigned& count);
  // The same, 0 when the areas cannot be counted: for code that runs below
  // a command which has counted them already (and ended the run when it
  // could not).
  unsigned areaCount();
  // Every area of DIRS.DAT, in list order (none when they cannot be
  // counted, as areaCount).
  std::vector<AreaNumber> allAreas();
  // Area `index` of the open DIRS.DAT as it is now.
  IoStatus readArea(unsigned index, AreaRecord& area);
  // The area's name, " #" and its index: "Uploads #0".  An area that
  // cannot be read has a blank name: the title only labels a message.
  Text areaTitle(AreaNumber area);

  // Rewrites DIRS.DAT through the scratch file, record by record through
  // `rule` (after `start`, when given), and opens it again.  A partial
  // record at the end of the old list (fewer than 141 bytes: no area) is
  // kept as the new list's last bytes.  The board is never left without its
  // area list: a failure at any step leaves the old list whole.  The result
  // says whether DIRS.DAT now holds the new list, and what failed (a step
  // after the rename, such as making it durable, may fail with the new list
  // in place); whether DIRS.DAT could be opened again afterwards is
  // areaListOpen() (areaListFailure() why not).
  platform::ReplaceResult replaceAreaList(const AreaListRule& rule, const AreaListStart& start = {},
                                          platform::ChangedTarget ifChanged = platform::ChangedTarget::ask);

  // Area `index` as kav read it when it last opened DIRS.DAT (else as read
  // now): the area a command is for.
  IoStatus shownArea(unsigned index, AreaRecord& area);
  // The areas kav shows: as read when it last opened DIRS.DAT.
  const std::vector<AreaRecord>& areasAsRead() const { return shownAreas_; }
  // True when DIRS.DAT is no longer the file kav last opened (written,
  // replaced or gone), by kav's own writes too: the browser then opens it
  // again and follows the highlighted area.
  bool areaListChangedOnDisk() const;

  // Which board's software keeps this board (data/board_kind.h): told from
  // the files the first time it is asked, with the area list open, and kept
  // until the next openAreaList() or retellKind(), so that everything kav
  // writes in one run is written one way.
  const BoardKind& kind();
  // Tells the kind again from the files as they are now and keeps that from
  // here on: the board check shows the board as it is when it is opened
  // (the sysop may have changed its files since kav started), and what kav
  // writes afterwards follows what it showed.
  const BoardKind& retellKind();
  // Its release alone (kind().release), told without reading a list and
  // kept as long: what the names of the board's files follow.
  BoardRelease release();
  // The area's path as the operator is shown it: on WWIV 5.x as the board
  // stores it ("dloads/sysop/"), on the DOS-era board its areaDirectory.
  Text shownAreaDirectory(AreaNumber area);

  // The areas of DIRS.DAT as they are on disk now, read through a handle of
  // their own; the state is noted first, so that a replaceAreaList with
  // ChangedTarget::refuse after it puts nothing in place over a change made
  // since.  A failure when it cannot be read to its end.
  IoStatus readAreasNow(std::vector<AreaRecord>& areas);
  // Writes `area` as record `index` of DIRS.DAT as it is on disk now,
  // through a handle of its own that writes nothing unless the file is still
  // as the last readAreasNow noted it (else dos::sharingViolation); then
  // opens the list again.  False, with the reason in `failure`, when it was
  // not written; true with `failure` set when it was, but a later step (the
  // close) failed.  Whether the list could be opened again afterwards is
  // areaListOpen() (areaListFailure() why not).
  bool writeAreaNow(unsigned index, const AreaRecord& area, IoFailure& failure);

  // A description lookup read the .EXT file at `extPath`: it is noted as
  // kav read it (platform/file_watch.h), so that the change built on the
  // lookup does not write over what another program put there meanwhile
  // unasked.  Only the last one looked up stays noted: the others are read
  // afresh by every operation.
  void noteDescriptionLookup(const Text& extPath);

 private:
  // Opens DIRS.DAT and notes it as kav reads it from now on; false, with
  // why in unopened_, when it cannot be opened.
  bool openNoted(platform::OpenMode access = platform::OpenMode::readWrite);
  // dirs.json as it is on disk now, its state noted first (and its bytes,
  // when `text` is given).
  IoStatus readJsonNow(std::optional<JsonAreaList>& list, std::string* text = nullptr) const;
  // The same without noting its state.
  IoStatus readJsonFile(std::optional<JsonAreaList>& list, std::string* text = nullptr) const;
  // Writes `placed` over `now` (read under `hold`) as the board saves its
  // area list: the backup, dirs.json, DIRS.DAT.
  platform::ReplaceResult saveJsonAreas(const JsonAreaList& now, const std::string& nowText,
                                        const std::vector<PlacedArea>& placed, platform::ChangedTarget ifChanged);
  platform::ReplaceResult replaceJsonAreaList(const AreaListRule& rule, const AreaListStart& start,
                                              platform::ChangedTarget ifChanged);
  bool writeJsonAreaNow(unsigned index, const AreaRecord& area, IoFailure& failure);

  BbsConfig config_;
  // dirs.json as spelled on the disk; empty where the areas are in DIRS.DAT.
  Text jsonPath_;
  // The areas of dirs.json as read when the list was last opened.
  std::optional<JsonAreaList> jsonAreas_;
  platform::DosFile areaList_;
  IoFailure unopened_;
  // The areas as read when DIRS.DAT was last opened, and its state then.
  std::vector<AreaRecord> shownAreas_;
  platform::ViewedState shownState_;
  Text lastLookedUpDesc_;
  std::shared_ptr<const BoardKind> kind_;  // told on first use
  std::optional<BoardRelease> release_;    // the same
};

}  // namespace kav::data
