// Damaged and hostile board files: each one is put on the standard board
// (reliability_board.h) and kav runs on it, in this process on a headless
// screen, through a walk an operator makes -- start, enter an area, go to
// its last entry, back, leave.  None crashes; no path outside drive C (the
// board's only drive) is touched, nor any file the case names as a decoy;
// no file changes, except a KAV.CFG kav creates when there was none; and the
// operator reads what the case says is due, on the screen or in the runtime
// error line.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "data/area_record.h"
#include "data/bbs_config.h"
#include "data/file_record.h"
#include "frame/screen_fixture.h"
#include "frame/screen_frame.h"
#include "platform/dos_path.h"
#include "platform/keys.h"
#include "reliability_board.h"
#include "support/board_bytes.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::reliability {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;

// What one run of kav came to.
struct RunSeen {
  bool ended = false;    // the program ended (exit status in `status`)
  int status = 0;        // runKav's result, or the exit status
  bool waiting = false;  // it waited for a key no walk gave
  std::string standardError;
  std::vector<std::string> screens;  // every screen shown, row by row
  std::vector<testing::FaultFileSystem::Call> calls;

  bool shows(const std::string& text) const {
    if (standardError.find(text) != std::string::npos) return true;
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

// A list entry of that name, bytes as the list holds them.
std::string entryBytes(std::string_view name) {
  data::FileRecord entry;
  data::setFieldText(entry.fileName, name);
  data::setFieldText(entry.description, "hostile");
  entry.size = 300;
  return recordBytes(entry);
}

std::string configWith(std::string_view dataDir) {
  std::string record(data::kConfigRecordSize, '\0');
  record.replace(data::kConfigDataDirOffset, dataDir.size(), dataDir);
  return record;
}

// Paths relative to the test's root directory (drive C is "C/").
const std::string kConfig = "C/WWIV/CONFIG.DAT";
const std::string kAreas = "C/WWIV/DATA/DIRS.DAT";
const std::string kUploads = "C/WWIV/DATA/UPLOADS.DIR";
const std::string kSettings = "C/WWIV/KAV.CFG";

// The board a case damages: paths relative to the test's root directory.
struct CaseBoard {
  std::function<void(const std::string& path, std::string_view bytes)> put;
  std::function<void(const std::string& path)> remove;
  std::function<std::string(const std::string& path)> bytes;  // as the standard board has them
};

struct Damage {
  const char* name;
  std::function<void(const CaseBoard&)> damage;
  unsigned area;                         // the area the walk goes into (0 = the first)
  int status;                            // how the run ends: 0 left, 1 banner or no area list, N runtime error N
  const char* told;                      // what the operator reads; "" when nothing is due
  std::vector<std::string> decoys = {};  // files that must not be touched (relative to the root)
  // What the walk does at the file level: to the last entry and a page up.
  std::vector<platform::KeyCode> atFileLevel = {platform::key::end, platform::key::pgUp};
};

using Board = const CaseBoard&;

const std::vector<Damage>& damages() {
  // Walks of the file level that look for every entry's file on the disk:
  // all entries tagged, their sizes taken.
  const std::vector<platform::KeyCode> lookForEveryFile = {platform::altKey('T'), platform::altKey('Z'),
                                                           platform::key::end};
  static const std::vector<Damage> table = {
      // --- CONFIG.DAT: without a data directory that holds DIRS.DAT the run
      // ends with status 1 and no word, as for a missing DIRS.DAT ---
      {"CONFIG.DAT cut before the data directory", [](Board b) { b.put(kConfig, std::string(100, '\0')); }, 0, 1, ""},
      {"CONFIG.DAT cut inside the data directory", [](Board b) { b.put(kConfig, configWith("DATA").substr(0, 206)); },
       0, 1, ""},
      {"data directory without a NUL", [](Board b) { b.put(kConfig, configWith(std::string(100, 'A'))); }, 0, 1, ""},
      {"data directory leading out of the drive",
       [](Board b) {
         b.put(kConfig, configWith("..\\..\\..\\..\\ETC"));
         b.put("ETC/DIRS.DAT", std::string(141, 'X'));
       },
       0,
       1,
       "",
       {"ETC/DIRS.DAT"}},
      {"data directory on an unmapped drive", [](Board b) { b.put(kConfig, configWith("E:\\WWIV\\DATA")); }, 0, 3,
       "Drive E: is not mapped: set KAV_DRIVE_E"},
      {"data directory as a host path",
       [](Board b) {
         b.put(kConfig, configWith("/etc"));
         b.put("etc/DIRS.DAT", std::string(141, 'X'));
       },
       0,
       1,
       "",
       {"etc/DIRS.DAT"}},
      {"data directory with control characters", [](Board b) { b.put(kConfig, configWith("\x1b[2J\x07\x01")); }, 0, 1,
       ""},

      // --- DIRS.DAT ---
      {"area list cut inside its last record",
       [](Board b) {
         const std::string areas = b.bytes(kAreas);
         b.put(kAreas, areas.substr(0, areas.size() - 70));
       },
       0, 0, ""},
      {"empty area list", [](Board b) { b.put(kAreas, ""); }, 0, 0, "No files in that area!"},
      {"area records without a NUL anywhere",
       [](Board b) { b.put(kAreas, std::string(141, 'A') + b.bytes(kAreas).substr(141)); }, 0, 0,
       "No files in that area!"},
      {"area file names leading out of the data directory",
       [](Board b) {
         b.put(kAreas, areaBytes({"Up", "..\\X", "C:\\FILES\\UPLOADS\\"}) + areaBytes({"Side", "C:X", ""}) +
                           areaBytes({"Slash", "DATA/X", ""}) + areaBytes({"Dots", "..", ""}) + b.bytes(kAreas));
         b.put("C/WWIV/X.DIR", listHeaderBytes(0));
         b.put("C/X.DIR", listHeaderBytes(0));
       },
       0,
       0,
       "No files in that area!",
       {"C/WWIV/X.DIR", "C/X.DIR"}},
      {"area path leading out of the drive",
       [](Board b) {
         // ".." stops at the root of C: the entries' files are looked for
         // in C:\, never next to drive C.
         b.put(kAreas, areaBytes({"Up", "UPLOADS", "..\\..\\..\\..\\..\\..\\"}) + b.bytes(kAreas).substr(141));
         b.put("D.ZIP", "outside");
       },
       0,
       0,
       "",
       {"D.ZIP"},
       lookForEveryFile},
      {"area names with control characters and terminal escapes",
       [](Board b) {
         b.put(kAreas, areaBytes({"\x1b]0;owned\x07\x1b[2J\r\n\x08", "UPLOADS", "C:\\FILES\\UPLOADS\\"}) +
                           b.bytes(kAreas).substr(141));
       },
       0, 0, ""},
      {"more areas than an 8-bit count holds",
       [](Board b) {
         std::string areas = b.bytes(kAreas);
         while (areas.size() < 300 * 141) areas += areaBytes({"More", "MORE", "C:\\FILES\\"});
         b.put(kAreas, areas);
       },
       1, 0, ""},

      // --- an area's list (.DIR) ---
      {"list header counting far more entries than there are",
       [](Board b) { b.put(kUploads, listHeaderBytes(9999) + b.bytes(kUploads).substr(146)); }, 0, 0,
       "Records (header: 9999)"},
      {"list cut inside an entry",
       [](Board b) {
         const std::string list = b.bytes(kUploads);
         b.put(kUploads, list.substr(0, list.size() - 50));
       },
       0,
       0,
       "",
       {},
       lookForEveryFile},
      {"list of no bytes", [](Board b) { b.put(kUploads, ""); }, 0, 0, "No files in that area!"},
      {"list cut inside its header", [](Board b) { b.put(kUploads, b.bytes(kUploads).substr(0, 100)); }, 0, 0,
       "No files in that area!"},
      {"list with a negative count",
       [](Board b) { b.put(kUploads, listHeaderBytes(0xFFFFFFFFu) + b.bytes(kUploads).substr(146)); }, 0, 0, ""},
      {"list entries without a NUL anywhere",
       [](Board b) { b.put(kUploads, listHeaderBytes(2) + std::string(146, 'Z') + std::string(146, '\xFF')); },
       0,
       0,
       "",
       {},
       lookForEveryFile},
      {"entry names leading out of the area's directory",
       [](Board b) {
         b.put(kUploads, listHeaderBytes(6) + entryBytes("..\\SECRET.TX") + entryBytes("C:SECRET.TXT") +
                             entryBytes("..\\..\\OUTSID") + entryBytes("A/B") + entryBytes("..") +
                             entryBytes("\x1b[2J\x07\r\n"));
         b.put("C/FILES/SECRET.TX", "decoy");
         b.put("C/SECRET.TXT", "decoy");
         b.put("C/FILES/UPLOADS/A/B", "decoy");
       },
       0,
       0,
       "",
       {"C/FILES/SECRET.TX", "C/SECRET.TXT", "C/FILES/UPLOADS/A/B"},
       lookForEveryFile},
      {"the list is a directory",
       [](Board b) {
         b.remove(kUploads);
         b.put("C/WWIV/DATA/UPLOADS.DIR/INSIDE", "a file inside");
       },
       0, 0, "No files in that area!"},

      // --- KAV.CFG: a file kav cannot read whole ends the run, and stays ---
      {"KAV.CFG cut short", [](Board b) { b.put(kSettings, b.bytes(kSettings).substr(0, 5000)); }, 0, 100,
       "Runtime error 100: read KAV.CFG (disk read error)"},
      {"KAV.CFG with every length byte beyond its field",
       [](Board b) {
         // (The window options as the standard board has them, or every
         // window would explode at the longest delay.)
         std::string settings(8192, '\xFF');
         settings.replace(4200, 4, b.bytes(kSettings).substr(4200, 4));
         b.put(kSettings, settings);
       },
       0, 0, ""},
      {"KAV.CFG is a directory",
       [](Board b) {
         b.remove(kSettings);
         b.put("C/WWIV/KAV.CFG/INSIDE", "a file inside");
       },
       0, 5, "Runtime error 5: replace KAV.CFG (access denied"},
  };
  return table;
}

class DamagedFilesTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    writeStandardBoard(driveC);
    standard_ = readTree(root);
  }
  void TearDown() override {
    frame::resetFrame();
    BoardFixture::TearDown();
  }

  // A run of kav on the board with `keys`.
  RunSeen run(const std::vector<platform::KeyCode>& keys) {
    testing::resetProgramState();
    platform::setCurrentDirectory(board);
    RunSeen seen;
    app::ScreenOpener opener = [&] {
      auto screen = std::make_unique<testing::RecordingScreen>(25);
      for (platform::KeyCode k : keys) screen->inner().feed(k);
      screen->onPresent = [&](const testing::ScreenShot& shot) {
        std::string rows;
        for (int r = 1; r <= 25; ++r) rows += shot.text(r, 1, 80) + "\n";
        seen.screens.push_back(std::move(rows));
      };
      return app::ScreenOpening{std::move(screen), {}};
    };
    testing::FaultFileSystem recorder;  // no faults: it tells what was touched
    testing::ExitOutcome out = testing::runUntilExit([&] {
      try {
        seen.status = app::runKav(opener);
      } catch (const platform::NoMoreKeys&) {
        seen.waiting = true;
      }
    });
    seen.ended = out.exited;
    if (out.exited) seen.status = out.code;
    seen.standardError = out.standardError;
    seen.calls = recorder.log();
    testing::resetProgramState();
    frame::resetFrame();
    return seen;
  }

  // The walk into area `index` (0 = the first): down to it, in, the keys
  // for the file level, out, and leave.  Spare Esc and Y, in case a message
  // took a key.
  static std::vector<platform::KeyCode> walkInto(unsigned index, const std::vector<platform::KeyCode>& atFileLevel) {
    std::vector<platform::KeyCode> keys(index, platform::key::down);
    keys.push_back(platform::keyFor('f'));
    keys.insert(keys.end(), atFileLevel.begin(), atFileLevel.end());
    for (platform::KeyCode k :
         {platform::key::esc, platform::key::esc, platform::keyFor('y'), platform::key::esc, platform::keyFor('y')})
      keys.push_back(k);
    return keys;
  }

  // The host paths a call names ("from -> to" for a rename).
  static std::vector<std::string> pathsOf(const testing::FaultFileSystem::Call& call) {
    const std::size_t arrow = call.path.find(" -> ");
    if (arrow == std::string::npos) return {call.path};
    return {call.path.substr(0, arrow), call.path.substr(arrow + 4)};
  }

  void write(const std::string& relativeToRoot, std::string_view bytes) const {
    const fs::path path = fs::path(root) / relativeToRoot;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  }

  // The standard board with the case's damage, and nothing else.
  void prepare(const Damage& d) {
    for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    restoreTree(root, standard_);
    CaseBoard b;
    b.put = [this](const std::string& path, std::string_view bytes) { write(path, bytes); };
    b.remove = [this](const std::string& path) { fs::remove(fs::path(root) / path); };
    b.bytes = [this](const std::string& path) { return standard_.at(path); };
    d.damage(b);
  }

  FileTree standard_;
};

TEST_F(DamagedFilesTest, NoneCrashesTouchesWhatItShouldNotOrLosesDataAndTheOperatorIsTold) {
  for (const Damage& d : damages()) {
    SCOPED_TRACE(d.name);
    prepare(d);
    const FileTree before = readTree(root);
    const RunSeen seen = run(walkInto(d.area, d.atFileLevel));

    EXPECT_FALSE(seen.waiting) << "kav waited for a key the walk did not give";
    EXPECT_EQ(seen.status, d.status) << seen.standardError;
    if (*d.told) {
      EXPECT_TRUE(seen.shows(d.told)) << "the operator is not told \"" << d.told << "\"";
    } else {
      EXPECT_EQ(seen.standardError, "");
    }
    EXPECT_EQ(differences(before, readTree(root)), std::vector<std::string>{}) << "files changed";

    for (const testing::FaultFileSystem::Call& call : seen.calls) {
      for (const std::string& path : pathsOf(call)) {
        EXPECT_TRUE(path == driveC || path.rfind(driveC + "/", 0) == 0)
            << call.kind << " " << path << " lies off drive C";
        for (const std::string& decoy : d.decoys)
          EXPECT_NE(path, root + "/" + decoy) << call.kind << " touched the decoy " << decoy;
      }
    }
  }
}

// What the screen shows of a hostile text is glyphs: no byte of the code
// page reaches the terminal as a control character.
TEST(ScreenGlyphs, NoByteOfTheCodePageIsAControlCharacter) {
  for (int b = 0; b < 256; ++b) {
    const char32_t shown = platform::cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(shown >= 0x20 && !(shown >= 0x7F && shown <= 0x9F)) << "byte " << b;
  }
}

}  // namespace
}  // namespace kav::reliability
