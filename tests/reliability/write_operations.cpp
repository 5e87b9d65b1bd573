#include "write_operations.h"

#include <cctype>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "areas/area_list_change.h"
#include "areas/area_record_edit.h"
#include "data/area_list.h"
#include "data/ext_desc.h"
#include "data/file_list.h"
#include "data/settings.h"
#include "extdesc/ext_desc_editor.h"
#include "files/area_sort.h"
#include "files/entry_edit.h"
#include "files/entry_commands.h"
#include "files/entry_move.h"
#include "files/file_record_save.h"
#include "files/size_update.h"
#include "files/tag_table.h"
#include "platform/io_errors.h"
#include "reliability_board.h"
#include "support/exit_trap.h"

namespace kav::reliability {
namespace {

namespace fs = std::filesystem;

// Files of the standard board, relative to drive C.
const std::string kAreaList = "WWIV/DATA/DIRS.DAT";
const std::string kSettings = "WWIV/KAV.CFG";
std::string list(const std::string& area) { return "WWIV/DATA/" + area + ".DIR"; }
std::string ext(const std::string& area) { return "WWIV/DATA/" + area + ".EXT"; }
std::string areaFile(const std::string& area, const std::string& name) { return "FILES/" + area + "/" + name; }

// The temporary names of the rewrites.
const std::string kListScratch = "WWIV/$0$0$0$0.$0$";     // area and file lists, in the main directory
const std::string kExtScratch = "WWIV/DATA/LIAHDMFO.JKS";  // descriptions, in the data directory
const std::string kSettingsScratch = "WWIV/KAV.$$$";
std::string copyScratch(const std::string& area) { return "FILES/" + area + "/KAVCOPY.$$$"; }

std::string joined(const std::vector<Text>& messages) {
  std::string out;
  for (const Text& m : messages) out += (out.empty() ? "" : " ") + m;
  return out;
}

std::string moveWords(const files::MoveSummary& summary) {
  std::vector<Text> messages;
  for (const files::EntryMove& m : summary.entries) {
    if (!m.errorMessage().empty()) messages.push_back(m.errorMessage());
    if (m.descriptionLeftInSource) messages.push_back("The description of " + m.fileName + " stayed in the source too.");
    if (m.outcome == files::MoveOutcome::moved && m.fileFound && !m.sourceErased)
      messages.push_back(m.fileName + " stayed in the source directory too.");
  }
  return joined(messages);
}

// A description operation that went through says nothing; a failure is
// pending (runCommand takes it), a refusal says what it was.
std::string extWords(data::ExtDescResult result) {
  switch (result) {
    case data::ExtDescResult::done: return "";
    case data::ExtDescResult::notFound: return "no description found";
    case data::ExtDescResult::refused: return "description refused";
    case data::ExtDescResult::failed: return "description not written";
    case data::ExtDescResult::sourceKept: return "description left in the source as well";
  }
  return "";
}

files::RemovalOptions erasingFiles() {
  files::RemovalOptions options;
  options.interactive = true;
  options.deleteFromDisk = true;
  return options;
}

// The tag table of the file level, fresh for each row's run.
files::TagTable& tags() {
  static auto table = std::make_unique<files::TagTable>();
  return *table;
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
  data::readArea(1, gamesRecord());
}

// The area editor's save with `change` applied to what its fields showed.
std::string saveGamesEdits(const std::function<void(areas::AreaFieldValues&)>& change) {
  const areas::AreaFieldValues start = areas::fieldValuesOf(gamesRecord());
  areas::AreaFieldValues edited = start;
  change(edited);
  return areas::saveAreaEdits(1, gamesRecord(), start, edited).problem;
}

// Entry 2 of Uploads (B.ZIP, described) as the file record editor read it
// when it opened.
data::FileRecord& entryRecord() {
  static data::FileRecord record;
  return record;
}

void openEntryEditor() {
  enterUploads();
  data::readEntry(2, entryRecord());
}

// The record editor's save with `change` applied to what its fields showed.
std::string saveEntryEdits(const std::function<void(files::FileEditValues&)>& change) {
  const files::FileEditValues start = files::fileEditValuesOf(entryRecord());
  files::FileEditValues edited = start;
  change(edited);
  return files::saveFileEdits(1, 2, entryRecord(), start, edited, extdesc::ExtEditStatus::nothing).problem;
}

// The settings kavcfg read when it started.
Settings& kavcfgSettings() {
  static Settings settings;
  return settings;
}

std::vector<WriteOperation> makeTable() {
  // How a command plugs in: one row here.  Give it a name, a start that
  // puts the program where the command starts (startKav, enterArea, a
  // lookup ...), the command as the key that starts it runs it, the files
  // it may change and the temporary names it writes through (and, when the
  // standard board needs changing first, `board`).  Both the crash matrix and the
  // disk-full and read-only runs then cover it with no further code.
  std::vector<WriteOperation> t;

  // --- the area list (DIRS.DAT) ---
  t.push_back({"add an area after Uploads", startKav, [] { return areas::insertNewArea(1).problem; },
               {kAreaList, list("NEW"), ext("NEW")}, {kListScratch}});
  t.push_back({"add an area, data directory on another file system", startKav,
               [] { return areas::insertNewArea(4).problem; }, {kAreaList, list("NEW"), ext("NEW")},
               {kListScratch, "WWIV/DATA/$0$0$0$0.$0$"}, true});
  t.push_back({"delete the Games area with its files", startKav,
               [] { return areas::removeArea(2, true).problem; }, {kAreaList, list("GAMES"), ext("GAMES")},
               {kListScratch}});
  t.push_back({"write an area record in place", openGamesEditor,
               [] {
                 data::AreaRecord area = gamesRecord();
                 data::setFieldText(area.name, "Spiele");
                 data::writeArea(1, area);
                 return std::string();
               },
               {kAreaList}, {}});
  t.push_back({"edit an area's name", openGamesEditor,
               [] { return saveGamesEdits([](areas::AreaFieldValues& v) { v.name = "Spiele"; }); }, {kAreaList}, {}});
  t.push_back({"edit an area's file name: its list and descriptions renamed", openGamesEditor,
               [] {
                 return saveGamesEdits([](areas::AreaFieldValues& v) {
                   v.name = "Play";
                   v.fileName = "PLAY";
                 });
               },
               {kAreaList, list("GAMES"), ext("GAMES"), list("PLAY"), ext("PLAY")}, {}});

  // --- a file list (.DIR) and the areas' files ---
  t.push_back({"add an entry after entry 2", enterUploads,
               [] { return files::describe(files::insertFileEntry(tags(), 2)); }, {list("UPLOADS")},
               {kListScratch}});
  t.push_back({"delete entry 3 and its file", enterUploads,
               [] { return files::describe(files::removeFileEntry(0, tags(), 3, erasingFiles())); },
               {list("UPLOADS"), areaFile("UPLOADS", "E.ZIP")}, {kListScratch}});
  t.push_back({"delete the tagged entries 2 and 4 and their files",
               [] {
                 enterUploads();
                 tags().tag(2);
                 tags().tag(4);
               },
               [] { return files::describe(files::removeTaggedEntries(0, tags(), 1, erasingFiles())); },
               {list("UPLOADS"), areaFile("UPLOADS", "B.ZIP"), areaFile("UPLOADS", "A.ZIP")}, {kListScratch}});
  t.push_back({"update entry 5's recorded size", enterUploads,
               [] {
                 const files::SizeUpdate update = files::updateEntrySize(0, 5);
                 return update.outcome == files::SizeOutcome::updated ? std::string() : files::describe(update);
               },
               {list("UPLOADS")}, {}});
  t.push_back({"edit an entry's description", openEntryEditor,
               [] {
                 return saveEntryEdits(
                     [](files::FileEditValues& v) { v[files::FileEditField::description] = "Changed"; });
               },
               {list("UPLOADS")}});
  t.push_back({"edit an entry's name: its file and its description renamed", openEntryEditor,
               [] { return saveEntryEdits([](files::FileEditValues& v) { v[files::FileEditField::name] = "BB.ZIP"; }); },
               {list("UPLOADS"), ext("UPLOADS"), areaFile("UPLOADS", "B.ZIP"), areaFile("UPLOADS", "BB.ZIP")},
               {kExtScratch}});
  t.push_back({"sort Uploads by name", enterUploads,
               [] { return joined(files::sortArea(1, files::SortMode::byName).messages()); }, {list("UPLOADS")},
               {kListScratch}});
  t.push_back({"sort Uploads by date", enterUploads,
               [] { return joined(files::sortArea(1, files::SortMode::byDate).messages()); }, {list("UPLOADS")},
               {kListScratch}});

  t.push_back({"sort every area by name", startKav,
               [] {
                 std::vector<Text> messages;
                 for (const files::AreaSortResult& r : files::sortAllAreas(files::SortMode::byName).areas)
                   for (const Text& m : r.messages()) messages.push_back(m);
                 return joined(messages);
               },
               {list("UPLOADS"), list("GAMES"), list("EMPTY")}, {kListScratch}});
  t.push_back({"update the recorded sizes of every area", startKav,
               [] {
                 // What the area level's summary says; it tells of files
                 // that could not be measured.
                 const files::SizeSummary summary = files::updateAllAreaSizes();
                 return summary.cannotMeasure == 0 ? std::string() : files::sizeSummaryWords(summary);
               },
               {list("UPLOADS"), list("GAMES"), list("EMPTY")}});

  // --- moves: both lists, both description files, the file ---
  const std::vector<std::string> moveToGames = {list("UPLOADS"), list("GAMES"), ext("UPLOADS"), ext("GAMES"),
                                                areaFile("UPLOADS", "D.ZIP"), areaFile("GAMES", "D.ZIP")};
  t.push_back({"move entry 1 with its description to Games", enterUploads,
               [] { return moveWords(files::moveEntry(1, 1, 2, tags())); }, moveToGames,
               {kListScratch, kExtScratch, copyScratch("GAMES")}});
  t.push_back({"move entry 1 to Games, data directory on another file system", enterUploads,
               [] { return moveWords(files::moveEntry(1, 1, 2, tags())); }, moveToGames,
               {kListScratch, "WWIV/DATA/$0$0$0$0.$0$", kExtScratch, copyScratch("GAMES")}, true});
  // One tagged entry: with two, a failing copy of one would move the other
  // alone -- a third correct outcome, which old-or-new cannot tell.
  t.push_back({"move the tagged entry 2 into an area without a list",
               [] {
                 enterUploads();
                 tags().tag(2);
               },
               [] { return moveWords(files::moveTaggedEntries(1, 4, tags(), 1)); },
               {list("UPLOADS"), ext("UPLOADS"), list("NOLIST"), ext("NOLIST"), areaFile("UPLOADS", "B.ZIP"),
                areaFile("NOLIST", "B.ZIP")},
               {kListScratch, kExtScratch, copyScratch("NOLIST")}});

  // --- extended descriptions (.EXT) ---
  t.push_back({"remove entry 2's description", enterUploads,
               [] { return extWords(data::removeExtDesc(1, 2)); }, {ext("UPLOADS"), list("UPLOADS")}, {kExtScratch}});
  t.push_back({"replace entry 1's description",
               [] {
                 enterUploads();
                 data::findExtDesc(1, 1);
               },
               [] { return extWords(data::replaceExtDesc(1, 1, "A new text\r\nfor D.ZIP")); }, {ext("UPLOADS")},
               {kExtScratch}});
  t.push_back({"append a description for entry 4", enterUploads,
               [] {
                 std::string words = extWords(data::appendExtDesc(1, 4, "All about A.ZIP"));
                 if (words.empty()) data::setExtFlag(4, true);
                 return words;
               },
               {ext("UPLOADS"), list("UPLOADS")}, {kExtScratch}});
  t.push_back({"move entry 2's description to Games", enterUploads,
               [] { return extWords(data::moveExtDesc(1, 2, 2)); }, {ext("UPLOADS"), ext("GAMES")}, {kExtScratch}});
  t.push_back({"rename entry 2's description", enterUploads,
               [] { return extWords(data::renameExtDesc(1, 2, "B       .ZIP", "BB.ZIP")); }, {ext("UPLOADS")},
               {kExtScratch}});

  // --- kav's own settings (KAV.CFG) ---
  t.push_back({"create KAV.CFG at the first start", {},
               [] {
                 Settings settings;
                 readSettings(settings);
                 return std::string();
               },
               {kSettings}, {kSettingsScratch}, false,
               [](const std::string& c) { fs::remove(fs::path(c) / kSettings); }});
  t.push_back({"kavcfg saves KAV.CFG",
               [] {
                 // kavcfg reads the file when it starts and goes on only
                 // with a complete one.
                 if (loadSettingsFile(kavcfgSettings()).state != SettingsFileState::complete)
                   throw std::runtime_error("KAV.CFG of the standard board");
               },
               [] {
                 Settings settings = kavcfgSettings();
                 settings.scannerPath = "C:\\TOOLS\\SCAN.EXE";
                 settings.explodingWindows = 1;
                 IoFailure failure;
                 if (writeSettingsFile(settings, failure)) return std::string();
                 return "Cannot save KAV.CFG: " + std::string(dosErrorWords(failure.code));
               },
               {kSettings}, {kSettingsScratch}});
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
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    else if (!name.empty() && name.back() != '_') name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

Versions compareVersions(const WriteOperation& op, const FileTree& before, const FileTree& clean,
                         const FileTree& after) {
  auto fileIn = [](const FileTree& tree, const std::string& path) -> std::optional<std::string> {
    auto found = tree.find(path);
    if (found == tree.end()) return std::nullopt;
    return found->second;
  };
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
      if (now != was && now != wanted) v.problems.push_back(path + " is neither its old nor its new version");
      v.allOld = v.allOld && now == was;
      v.allNew = v.allNew && now == wanted;
    } else if (listed(op.temporaries, path)) {
      v.temporaryLeft = v.temporaryLeft || now.has_value();
    } else if (now != was) {
      v.problems.push_back(path + " changed, though the command may not change it");
    }
  }
  return v;
}

void startCommand(const WriteOperation& op) {
  tags().clearAll();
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
  if (ioPending()) {
    outcome.told = runtimeErrorLine(pendingIoFailure());
    clearPendingIo();
  }
  if (!words.empty()) outcome.told += (outcome.told.empty() ? "" : "; ") + words;
  return outcome;
}

}  // namespace kav::reliability
