#include "write_operations.h"
#include "support/board_bytes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "board/area_list_change.h"
#include "board/area_record_edit.h"
#include "board/area_sort.h"
#include "board/entry_edit.h"
#include "board/entry_move.h"
#include "board/file_record_save.h"
#include "board/size_update.h"
#include "board/tag_table.h"
#include "data/area_list.h"
#include "data/ext_desc.h"
#include "data/open_list.h"
#include "extdesc/ext_desc_editor.h"
#include "files/entry_commands.h"
#include "files/outside_commands.h"
#include "import/import_job.h"
#include "jobs/missing_purge.h"
#include "jobs/sort_job.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/io_errors.h"
#include "reliability_board.h"
#include "settings/settings.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"
#include "tools/zip_writer.h"

namespace kav::reliability {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;

// Files of the standard board, relative to drive C.
const std::string kAreaList = "WWIV/DATA/DIRS.DAT";
const std::string kSettings = "WWIV/KAV.CFG";
std::string list(const std::string& area) { return "WWIV/DATA/" + area + ".DIR"; }
std::string ext(const std::string& area) { return "WWIV/DATA/" + area + ".EXT"; }
std::string areaFile(const std::string& area, const std::string& name) { return "FILES/" + area + "/" + name; }

// The temporary names of the rewrites.
const std::string kListScratch = "WWIV/$0$0$0$0.$0$";      // area and file lists, in the main directory
const std::string kExtScratch = "WWIV/DATA/LIAHDMFO.JKS";  // descriptions, in the data directory
const std::string kSettingsScratch = "WWIV/KAV.$$$";
std::string copyScratch(const std::string& area) { return "FILES/" + area + "/KAVCOPY.$$$"; }

std::string joined(const std::vector<Text>& messages) {
  std::string out;
  for (const Text& m : messages) out += (out.empty() ? "" : " ") + m;
  return out;
}

std::string moveWords(const board::MoveSummary& summary) {
  // The move command ends the run on the failure that stopped the move.
  if (!summary.ending) platform::runtimeError(summary.ending.failure());
  std::vector<Text> messages;
  for (const board::EntryMove& m : summary.entries) {
    if (!m.errorMessage().empty()) messages.push_back(m.errorMessage());
    if (m.descriptionLeftInSource)
      messages.push_back("The description of " + m.fileName + " stayed in the source too.");
    if (m.outcome == board::MoveOutcome::moved && m.fileFound && !m.sourceErased)
      messages.push_back(m.fileName + " stayed in the source directory too.");
  }
  return joined(messages);
}

// A description operation that went through says nothing; a failure is
// told with the runtime error line it carries, a refusal says what it was.
// A lookup that cannot read ends the run, as in the editor.
std::string extWords(data::ExtDescResult result, const IoFailure& failure = {}) {
  const std::string line = failure.code != dos::ok ? platform::runtimeErrorLine(failure) : "";
  auto told = [&](const std::string& words) { return line.empty() ? words : line + "; " + words; };
  switch (result) {
    case data::ExtDescResult::done:
      return line;
    case data::ExtDescResult::notFound:
      return told("no description found");
    case data::ExtDescResult::refused:
      return told("description refused");
    case data::ExtDescResult::failed:
      return told("description not written");
    case data::ExtDescResult::sourceKept:
      return told("description left in the source as well");
    case data::ExtDescResult::unreadable:
      platform::runtimeError(failure);
  }
  return "";
}

// The bytes of `area`'s list on the board below `driveC`, and written back.
std::string listFileBytes(const std::string& driveC, const std::string& area) {
  std::ifstream in(fs::path(driveC) / kDataDirectory / (area + ".DIR"), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeListFile(const std::string& driveC, const std::string& area, const std::string& bytes) {
  std::ofstream(fs::path(driveC) / kDataDirectory / (area + ".DIR"), std::ios::binary | std::ios::trunc) << bytes;
}

// The board's list of `area` as its later releases write it: each
// 146-byte record without its two reserved bytes (a list of 144-byte
// records stays as it is).
void shortenList(const std::string& driveC, const std::string& area) {
  const std::string bytes = listFileBytes(driveC, area);
  // Once is enough: a row run again finds the list shortened already.
  const std::size_t count = static_cast<std::uint8_t>(bytes.at(140)) | static_cast<std::uint8_t>(bytes.at(141)) << 8;
  if (bytes.size() != (count + 1) * data::kFileRecordSize) return;
  std::string shorter;
  for (std::size_t at = 0; at + data::kFileRecordSize <= bytes.size(); at += data::kFileRecordSize)
    shorter += bytes.substr(at, data::kShortFileRecordSize);
  writeListFile(driveC, area, shorter);
}

board::RemovalOptions erasingFiles() {
  board::RemovalOptions options;
  options.interactive = true;
  options.deleteFromDisk = true;
  return options;
}

void enterUploads() { enterArea(1); }

// Area 2 (Games) as the area editor read it when it opened, and what its
// fields showed then.
data::AreaRecord& gamesRecord() {
  static data::AreaRecord record;
  return record;
}

void openGamesEditor() {
  startKav();
  kavBoard().readArea(1, gamesRecord());
}

// The area editor's save with `change` applied to what its fields showed.
std::string saveGamesEdits(const std::function<void(board::AreaFieldValues&)>& change) {
  const board::AreaFieldValues start = board::fieldValuesOf(gamesRecord());
  board::AreaFieldValues edited = start;
  change(edited);
  unsigned index = 1;
  return board::saveAreaEdits(kavBoard(), index, gamesRecord(), start, edited).problem;
}

// Entry 2 of Uploads (B.ZIP, described) as the file record editor read it
// when it opened.
data::FileRecord& entryRecord() {
  static data::FileRecord record;
  return record;
}

void openEntryEditor() {
  enterUploads();
  kavList().readEntry(2, entryRecord());
}

// The record editor's save with `change` applied to what its fields showed.
std::string saveEntryEdits(const std::function<void(board::FileEditValues&)>& change) {
  const board::FileEditValues start = board::fileEditValuesOf(entryRecord());
  board::FileEditValues edited = start;
  change(edited);
  const board::FileEditSave saved =
      board::saveFileEdits(kavBoard(), kavList(), 2, entryRecord(), start, edited, data::ExtEditStatus::nothing);
  // The record editor ends the run on it.
  if (!saved.ending) platform::runtimeError(saved.ending.failure());
  return saved.problem;
}

// --- what a consistent board is after a batch that stopped partly done ---

using Consistency = decltype(WriteOperation::consistent);

// The records of a list file, the header first, as bytes.
std::vector<std::string> listRecords(const FileTree& tree, const std::string& path) {
  std::vector<std::string> records;
  const std::string bytes = fileIn(tree, path).value_or("");
  for (std::size_t at = 0; at + data::kFileRecordSize <= bytes.size(); at += data::kFileRecordSize)
    records.push_back(bytes.substr(at, data::kFileRecordSize));
  return records;
}

// The entries of a description file, each whole (its header and its text).
std::vector<std::string> descriptionEntries(const FileTree& tree, const std::string& path) {
  std::vector<std::string> entries;
  const std::string bytes = fileIn(tree, path).value_or("");
  for (std::size_t at = 0; at + data::kExtHeaderSize <= bytes.size();) {
    const std::size_t length = static_cast<std::uint8_t>(bytes[at + 13]) | static_cast<std::uint8_t>(bytes[at + 14])
                                                                               << 8;
    if (at + data::kExtHeaderSize + length > bytes.size()) break;
    entries.push_back(bytes.substr(at, data::kExtHeaderSize + length));
    at += data::kExtHeaderSize + length;
  }
  return entries;
}

// The key a list record or a description entry is found by (its name field).
Text keyOf(const std::string& recordOrEntry) { return data::nameKey(std::string_view(recordOrEntry).substr(0, 13)); }

bool contains(const std::vector<std::string>& all, const std::string& one) {
  return std::find(all.begin(), all.end(), one) != all.end();
}

// A list whose records are written one by one in place: every record is
// its old or its new version, and the file keeps its length.
Consistency recordsOldOrNew(const std::string& listPath) {
  return [listPath](const FileTree& before, const FileTree& clean, const FileTree& after, bool) {
    std::vector<std::string> problems;
    const auto was = listRecords(before, listPath), wanted = listRecords(clean, listPath),
               now = listRecords(after, listPath);
    if (fileIn(after, listPath).value_or("").size() != fileIn(before, listPath).value_or("").size())
      problems.push_back(listPath + " changed its length");
    for (std::size_t i = 0; i < now.size() && i < was.size() && i < wanted.size(); ++i)
      if (now[i] != was[i] && now[i] != wanted[i])
        problems.push_back(listPath + ": record " + std::to_string(i) + " is neither its old nor its new version");
    return problems;
  };
}

// Entries of `source`'s list (by number) moved to `destination`'s: each is
// in exactly one list, or in both with its file in both -- never in neither
// -- with its record unchanged; its file, whole, in the directory of every
// area that lists it; its description, whole, in the description file of
// an area that lists it.  The source list is its old entries less some
// moved ones, the destination's its old entries and then some moved ones in
// their order; every other description stays where it was; each header
// counts its entries.
Consistency movedEntriesConsistent(const std::string& source, const std::string& destination,
                                   std::vector<std::size_t> moved) {
  return [=](const FileTree& before, const FileTree&, const FileTree& after, bool) {
    std::vector<std::string> problems;
    const auto sourceWas = listRecords(before, list(source)), destinationWas = listRecords(before, list(destination));
    const auto sourceNow = listRecords(after, list(source)), destinationNow = listRecords(after, list(destination));
    for (const auto* records : {&sourceNow, &destinationNow}) {
      if (records->empty() || data::headerEntryCount(data::decodeFileRecord(data::ConstFileBytes(
                                  records->front().data(), data::kFileRecordSize))) != records->size() - 1)
        problems.push_back("a list's header does not count its entries");
    }
    std::vector<std::string> movedRecords;
    for (std::size_t entry : moved) movedRecords.push_back(sourceWas.at(entry));
    // The source: its old entries in order, less moved ones.
    std::size_t next = 1;
    for (std::size_t i = 1; i < sourceWas.size(); ++i) {
      if (next < sourceNow.size() && sourceNow[next] == sourceWas[i])
        ++next;
      else if (!contains(movedRecords, sourceWas[i]))
        problems.push_back(list(source) + " lost an entry that did not move");
    }
    if (next != sourceNow.size()) problems.push_back(list(source) + " holds an entry it did not hold");
    // The destination: its old entries, then moved ones in their order.
    std::vector<std::string> arrived;
    for (std::size_t i = 1; i < destinationNow.size(); ++i) {
      if (i < destinationWas.size()) {
        if (destinationNow[i] != destinationWas[i])
          problems.push_back(list(destination) + " changed an entry of its own");
      } else {
        arrived.push_back(destinationNow[i]);
      }
    }
    std::size_t order = 0;
    for (const std::string& record : arrived) {
      while (order < movedRecords.size() && movedRecords[order] != record) ++order;
      if (order == movedRecords.size())
        problems.push_back(list(destination) + " gained an entry that was not moved");
      else
        ++order;
    }
    const auto sourceDescriptions = descriptionEntries(after, ext(source));
    const auto destinationDescriptions = descriptionEntries(after, ext(destination));
    for (const std::string& record : movedRecords) {
      const Text name = keyOf(record);
      const bool here = contains(sourceNow, record), there = contains(arrived, record);
      if (!here && !there) problems.push_back(name + " is in neither list");
      const std::optional<std::string> file = fileIn(before, areaFile(source, name));
      if (here && fileIn(after, areaFile(source, name)) != file)
        problems.push_back(name + " is listed here without its file");
      if (there && fileIn(after, areaFile(destination, name)) != file)
        problems.push_back(name + " is listed there without its whole file");
      for (const std::string& description : descriptionEntries(before, ext(source))) {
        if (keyOf(description) != name) continue;
        if (!(here && contains(sourceDescriptions, description)) &&
            !(there && contains(destinationDescriptions, description)))
          problems.push_back(name + "'s description is with no area that lists it");
      }
    }
    for (const auto& [area, now] :
         {std::pair{source, sourceDescriptions}, std::pair{destination, destinationDescriptions}}) {
      for (const std::string& description : descriptionEntries(before, ext(area))) {
        bool movedKey = false;
        for (const std::string& record : movedRecords) movedKey |= keyOf(record) == keyOf(description);
        if (!movedKey && !contains(now, description))
          problems.push_back(ext(area) + " lost a description that did not move");
      }
    }
    return problems;
  };
}

// A file of `before` at `oldPath` whole under exactly one of two names.
bool wholeUnderOneName(const FileTree& before, const FileTree& after, const std::string& oldPath,
                       const std::string& newPath) {
  const auto original = fileIn(before, oldPath), atOld = fileIn(after, oldPath), atNew = fileIn(after, newPath);
  return (atOld == original && !atNew) || (atNew == original && !atOld);
}

// An area whose file name changed (record `index` of DIRS.DAT, its list
// and descriptions named `oldName` before): whatever name DIRS.DAT gives
// it now, its list and descriptions are there under that name, whole, and
// not under the other.  A kill between the renames and the record's write
// (separate steps, which no file system makes one) may leave DIRS.DAT
// naming the area's files by their old name while one or both carry the
// new: each is then whole under one of the names, nothing lost.
Consistency areaFilesFollowItsName(std::size_t index, const std::string& oldName, const std::string& newName) {
  return [=](const FileTree& before, const FileTree&, const FileTree& after, bool stoppedHalfway) {
    std::vector<std::string> problems;
    const std::string areas = fileIn(after, kAreaList).value_or("");
    if (areas.size() < (index + 1) * data::kAreaRecordSize) return std::vector<std::string>{"DIRS.DAT lost the area"};
    const data::AreaRecord area = data::decodeAreaRecord(
        data::ConstAreaBytes(areas.data() + index * data::kAreaRecordSize, data::kAreaRecordSize));
    const std::string named = data::fieldText(area.fileName), other = named == oldName ? newName : oldName;
    for (const auto& [now, was] : {std::pair{list(named), list(oldName)}, std::pair{ext(named), ext(oldName)}}) {
      const std::string renamed = now == was ? (now == list(oldName) ? list(newName) : ext(newName)) : now;
      if (stoppedHalfway && named == oldName && wholeUnderOneName(before, after, was, renamed)) continue;
      if (fileIn(after, now) != fileIn(before, was))
        problems.push_back(now + " is not the area's file, though DIRS.DAT names it");
      if (fileIn(after, now == list(named) ? list(other) : ext(other)))
        problems.push_back(now + " is left behind under the name the area does not have");
    }
    return problems;
  };
}

// An entry whose name changed (record `entry` of `area`'s list, the file
// `oldName` before): under whatever name the list gives it now, its file
// and its description are there, whole.  A kill between the file's rename,
// the description's and the record's write (separate steps), or a failing
// write of the record (strict: it ends the run), may leave the list giving
// the old name while the file or the description carries the new: each is
// then whole under one of the names, nothing lost.
Consistency entryFollowsItsName(const std::string& area, std::size_t entry, const std::string& oldName,
                                const std::string& newName) {
  return [=](const FileTree& before, const FileTree&, const FileTree& after, bool stoppedHalfway) {
    std::vector<std::string> problems;
    const auto records = listRecords(after, list(area));
    if (records.size() <= entry) return std::vector<std::string>{list(area) + " lost the entry"};
    const Text named = keyOf(records[entry]);
    const bool halfway = stoppedHalfway && named == oldName;
    if (!(halfway && wholeUnderOneName(before, after, areaFile(area, oldName), areaFile(area, newName))) &&
        fileIn(after, areaFile(area, named)) != fileIn(before, areaFile(area, oldName)))
      problems.push_back(named + " is listed without its file");
    for (const std::string& description : descriptionEntries(before, ext(area))) {
      if (keyOf(description) != oldName) continue;
      std::size_t underNamed = 0, underEither = 0;
      for (const std::string& now : descriptionEntries(after, ext(area))) {
        if (now.substr(13) != description.substr(13)) continue;
        underNamed += keyOf(now) == named;
        underEither += keyOf(now) == oldName || keyOf(now) == newName;
      }
      if (halfway ? underEither != 1 : underNamed != 1)
        problems.push_back(named + "'s description is not found once under its name");
    }
    return problems;
  };
}

// An import writes the descriptions first, then the list, and takes the
// descriptions out again when the list cannot take the entries: after a
// failure both files are old, or both new.  Only a process killed between
// the two leaves the new descriptions under the old list -- names no entry
// holds, which the board ignores and the next import replaces.  A new list
// never names descriptions its .EXT file lacks.  `boardsChange`, when
// given, is what the board's software does to the list while the import
// runs: the list may be that version too, and never loses it once new.
Consistency importedWhole(const std::string& listPath, const std::string& extPath,
                          std::function<std::string(std::string)> boardsChange = {}) {
  return [=](const FileTree& before, const FileTree& clean, const FileTree& after, bool stoppedHalfway) {
    std::vector<std::string> problems;
    const auto listNow = fileIn(after, listPath), extNow = fileIn(after, extPath);
    const bool listNew = listNow == fileIn(clean, listPath), extNew = extNow == fileIn(clean, extPath);
    const bool listAsBefore = listNow == fileIn(before, listPath);
    const bool listAsTheBoardLeftIt = boardsChange && listNow == boardsChange(fileIn(before, listPath).value_or(""));
    const bool extOld = extNow == fileIn(before, extPath);
    if (!listAsBefore && !listAsTheBoardLeftIt && !listNew)
      problems.push_back(listPath + " is neither its old nor its new version");
    if (!extOld && !extNew) problems.push_back(extPath + " is neither its old nor its new version");
    if (listNew && !extNew) problems.push_back(listPath + " lists descriptions " + extPath + " does not hold");
    // A failure of the list's rewrite is the only one there was: taking
    // the descriptions out then goes through.  (After the board's change
    // refused the list, a failure may hit the taking out; it is told.)
    if (!stoppedHalfway && listAsBefore && !extOld)
      problems.push_back(extPath + " kept the new descriptions, though the list stayed as it was");
    return problems;
  };
}

// The board's software counts a download of Uploads' entry 1: its count
// (offset 128 of the record) becomes 66.  Done again, it writes the same
// bytes.
constexpr std::size_t kEntry1Downloads = 146 + 128;
const std::string kCountedDownloads("\x42\0", 2);

std::string countedDownload(std::string list) {
  if (list.size() >= kEntry1Downloads + 2) list.replace(kEntry1Downloads, 2, kCountedDownloads);
  return list;
}

// An import's run, on the clock of one fixed day (the clean run and the
// runs that fail must write the same dates).
std::string importUploads(const importjob::ImportProgressFn& progress = {},
                          const importjob::ImportOptions& options = {}) {
  // The board fixture puts the system clock back.
  static platform::FakeClock day(platform::LocalTime{1995, 3, 4, 12, 0, 0});
  platform::setClock(&day);
  const importjob::ImportReport report =
      importjob::runImport(kavBoard(), data::AreaNumber::fromIndex(0), options, progress);
  return report.failed() ? report.failure : std::string();
}

// The same while the board counts a download right before the import
// writes the list, once in the run: the list is read again.
std::string importUploadsWhileTheBoardCountsADownload() {
  bool counted = false;
  return importUploads([&](const importjob::ImportProgress& p) {
    if (counted || p.stage != importjob::ImportProgress::Stage::writing || !p.name.ends_with(".DIR")) return;
    counted = true;
    // In place, past kav's file interface, as the board writes.
    std::fstream file(platform::resolveDosPath(p.name).path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(kEntry1Downloads);
    file.write(kCountedDownloads.data(), 2);
  });
}

// The files an import takes: one archive with a description of three
// lines, one with a single line.
void newUploads(const std::string& c) {
  std::ofstream(fs::path(c) / areaFile("UPLOADS", "f.zip"), std::ios::binary)
      << tools::makeZip({{"FILE_ID.DIZ", "Three\r\nlines\r\nof text\r\n"}, {"F.EXE", "ff"}});
  std::ofstream(fs::path(c) / areaFile("UPLOADS", "g.zip"), std::ios::binary)
      << tools::makeZip({{"FILE_ID.DIZ", "One line"}});
}

// A file uploaded under a long name, which the import renames.
const std::string kLongName = "The Best Game.zip";
const std::string kShortName = "THEBES~1.ZIP";

void longNamedUpload(const std::string& c) {
  std::ofstream(fs::path(c) / areaFile("UPLOADS", kLongName), std::ios::binary)
      << tools::makeZip({{"FILE_ID.DIZ", "The best\r\ngame\r\n"}, {"G.EXE", "gg"}});
}

std::string importUploadsUnderShortNames() {
  importjob::ImportOptions options;
  options.shortNames = true;
  return importUploads({}, options);
}

// An import under short names renames the file before the list takes it,
// and back when the list does not: as importedWhole, and the file is whole
// under the name the list gives it -- the long one while the list is old.
// Only a process killed between the rename and the list's rewrite leaves it
// under its short name unlisted (whole: the next import takes it).
Consistency shortNamedWhole(const std::string& listPath, const std::string& extPath) {
  return [=](const FileTree& before, const FileTree& clean, const FileTree& after, bool stoppedHalfway) {
    std::vector<std::string> problems = importedWhole(listPath, extPath)(before, clean, after, stoppedHalfway);
    const std::string longPath = areaFile("UPLOADS", kLongName), shortPath = areaFile("UPLOADS", kShortName);
    if (!wholeUnderOneName(before, after, longPath, shortPath))
      problems.push_back(kLongName + " is not whole under one of its names");
    const bool listNew = fileIn(after, listPath) == fileIn(clean, listPath);
    if (listNew && !fileIn(after, shortPath))
      problems.push_back(listPath + " lists " + kShortName + ", not on the disk");
    if (!listNew && !stoppedHalfway && !fileIn(after, longPath))
      problems.push_back(kLongName + " did not get its name back, though the list stayed as it was");
    return problems;
  };
}

// What the purge tells of areas it refused or could not purge.
std::string purgeWords(const jobs::PurgeReport& report) {
  return report.allDone() ? std::string() : joined(jobs::purgeReportLines(report, false));
}

// B.ZIP, which has a description, is gone from the disk.
void uploadsLostBZip(const std::string& driveC) { fs::remove(driveC + "/" + areaFile("UPLOADS", "B.ZIP")); }

// Uploads' list made longer than the small disk's room of the disk-full
// runs (60 more entries, copies of entry 5 under other names): the new
// descriptions fit, the new list does not.
void uploadsListOfManyPages(const std::string& c) {
  newUploads(c);
  std::string bytes = listFileBytes(c, "UPLOADS");
  if (bytes.size() != 6 * data::kFileRecordSize) return;  // a re-run on the board as it was left
  const std::string model = bytes.substr(5 * data::kFileRecordSize, data::kFileRecordSize);
  for (int i = 1; i <= 60; ++i) {
    std::string record = model;
    const std::string name = "L" + std::to_string(100 + i) + "    .ZIP";
    record.replace(0, name.size(), name);
    bytes += record;
  }
  bytes[140] = static_cast<char>(5 + 60);  // the header's count
  writeListFile(c, "UPLOADS", bytes);
}

// A purge of B.ZIP was killed between its two rewrites: the list no longer
// holds entry 2, B.ZIP, but the .EXT file still holds its description.
void uploadsPurgedOfBZipButItsDescription(const std::string& driveC) {
  uploadsLostBZip(driveC);
  std::string bytes = listFileBytes(driveC, "UPLOADS");
  if (bytes.substr(2 * data::kFileRecordSize, 5) != "B    ") return;  // a re-run on the board as it was left
  bytes.erase(2 * data::kFileRecordSize, data::kFileRecordSize);
  bytes[140] = static_cast<char>(bytes[140] - 1);  // the header's count
  writeListFile(driveC, "UPLOADS", bytes);
}

// The settings kavcfg read when it started.
settings::Settings& kavcfgSettings() {
  static settings::Settings settings;
  return settings;
}

std::vector<WriteOperation> makeTable() {
  // How a command plugs in: one row here.  Give it a name, a start that
  // puts the program where the command starts (startKav, enterArea, an
  // editor's read of its record, a lookup ...), the command as the key that
  // starts it runs it, the files it may change and the temporary names it
  // writes through (and `board`, when the standard board needs changing
  // first).  The crash matrix and the disk-full and read-only runs then
  // cover it with no further code.  A batch command gets a batch of one
  // where a failing entry would leave the others done: old-or-new cannot
  // tell that third correct outcome.
  std::vector<WriteOperation> t;

  // --- the area list (DIRS.DAT) ---
  t.push_back({"add an area after Uploads",
               startKav,
               [] { return board::insertNewArea(kavBoard(), data::AreaNumber::fromNumber(1)).problem; },
               {kAreaList, list("NEW"), ext("NEW")},
               {kListScratch}});
  t.push_back({"add an area, data directory on another file system",
               startKav,
               [] { return board::insertNewArea(kavBoard(), data::AreaNumber::fromNumber(4)).problem; },
               {kAreaList, list("NEW"), ext("NEW")},
               {kListScratch, "WWIV/DATA/$0$0$0$0.$0$"},
               true});
  // An earlier new area kept the default name: its list must survive.
  t.push_back({"add an area beside an earlier new area's list",
               startKav,
               [] { return board::insertNewArea(kavBoard(), data::AreaNumber::fromNumber(1)).problem; },
               {kAreaList, list("NEW1"), ext("NEW1")},
               {kListScratch},
               false,
               [](const std::string& c) {
                 data::FileRecord entry;
                 data::setFieldText(entry.fileName, "KEEP    .ZIP");
                 std::ofstream(fs::path(c) / kDataDirectory / "NEW.DIR", std::ios::binary)
                     << listHeaderBytes(1) + recordBytes(entry);
               }});
  // The first area: DIRS.DAT holds no whole record, only a partial one.
  t.push_back({"add the first area to a list holding only a partial record",
               startKav,
               [] { return board::insertNewArea(kavBoard(), std::nullopt).problem; },
               {kAreaList, list("NEW"), ext("NEW")},
               {kListScratch},
               false,
               [](const std::string& c) {
                 std::ofstream(fs::path(c) / kAreaList, std::ios::binary | std::ios::trunc) << std::string(70, 'p');
               }});
  t.push_back({"delete the Games area with its files",
               startKav,
               [] { return board::removeArea(kavBoard(), data::AreaNumber::fromNumber(2), true).problem; },
               {kAreaList, list("GAMES"), ext("GAMES")},
               {kListScratch}});
  t.push_back({"write an area record in place",
               openGamesEditor,
               [] {
                 std::vector<data::AreaRecord> now;
                 kavBoard().readAreasNow(now);
                 data::AreaRecord area = gamesRecord();
                 data::setFieldText(area.name, "Spiele");
                 IoFailure failure;
                 kavBoard().writeAreaNow(1, area, failure);
                 return platform::failureWords(failure);
               },
               {kAreaList}});
  t.push_back({"edit an area's name",
               openGamesEditor,
               [] { return saveGamesEdits([](board::AreaFieldValues& v) { v.name = "Spiele"; }); },
               {kAreaList}});
  t.push_back({"edit an area's file name: its list and descriptions renamed",
               openGamesEditor,
               [] {
                 return saveGamesEdits([](board::AreaFieldValues& v) {
                   v.name = "Play";
                   v.fileName = "PLAY";
                 });
               },
               {kAreaList, list("GAMES"), ext("GAMES"), list("PLAY"), ext("PLAY")},
               {},
               false,
               {},
               areaFilesFollowItsName(1, "GAMES", "PLAY")});

  // --- a file list (.DIR) and the areas' files ---
  t.push_back({"add an entry after entry 2",
               enterUploads,
               [] { return board::describe(board::insertFileEntry(kavBoard(), kavSession(), 2)); },
               {list("UPLOADS")},
               {kListScratch}});
  t.push_back({"delete entry 3 and its file",
               enterUploads,
               [] { return board::describe(board::removeFileEntry(kavBoard(), kavSession(), 3, erasingFiles())); },
               {list("UPLOADS"), areaFile("UPLOADS", "E.ZIP")},
               {kListScratch}});
  // A list kept elsewhere and linked into the data directory: the file the
  // link names is replaced, the link stays.
  t.push_back({"delete entry 3 from a list that is a link",
               enterUploads,
               [] { return board::describe(board::removeFileEntry(kavBoard(), kavSession(), 3, erasingFiles())); },
               {list("UPLOADS"), "WWIV/SHARED/UPLOADS.DIR", areaFile("UPLOADS", "E.ZIP")},
               {kListScratch, "WWIV/SHARED/$0$0$0$0.$0$"},
               false,
               [](const std::string& c) {
                 const fs::path data = fs::path(c) / kDataDirectory;
                 if (fs::is_symlink(data / "UPLOADS.DIR")) return;  // a re-run on the board as it was left
                 fs::create_directories(fs::path(c) / "WWIV/SHARED");
                 // Copied: the data directory may lie on another file system.
                 fs::copy_file(data / "UPLOADS.DIR", fs::path(c) / "WWIV/SHARED/UPLOADS.DIR");
                 fs::remove(data / "UPLOADS.DIR");
                 fs::create_symlink("../SHARED/UPLOADS.DIR", data / "UPLOADS.DIR");
               },
               // Each file old or new, and the link still the shared list: a
               // plain file put in its place would leave the shared one behind.
               [](const FileTree& before, const FileTree& clean, const FileTree& after, bool) {
                 std::vector<std::string> problems;
                 for (const std::string& path :
                      {list("UPLOADS"), std::string("WWIV/SHARED/UPLOADS.DIR"), areaFile("UPLOADS", "E.ZIP")}) {
                   const auto now = fileIn(after, path);
                   if (now != fileIn(before, path) && now != fileIn(clean, path))
                     problems.push_back(path + " is neither its old nor its new version");
                 }
                 if (fileIn(after, list("UPLOADS")) != fileIn(after, "WWIV/SHARED/UPLOADS.DIR"))
                   problems.push_back(list("UPLOADS") + " no longer reads the shared list it links to");
                 return problems;
               }});
  t.push_back({"delete entry 3 of a list of 144-byte records",
               enterUploads,
               [] { return board::describe(board::removeFileEntry(kavBoard(), kavSession(), 3, erasingFiles())); },
               {list("UPLOADS"), areaFile("UPLOADS", "E.ZIP")},
               {kListScratch},
               false,
               [](const std::string& c) { shortenList(c, "UPLOADS"); }});
  t.push_back({"delete the tagged entries 2 and 4 and their files",
               [] {
                 enterUploads();
                 kavSession().tags.tag(2);
                 kavSession().tags.tag(4);
               },
               [] { return board::describe(board::removeTaggedEntries(kavBoard(), kavSession(), 1, erasingFiles())); },
               {list("UPLOADS"), areaFile("UPLOADS", "B.ZIP"), areaFile("UPLOADS", "A.ZIP")},
               {kListScratch}});
  t.push_back({"update entry 5's recorded size",
               enterUploads,
               [] {
                 const board::SizeUpdate update = board::updateEntrySize(kavBoard(), kavList(), 5);
                 return update.outcome == board::SizeOutcome::updated ? std::string() : board::describe(update);
               },
               {list("UPLOADS")},
               {}});
  // c: the comment remover left entry 1's archive shorter; its record takes
  // the new size.
  t.push_back({"take entry 1's size after its archive's comment went",
               enterUploads,
               [] {
                 const board::SizeUpdate update = files::takeSizeAfterCommentRemoval(kavBoard(), kavList(), 1);
                 return update.outcome == board::SizeOutcome::updated ? std::string() : board::describe(update);
               },
               {list("UPLOADS")},
               {},
               false,
               [](const std::string& c) { fs::resize_file(fs::path(c) / "FILES/UPLOADS/D.ZIP", 120); }});
  // Two stale sizes, each record written in place in its turn: a failure
  // between them leaves one record new and the other old, which is
  // consistent too.
  t.push_back({"update the tagged entries 4 and 5's recorded sizes",
               [] {
                 enterUploads();
                 kavSession().tags.tag(4);
                 kavSession().tags.tag(5);
               },
               [] {
                 const board::SizeSummary summary = board::updateTaggedSizes(kavBoard(), kavSession());
                 return summary.cannotMeasure + summary.notInList + summary.notWritten == 0
                            ? std::string()
                            : files::sizeSummaryWords(summary);
               },
               {list("UPLOADS")},
               {},
               false,
               [](const std::string& c) {
                 // A.ZIP, entry 4, is recorded with 7 bytes as well.
                 std::fstream list(fs::path(c) / kDataDirectory / "UPLOADS.DIR",
                                   std::ios::in | std::ios::out | std::ios::binary);
                 list.seekp(4 * data::kFileRecordSize + data::file_layout::sizeOffset);
                 list.write("\x07\0\0\0", 4);
               },
               recordsOldOrNew(list("UPLOADS"))});
  t.push_back({"edit an entry's description",
               openEntryEditor,
               [] {
                 return saveEntryEdits(
                     [](board::FileEditValues& v) { v[board::FileEditField::description] = "Changed"; });
               },
               {list("UPLOADS")}});
  t.push_back(
      {"edit an entry's name: its file and its description renamed",
       openEntryEditor,
       [] { return saveEntryEdits([](board::FileEditValues& v) { v[board::FileEditField::name] = "BB.ZIP"; }); },
       {list("UPLOADS"), ext("UPLOADS"), areaFile("UPLOADS", "B.ZIP"), areaFile("UPLOADS", "BB.ZIP")},
       {kExtScratch},
       false,
       {},
       entryFollowsItsName("UPLOADS", 2, "B.ZIP", "BB.ZIP")});
  t.push_back({"sort Uploads by name",
               enterUploads,
               [] {
                 return joined(
                     board::sortArea(kavBoard(), data::AreaNumber::fromNumber(1), board::SortMode::byName).messages());
               },
               {list("UPLOADS")},
               {kListScratch}});
  t.push_back({"sort Uploads by date",
               enterUploads,
               [] {
                 return joined(
                     board::sortArea(kavBoard(), data::AreaNumber::fromNumber(1), board::SortMode::byDate).messages());
               },
               {list("UPLOADS")},
               {kListScratch}});

  t.push_back({"sort every area by name",
               startKav,
               [] {
                 std::vector<Text> messages;
                 for (const board::AreaSortResult& r : board::sortAllAreas(kavBoard(), board::SortMode::byName).areas)
                   for (const Text& m : r.messages()) messages.push_back(m);
                 return joined(messages);
               },
               {list("UPLOADS"), list("GAMES"), list("EMPTY")},
               {kListScratch}});
  // kav sort: the job over every area, as its report tells it.
  t.push_back({"the sort job over every area by date",
               startKav,
               [] {
                 std::vector<data::AreaNumber> areas;
                 for (unsigned i = 0; i < kavBoard().areaCount(); ++i) areas.push_back(data::AreaNumber::fromIndex(i));
                 const jobs::SortReport report = jobs::sortLists(kavBoard(), areas, board::SortMode::byDate, false);
                 return report.allDone() ? std::string() : joined(jobs::sortReportLines(report, false));
               },
               {list("UPLOADS"), list("GAMES"), list("EMPTY")},
               {kListScratch}});
  t.push_back({"update the recorded sizes of every area",
               startKav,
               [] {
                 // What the area level's summary says; it tells of files
                 // that could not be measured.
                 const board::SizeSummary summary = board::updateAllAreaSizes(kavBoard());
                 return summary.cannotMeasure + summary.notInList + summary.notWritten == 0
                            ? std::string()
                            : files::sizeSummaryWords(summary);
               },
               {list("UPLOADS"), list("GAMES"), list("EMPTY")}});

  // --- the purge of missing entries: the list, then its descriptions ---
  // A kill between the two leaves the list new and the .EXT file old: the
  // next purge takes out the descriptions no entry names.
  t.push_back({"purge the missing entry of Uploads with its description",
               startKav,
               [] { return purgeWords(jobs::purgeMissing(kavBoard(), areaIndexes({0}), false)); },
               {list("UPLOADS"), ext("UPLOADS")},
               {kListScratch, kExtScratch},
               false,
               uploadsLostBZip,
               {},
               true});
  t.push_back({"purge every area's missing entries, data directory on another file system",
               startKav,
               [] {
                 return purgeWords(jobs::purgeMissing(kavBoard(), areaIndexes({0, 1, 2, 3}), false));
               },
               {list("UPLOADS"), ext("UPLOADS")},
               {kListScratch, "WWIV/DATA/$0$0$0$0.$0$", kExtScratch},
               true,
               uploadsLostBZip,
               {},
               true});
  t.push_back({"purge the description an earlier purge killed halfway left",
               startKav,
               [] {
                 return purgeWords(jobs::purgeMissing(kavBoard(), areaIndexes({0, 1, 2, 3}), false));
               },
               {list("UPLOADS"), ext("UPLOADS")},
               {kListScratch, kExtScratch},
               false,
               uploadsPurgedOfBZipButItsDescription});

  // --- moves: both lists, both description files, the file ---
  const std::vector<std::string> moveToGames = {
      list("UPLOADS"),           list("GAMES"), ext("UPLOADS"), ext("GAMES"), areaFile("UPLOADS", "D.ZIP"),
      areaFile("GAMES", "D.ZIP")};
  t.push_back({"move entry 1 with its description to Games",
               enterUploads,
               [] { return moveWords(board::moveEntry(kavBoard(), kavSession(), 1, data::AreaNumber::fromNumber(2))); },
               moveToGames,
               {kListScratch, kExtScratch, copyScratch("GAMES")}});
  t.push_back({"move entry 1 to Games, data directory on another file system",
               enterUploads,
               [] { return moveWords(board::moveEntry(kavBoard(), kavSession(), 1, data::AreaNumber::fromNumber(2))); },
               moveToGames,
               {kListScratch, "WWIV/DATA/$0$0$0$0.$0$", kExtScratch, copyScratch("GAMES")},
               true});
  t.push_back({"move entry 1 from a list of 144-byte records into one of 146",
               enterUploads,
               [] { return moveWords(board::moveEntry(kavBoard(), kavSession(), 1, data::AreaNumber::fromNumber(2))); },
               moveToGames,
               {kListScratch, kExtScratch, copyScratch("GAMES")},
               false,
               [](const std::string& c) { shortenList(c, "UPLOADS"); }});
  t.push_back({"move entry 1 from a list of 146-byte records into one of 144",
               enterUploads,
               [] { return moveWords(board::moveEntry(kavBoard(), kavSession(), 1, data::AreaNumber::fromNumber(2))); },
               moveToGames,
               {kListScratch, kExtScratch, copyScratch("GAMES")},
               false,
               [](const std::string& c) { shortenList(c, "GAMES"); }});
  // Games has a D.ZIP of its own, and the operator answers yes: it is
  // replaced whole or not at all.
  t.push_back({"move entry 1 to Games over Games' own D.ZIP",
               enterUploads,
               [] {
                 return moveWords(board::moveEntry(kavBoard(), kavSession(), 1, data::AreaNumber::fromNumber(2),
                                                   [](const Text&) { return board::OverwriteAnswer::yes; }));
               },
               moveToGames,
               {kListScratch, kExtScratch, copyScratch("GAMES")},
               false,
               [](const std::string& c) {
                 std::ofstream(fs::path(c) / areaFile("GAMES", "D.ZIP"), std::ios::binary) << "Games' own D.ZIP";
               }});
  // One tagged entry: with two, a failing copy of one would move the other
  // alone.
  t.push_back(
      {"move the tagged entry 2 into an area without a list",
       [] {
         enterUploads();
         kavSession().tags.tag(2);
       },
       [] { return moveWords(board::moveTaggedEntries(kavBoard(), kavSession(), data::AreaNumber::fromNumber(4), 1)); },
       {list("UPLOADS"), ext("UPLOADS"), list("NOLIST"), ext("NOLIST"), areaFile("UPLOADS", "B.ZIP"),
        areaFile("NOLIST", "B.ZIP")},
       {kListScratch, kExtScratch, copyScratch("NOLIST")}});

  // Two tagged entries, one with a description: a failure with one of them
  // leaves it where it was and moves the other alone, which is consistent
  // too.
  t.push_back(
      {"move the tagged entries 1 and 3 to Games",
       [] {
         enterUploads();
         kavSession().tags.tag(1);
         kavSession().tags.tag(3);
       },
       [] { return moveWords(board::moveTaggedEntries(kavBoard(), kavSession(), data::AreaNumber::fromNumber(2), 1)); },
       {list("UPLOADS"), list("GAMES"), ext("UPLOADS"), ext("GAMES"), areaFile("UPLOADS", "D.ZIP"),
        areaFile("UPLOADS", "E.ZIP"), areaFile("GAMES", "D.ZIP"), areaFile("GAMES", "E.ZIP")},
       {kListScratch, kExtScratch, copyScratch("GAMES")},
       false,
       {},
       movedEntriesConsistent("UPLOADS", "GAMES", {1, 3})});
  // Three tagged entries, two with descriptions: the batch moves both
  // descriptions in one rewrite of each description file.
  t.push_back(
      {"move the tagged entries 1 to 3 with two descriptions to Games",
       [] {
         enterUploads();
         for (std::uint32_t entry : {1u, 2u, 3u}) kavSession().tags.tag(entry);
       },
       [] { return moveWords(board::moveTaggedEntries(kavBoard(), kavSession(), data::AreaNumber::fromNumber(2), 1)); },
       {list("UPLOADS"), list("GAMES"), ext("UPLOADS"), ext("GAMES"), areaFile("UPLOADS", "D.ZIP"),
        areaFile("UPLOADS", "B.ZIP"), areaFile("UPLOADS", "E.ZIP"), areaFile("GAMES", "D.ZIP"),
        areaFile("GAMES", "B.ZIP"), areaFile("GAMES", "E.ZIP")},
       {kListScratch, kExtScratch, copyScratch("GAMES")},
       false,
       {},
       movedEntriesConsistent("UPLOADS", "GAMES", {1, 2, 3})});

  // --- extended descriptions (.EXT) ---
  t.push_back({"remove entry 2's description",
               enterUploads,
               [] {
                 IoFailure failure;
                 const data::ExtDescResult result = data::removeExtDesc(kavBoard(), kavList(), 2, &failure);
                 return extWords(result, failure);
               },
               {ext("UPLOADS"), list("UPLOADS")},
               {kExtScratch}});
  // The lookup the editor makes before it stores the edited text.
  static data::FoundDesc entryOnesDesc;
  t.push_back({"replace entry 1's description",
               [] {
                 enterUploads();
                 entryOnesDesc = data::findExtDesc(kavBoard(), kavList(), 1);
               },
               [] {
                 IoFailure failure;
                 const data::ExtDescResult result =
                     data::replaceExtDesc(kavBoard(), kavList(), 1, entryOnesDesc, "A new text\r\nfor D.ZIP", &failure);
                 return extWords(result, failure);
               },
               {ext("UPLOADS")},
               {kExtScratch}});
  t.push_back({"append a description for entry 4",
               enterUploads,
               [] {
                 IoFailure failure;
                 const data::ExtDescResult result =
                     data::appendExtDesc(kavBoard(), kavList(), 4, "All about A.ZIP", &failure);
                 IoFailure flagFailure;
                 if (result == data::ExtDescResult::done)
                   data::setExtFlag(kavBoard(), kavList(), 4, true, &flagFailure);
                 if (failure.code == dos::ok) failure = flagFailure;
                 return extWords(result, failure);
               },
               {ext("UPLOADS"), list("UPLOADS")},
               {kExtScratch}});
  t.push_back({"move entry 2's description to Games",
               enterUploads,
               [] {
                 IoFailure failure;
                 const std::vector<data::ExtDescResult> results =
                     data::moveExtDescs(kavBoard(), kavList(), {2}, data::AreaNumber::fromNumber(2), &failure);
                 return extWords(results.front(), failure);
               },
               {ext("UPLOADS"), ext("GAMES")},
               {kExtScratch}});
  t.push_back({"rename entry 2's description",
               enterUploads,
               [] {
                 IoFailure failure;
                 const data::ExtDescResult result =
                     data::renameExtDesc(kavBoard(), kavList(), 2, "B       .ZIP", "BB.ZIP", &failure);
                 return extWords(result, failure);
               },
               {ext("UPLOADS")},
               {kExtScratch}});

  // --- the import of new files (.EXT first, then .DIR) ---
  t.push_back({"import Uploads' new files, one with a description of three lines",
               enterUploads,
               [] { return importUploads(); },
               {list("UPLOADS"), ext("UPLOADS")},
               {kListScratch, kExtScratch},
               false,
               newUploads,
               importedWhole(list("UPLOADS"), ext("UPLOADS")),
               true});
  // On a small disk the descriptions fit and the list does not: they are
  // taken out again.
  t.push_back({"import into Uploads with a list of many pages",
               enterUploads,
               [] { return importUploads(); },
               {list("UPLOADS"), ext("UPLOADS")},
               {kListScratch, kExtScratch},
               false,
               uploadsListOfManyPages,
               importedWhole(list("UPLOADS"), ext("UPLOADS")),
               true});
  // The list changes after the descriptions were written: they are taken
  // out again, and the import made anew on the list as the board left it.
  t.push_back({"import Uploads' new files while the board counts a download",
               startKav,
               importUploadsWhileTheBoardCountsADownload,
               {list("UPLOADS"), ext("UPLOADS")},
               {kListScratch, kExtScratch},
               false,
               newUploads,
               importedWhole(list("UPLOADS"), ext("UPLOADS"), countedDownload),
               true});

  // A file with a long name gets a short one on the disk, then the list's
  // entry and the description holding the long name.
  t.push_back({"import Uploads' file with a long name under a short one",
               enterUploads,
               importUploadsUnderShortNames,
               {list("UPLOADS"), ext("UPLOADS"), areaFile("UPLOADS", kLongName), areaFile("UPLOADS", kShortName)},
               {kListScratch, kExtScratch},
               false,
               longNamedUpload,
               shortNamedWhole(list("UPLOADS"), ext("UPLOADS"))});

  // --- kav's own settings (KAV.CFG) ---
  t.push_back({"create KAV.CFG at the first start",
               {},
               [] {
                 settings::Settings settings;
                 settings::readSettings(settings);
                 return std::string();
               },
               {kSettings},
               {kSettingsScratch},
               false,
               [](const std::string& c) { fs::remove(fs::path(c) / kSettings); }});
  t.push_back({"kavcfg saves KAV.CFG",
               [] {
                 // kavcfg reads the file when it starts and goes on only
                 // with a complete one.
                 if (settings::loadSettingsFile(kavcfgSettings()).state != settings::SettingsFileState::complete)
                   throw std::runtime_error("KAV.CFG of the standard board");
               },
               [] {
                 settings::Settings settings = kavcfgSettings();
                 settings.scannerPath = "C:\\TOOLS\\SCAN.EXE";
                 settings.explodingWindows = 1;
                 IoFailure failure;
                 if (settings::writeSettingsFile(settings, failure)) return std::string();
                 return "Cannot save KAV.CFG: " + std::string(platform::dosErrorWords(failure.code));
               },
               {kSettings},
               {kSettingsScratch}});
  return t;
}

}  // namespace

const std::vector<WriteOperation>& writeOperations() {
  static const std::vector<WriteOperation> table = makeTable();
  return table;
}

std::vector<std::size_t> rowNumbers() {
  std::vector<std::size_t> all(writeOperations().size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

std::string testName(const WriteOperation& op) {
  std::string name;
  for (char c : op.name) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

Versions compareVersions(const WriteOperation& op, const FileTree& before, const FileTree& clean, const FileTree& after,
                         bool stoppedHalfway) {
  auto listed = [](const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
  };
  std::set<std::string> paths;
  for (const FileTree* tree : {&before, &clean, &after})
    for (const auto& entry : *tree) paths.insert(entry.first);
  Versions v;
  for (const std::string& path : paths) {
    const auto was = fileIn(before, path), now = fileIn(after, path), wanted = fileIn(clean, path);
    if (listed(op.changes, path)) {
      if (now != was && now != wanted && !op.consistent)
        v.problems.push_back(path + " is neither its old nor its new version");
      v.allOld = v.allOld && now == was;
      v.allNew = v.allNew && now == wanted;
    } else if (listed(op.temporaries, path)) {
      v.temporaryLeft = v.temporaryLeft || now.has_value();
    } else if (now != was) {
      v.problems.push_back(path + " changed, though the command may not change it");
    }
  }
  if (op.consistent) {
    for (std::string& problem : op.consistent(before, clean, after, stoppedHalfway))
      v.problems.push_back(std::move(problem));
  }
  return v;
}

void startCommand(const WriteOperation& op) {
  kavSession().tags.clearAll();
  if (op.start) op.start();
}

Outcome runCommand(const WriteOperation& op) {
  Outcome outcome;
  std::string words;
  testing::ExitOutcome exit = testing::runUntilExit([&] { words = op.run(); });
  if (exit.exited) {
    outcome.ended = true;
    outcome.status = exit.code;
    outcome.told = exit.standardError;
    while (!outcome.told.empty() && outcome.told.back() == '\n') outcome.told.pop_back();
    return outcome;
  }
  if (!words.empty()) outcome.told += (outcome.told.empty() ? "" : "; ") + words;
  return outcome;
}

}  // namespace kav::reliability
