// kav on a real terminal (tmux) on the demo board: the frame, the area
// list, the command reference, leaving, the ways a run ends early, and an
// area added, filled in and deleted again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/support/tmux_session.h"
#include "tools/demo_board.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

// Goes unquoted into the shell commands below, so it must hold no character the shell treats
// specially. expectScreenAsBefore wants the first screen line to be exactly this text.
constexpr const char* kMarker = "BEFORE-KAV";

// ANSI colour indexes of the PC colours.
constexpr int blue = 4, cyan = 6, lightGrey = 7, lightBlue = 12, lightCyan = 14, yellow = 11, white = 15;

// The bytes of a file, the text of a record's field (up to its NUL), a
// 16-bit number of a record.
std::string fileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error, so callers notice it through
  // a size or content check. Binary mode keeps the record bytes unchanged.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
std::string fieldAt(const std::string& record, std::size_t offset, std::size_t size) {
  const std::string field = record.substr(offset, size);
  // Without a NUL, find gives npos and the whole field comes back, so a completely filled field
  // still reads right. Bytes after the NUL are dropped and therefore not checked.
  return field.substr(0, field.find('\0'));
}
unsigned u16At(const std::string& record, std::size_t offset) {
  // Low byte first: FA 00 gives 00FAh, 250. The casts to unsigned char keep a byte from 80h up
  // from being sign-extended where char is signed, which would set all the higher bits.
  return static_cast<unsigned char>(record[offset]) |
         static_cast<unsigned>(static_cast<unsigned char>(record[offset + 1])) << 8;
}

// Gives each test its own temporary directory with a freshly written demo board, so a test may
// delete, damage or rewrite the board's files without touching another test. Files are changed
// before the session is made, because making it starts kav.
class KavTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kav-e2e.XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the string must be writable, and
    // dir_ is copied from it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    board_ = dir_ + "/board";
    std::string problem;
    ASSERT_TRUE(tools::writeDemoBoard(board_, problem)) << problem;
  }
  void TearDown() override {
    std::error_code ignored;
    // One test leaves DIRS.DAT read-only and another deletes it. The owner's rights are added
    // back, and the error code overload keeps a missing file from throwing out of the clean-up.
    fs::permissions(board_ + "/DATA/DIRS.DAT", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  // kav started from a shell that first prints a marker line, so a test can
  // see that the screen kav found is back when it ends.
  TmuxOptions kav(int rows = 25) {
    // sh -c takes the first argument after the script as $0, so the program's path needs no
    // quoting of its own inside the script. exec puts kav in the shell's place, so the exit status
    // seen is kav's.
    std::string script = std::string("echo ") + kMarker + "; exec \"$0\"";
    // Only drive C: is mapped, which the test of an unmapped drive E: relies on. An empty LC_ALL
    // counts as unset, so LANG decides and the frame characters can be shown as UTF-8. kav starts
    // in the board directory, where the tests alter CONFIG.DAT and KAV.CFG.
    return {.command = {"sh", "-c", script, KAV_PATH},
            .columns = 80,
            .rows = rows,
            .environment = {{"KAV_DRIVE_C", board_ + "/C"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
            .workDir = board_};
  }
  // Esc, and Y once the question shows (sent at once, the two would be
  // Alt-Y); kav then ends with status 0.
  static void leave(TmuxSession& t) {
    t.sendKeys({"Escape"});
    // A failed ASSERT returns from leave only, not from the calling test, so statements after the
    // call still run.
    ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    EXPECT_EQ(t.waitForExit(), 0);
  }
  // Looks for the marker on the first line and for two things kav draws, its title and its frame's
  // line. Text below the marker is allowed, so tests that expect an error message can use this
  // check as well.
  static void expectScreenAsBefore(TmuxSession& t) {
    const std::string screen = t.screenText();
    EXPECT_EQ(t.screenLines().at(0), kMarker) << screen;
    EXPECT_EQ(screen.find("Dorvalix"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("═"), std::string::npos) << screen;
  }
  // A method in spite of its trailing underscore: the path of a file in the board's data
  // directory.
  std::string data_(const std::string& name) const { return board_ + "/DATA/" + name; }
  std::string dir_;
  std::string board_;
};

TEST_F(KavTerminalTest, StartsWithTheFrameTheListAndThePanel) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  // The checks below read this one capture, so they describe a single moment. Positions are row,
  // then column, counted from 1, and the third argument of text is a number of cells.
  CapturedScreen s = t.capture();
  // The title takes 19 cells from column 31 to 49, which leaves 30 free on its left and 31 on its
  // right in a row of 80.
  EXPECT_EQ(s.text(1, 31, 19), "[ Dorvalix, v1.03 ]");
  EXPECT_EQ(s.cell(1, 31).fg, white);
  EXPECT_EQ(s.cell(1, 31).bg, blue);
  EXPECT_EQ(s.text(1, 2, 1), "[");
  EXPECT_EQ(s.text(1, 73, 1), ":");  // hh:mm:ss at 71
  EXPECT_EQ(s.cell(1, 71).fg, yellow);
  EXPECT_EQ(s.text(25, 10, 23), "Add     Delete     Edit");
  // The command's letter is brighter than the rest of its word: the A is at column 10, the first d
  // at 11.
  EXPECT_EQ(s.cell(25, 10).fg, lightCyan);
  EXPECT_EQ(s.cell(25, 11).fg, cyan);
  EXPECT_EQ(s.text(4, 18, 19), "  0  Sysop's Corner");
  // In a PC attribute the high digit is the background and the low one the foreground. PC and ANSI
  // number the colours differently: 3Fh is background 3, PC cyan, which is ANSI 6, under
  // foreground 15, white in both.
  EXPECT_EQ(s.cell(4, 18).bg, cyan);  // the highlight bar, 3Fh
  EXPECT_EQ(s.cell(4, 18).fg, white);
  EXPECT_EQ(s.text(5, 18, 22), "  1  Utilities & Tools");
  EXPECT_EQ(s.cell(5, 18).bg, blue);
  EXPECT_EQ(s.text(12, 23, 33), "[ Current Directory Information ]");
  EXPECT_EQ(s.text(14, 5, 6), " Name ");
  EXPECT_EQ(s.cell(14, 5).bg, lightGrey);
  EXPECT_EQ(s.text(14, 14, 14), "Sysop's Corner");
  EXPECT_EQ(s.text(14, 66, 5), "SYSOP");
  EXPECT_EQ(s.cell(14, 11).fg, blue);  // the shadow half block, 01h
  EXPECT_EQ(s.text(14, 11, 1), "▀");
  // Background 9 is PC light blue, ANSI 12. The attribute's top bit thus has to arrive as a bright
  // background and not as blinking.
  EXPECT_EQ(s.cell(2, 2).bg, lightBlue);  // the frame's inside, 9Fh
  leave(t);
}

TEST_F(KavTerminalTest, MovingTheHighlightChangesThePanel) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("Sysop's Corner")) << t.screenText();
  t.sendKeys({"Down"});
  // kav handles the key in its own time, so the test polls until the panel shows the second area's
  // file name before it takes the capture to check.
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(14, 66, 5) == "UTILS"; })) << t.screenText();
  CapturedScreen s = t.capture();
  EXPECT_EQ(s.text(14, 14, 17), "Utilities & Tools");
  EXPECT_EQ(s.cell(5, 18).bg, cyan);
  EXPECT_EQ(s.cell(4, 18).bg, blue);
  leave(t);
}

TEST_F(KavTerminalTest, F1ShowsTheCommandReferenceAndAnyKeyGoesBack) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  // The highlight leaves the first area before F1, so that the check at the end can tell a kept
  // position from one reset to the top.
  t.sendKeys({"Down", "F1"});
  ASSERT_TRUE(t.waitForText("[ Available Commands ]")) << t.screenText();
  EXPECT_TRUE(t.waitForText("[ Press a Key ]"));
  EXPECT_NE(t.screenText().find("Directory Level Commands"), std::string::npos);
  t.sendKeys({"d"});  // closes the reference; it does not ask to delete
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("Available Commands") == std::string::npos; }))
      << t.screenText();
  CapturedScreen s = t.capture();
  EXPECT_EQ(s.cell(5, 18).bg, cyan) << "the highlight stays on the second area";
  EXPECT_EQ(t.screenText().find("Delete This File Area"), std::string::npos);
  leave(t);
}

TEST_F(KavTerminalTest, BackFromTheFileLevelTheAreaLevelIsWhole) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  // Opens the file level for the highlighted area, the first one. That level shows its own command
  // line, so the area level's must be drawn again on the way back.
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0")) << t.screenText();
  EXPECT_TRUE(t.waitForText("Add UnComment Del Edit"));
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  EXPECT_TRUE(t.waitForText("Add     Delete     Edit")) << t.screenText();
  EXPECT_TRUE(t.waitForText("[ Current Directory Information ]"));
  EXPECT_EQ(t.screenText().find("File Listing"), std::string::npos);
  // The area level's letters are its own again.
  t.sendKeys({"a"});
  ASSERT_TRUE(t.waitForText("Insert New File Area (Y/N)?")) << t.screenText();
  t.sendKeys({"n"});
  // An area whose list holds no entry is refused.
  t.sendKeys({"End", "Up", "Up", "f"});
  ASSERT_TRUE(t.waitForText("No files in that area!")) << t.screenText();
  t.sendKeys({"x"});
  // The message has to be gone before leave sends its Escape, which is meant for the area level
  // and not for the message.
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("No files") == std::string::npos; })) << t.screenText();
  leave(t);
}

TEST_F(KavTerminalTest, EscAsksAndNKeepsRunningYEndsWithZeroAndTheScreenAsBefore) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.sendKeys({"n"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("Leave KAV") == std::string::npos; })) << t.screenText();
  // The exit must not come, so a good run spends the full 300 ms here.
  EXPECT_FALSE(t.waitForExit(std::chrono::milliseconds(300)));
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  EXPECT_EQ(t.waitForExit(), 0);
  expectScreenAsBefore(t);
}

TEST_F(KavTerminalTest, TheClockRuns) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  const std::string first = t.capture().text(1, 71, 8);
  // Three seconds give a clock that shows seconds more than one chance to change, even on a slow
  // machine.
  EXPECT_TRUE(t.waitFor([&] { return t.capture().text(1, 71, 8) != first; }, std::chrono::seconds(3)));
  leave(t);
}

TEST_F(KavTerminalTest, WithoutConfigDatTheBannerAndStatusOne) {
  fs::remove(board_ + "/CONFIG.DAT");
  TmuxSession t(kav());
  EXPECT_EQ(t.waitForExit(), 1);
  // The result is dropped on purpose: the checks on the screen below do the failing and print what
  // was shown. The same holds for the other tests that wait for a message after the exit.
  t.waitForText("CONFIG.DAT not found");  // tmux may see the end before the last output
  const std::string screen = t.screenText();
  EXPECT_NE(screen.find("KAV v1.00ß - file area manager for WWIV bulletin boards"), std::string::npos) << screen;
  EXPECT_NE(screen.find("CONFIG.DAT not found"), std::string::npos) << screen;
  expectScreenAsBefore(t);
}

TEST_F(KavTerminalTest, WithoutDirsDatStatusOneSilentlyAndTheScreenAsBefore) {
  fs::remove(board_ + "/DATA/DIRS.DAT");
  TmuxSession t(kav());
  EXPECT_EQ(t.waitForExit(), 1);
  expectScreenAsBefore(t);
  // The line under the marker is empty, so kav gave no message there, unlike the run without
  // CONFIG.DAT.
  EXPECT_EQ(t.screenLines().at(1), "") << t.screenText();
}

// The data directory on drive E:, which has no KAV_DRIVE_E: not a missing
// list, but DOS error 3 and the variable to set, once the terminal is back.
TEST_F(KavTerminalTest, ADataDirectoryOnAnUnmappedDriveNamesTheVariableToSet) {
  {
    // Opening for both reading and writing keeps the rest of the file, where writing alone would
    // empty it. The inner block closes the stream, so the change is written out before kav starts.
    std::fstream config(board_ + "/CONFIG.DAT", std::ios::binary | std::ios::in | std::ios::out);
    config.seekp(204);  // the data directory's field
    // The path has 13 characters; the 14th byte is the literal's NUL, which ends the field
    // whatever the old path left behind it.
    config.write("E:\\WWIV\\DATA\\", 14);
  }
  TmuxSession t(kav());
  EXPECT_EQ(t.waitForExit(), 3);
  t.waitForText("KAV_DRIVE_E");
  expectScreenAsBefore(t);
  // The line is wider than the terminal: read across the break.
  std::string shown;
  for (const std::string& line : t.screenLines()) shown += line;
  EXPECT_NE(shown.find("Runtime error 3: open E:\\WWIV\\DATA\\DIRS.DAT (path not found; Drive E: is not mapped: "
                       "set KAV_DRIVE_E)"),
            std::string::npos)
      << t.screenText();
}

TEST_F(KavTerminalTest, AStrictFailureRestoresTheTerminalThenReportsTheDosNumber) {
  // Root is not held back by file permissions, so the open would succeed and there would be no
  // error to test.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  // Replaces all the permissions with reading by the owner. The open still has to fail, so kav
  // must ask for more than reading. TearDown adds the rights back.
  fs::permissions(board_ + "/DATA/DIRS.DAT", fs::perms::owner_read);
  TmuxSession t(kav());
  EXPECT_EQ(t.waitForExit(), 5);
  t.waitForText("Runtime error 5");
  expectScreenAsBefore(t);
  EXPECT_NE(t.screenText().find("Runtime error 5: open DATA\\DIRS.DAT"), std::string::npos) << t.screenText();
}

TEST_F(KavTerminalTest, AShortKavCfgEndsTheRunWithItsDosNumberAfterTheTerminalIsBack) {
  std::FILE* f = std::fopen((board_ + "/KAV.CFG").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Nine bytes, as fputs writes no NUL. The file is closed before the session starts, so kav finds
  // all of them on disk.
  std::fputs("too short", f);
  std::fclose(f);
  TmuxSession t(kav());
  EXPECT_EQ(t.waitForExit(), 100);
  t.waitForText("Runtime error 100");
  expectScreenAsBefore(t);
  EXPECT_NE(t.screenText().find("Runtime error 100: read KAV.CFG"), std::string::npos) << t.screenText();
}

TEST_F(KavTerminalTest, ATerminalTooSmallIsToldBeforeAnythingIsDrawn) {
  // The width stays at 80, so the 20 rows alone, fewer than the 24 needed, cause the refusal.
  TmuxSession t(kav(20));
  EXPECT_EQ(t.waitForExit(), 1);
  t.waitForText("needs a terminal of at least");
  expectScreenAsBefore(t);
  EXPECT_NE(t.screenText().find("needs a terminal of at least 80 x 24"), std::string::npos) << t.screenText();
}

// A terminal that cannot place the cursor is refused as an unknown one is:
// with words, before anything is drawn, with status 1.
TEST_F(KavTerminalTest, ADumbTerminalOrNoneIsRefusedWithWords) {
  const struct {
    const char* setTerm;
    const char* told;
  } cases[] = {
      {"TERM=dumb; export TERM", "The terminal type 'dumb' (TERM) cannot place the cursor"},
      {"unset TERM", "No terminal type is set (TERM)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setTerm);
    TmuxOptions options = kav();
    // TERM is changed inside the shell because tmux sets it for the programs it starts. The marker
    // is printed first, as in kav().
    options.command = {"sh", "-c", std::string("echo ") + kMarker + "; " + c.setTerm + "; exec \"$0\"", KAV_PATH};
    TmuxSession t(options);
    EXPECT_EQ(t.waitForExit(), 1);
    t.waitForText(c.told);
    expectScreenAsBefore(t);
    EXPECT_NE(t.screenText().find(c.told), std::string::npos) << t.screenText();
  }
}

TEST_F(KavTerminalTest, AnAreaIsAddedFilledInAndDeletedAgain) {
  const std::string original = fileBytes(data_("DIRS.DAT"));
  // Eight records of 141 bytes. The whole file is kept to compare with at the end, once the added
  // area is deleted.
  ASSERT_EQ(original.size(), 8u * 141);
  {
    TmuxSession t(kav());
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    t.sendKeys({"a"});
    ASSERT_TRUE(t.waitForText("Insert New File Area (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    // The editor opens on the new area, after the highlighted first one.
    ASSERT_TRUE(t.waitFor([&] { return t.capture().text(14, 66, 3) == "NEW"; })) << t.screenText();
    EXPECT_NE(t.screenText().find("  1  NEW"), std::string::npos) << t.screenText();
    EXPECT_EQ(t.capture().text(16, 14, 3), "C:\\");
    // Name, file name, path, DSL, age, DAR, max files; PgDn saves.
    for (const char* value : {"Demo Area", "demo", "c:\\files\\demo", "25", "16", "b", "250"}) {
      t.sendText(value);
      t.sendKeys({"Tab"});
    }
    t.sendKeys({"PageDown"});
    // The new name in the list shows that the editor has saved and closed, so leave's Escape goes
    // to the area level.
    ASSERT_TRUE(t.waitForText("  1  Demo Area")) << t.screenText();
    leave(t);
  }
  const std::string list = fileBytes(data_("DIRS.DAT"));
  ASSERT_EQ(list.size(), 9u * 141);
  EXPECT_EQ(list.substr(0, 141), original.substr(0, 141));
  // The new record is number 1, bytes 141 to 281, so the old record 1 now starts at 282.
  EXPECT_EQ(list.substr(2 * 141), original.substr(141)) << "the other areas moved one place down";
  const std::string added = list.substr(141, 141);
  EXPECT_EQ(fieldAt(added, 0, 41), "Demo Area");
  EXPECT_EQ(fieldAt(added, 41, 9), "DEMO");
  // Typed in lower case without a final backslash; kav stores capitals and adds the backslash.
  EXPECT_EQ(fieldAt(added, 50, 81), "C:\\FILES\\DEMO\\");
  EXPECT_EQ(static_cast<unsigned char>(added[131]), 25);
  EXPECT_EQ(static_cast<unsigned char>(added[132]), 16);
  // The letter is stored as a bit, A being the lowest, so b gives 1 << 1 = 2.
  EXPECT_EQ(u16At(added, 133), 0x0002u);
  EXPECT_EQ(u16At(added, 135), 250u);
  EXPECT_EQ(u16At(added, 137), 0u);
  EXPECT_EQ(u16At(added, 139), 0u);
  const std::string header = fileBytes(data_("DEMO.DIR"));
  // A list without files is one record of 146 bytes, the header, whose number at offset 140 counts
  // the files.
  ASSERT_EQ(header.size(), 146u);
  EXPECT_EQ(fieldAt(header, 0, 13), "|MARKER|");
  EXPECT_EQ(fieldAt(header, 72, 9), "01/01/93");
  EXPECT_EQ(u16At(header, 140), 0u) << "no files";
  EXPECT_TRUE(fs::is_regular_file(data_("DEMO.EXT")));
  EXPECT_EQ(fs::file_size(data_("DEMO.EXT")), 0u);
  EXPECT_FALSE(fs::exists(data_("NEW.DIR"))) << "renamed with the area";
  EXPECT_FALSE(fs::exists(data_("NEW.EXT")));

  {
    // A second run reads the area from disk, so the deletion does not rest on anything the first
    // run held in memory.
    TmuxSession t(kav());
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    t.sendKeys({"Down"});
    // d acts on the highlighted area, so the panel must show DEMO first; otherwise the wrong area
    // could be deleted.
    ASSERT_TRUE(t.waitFor([&] { return t.capture().text(14, 66, 4) == "DEMO"; })) << t.screenText();
    t.sendKeys({"d"});
    ASSERT_TRUE(t.waitForText("Delete This File Area (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    ASSERT_TRUE(t.waitForText("  1  Utilities & Tools")) << t.screenText();
    leave(t);
  }
  // Equal byte for byte, so the list is also back to its old length of 8 x 141 = 1128 bytes.
  EXPECT_EQ(fileBytes(data_("DIRS.DAT")), original);
  EXPECT_FALSE(fs::exists(data_("DEMO.DIR")));
  EXPECT_FALSE(fs::exists(data_("DEMO.EXT")));
}

}  // namespace
}  // namespace kav::e2e
