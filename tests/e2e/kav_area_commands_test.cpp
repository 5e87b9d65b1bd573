// kav on a real terminal (tmux) on the demo board: an area added, its
// fields filled in, found in DIRS.DAT and the data directory afterwards,
// and deleted again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/support/tmux_session.h"
#include "tools/demo_board.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so the test asserts a size before it cuts
// records out of the result.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of a record's field: up to its NUL.
std::string fieldAt(const std::string& record, std::size_t offset, std::size_t size) {
  // The offset must lie within the record, or substr throws. A field with no NUL comes back at its
  // full size, since find then gives npos.
  const std::string field = record.substr(offset, size);
  return field.substr(0, field.find('\0'));
}

// Low byte first. Each byte goes through unsigned char so that one above 127 isn't sign-extended:
// FA 00 gives 250.
unsigned u16At(const std::string& record, std::size_t offset) {
  return static_cast<unsigned char>(record[offset]) | static_cast<unsigned>(static_cast<unsigned char>(record[offset + 1])) << 8;
}

class KavAreaCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the path is built in a writable string and holds the
    // real directory name only after the call.
    std::string pattern = (fs::temp_directory_path() / "kav-e2e.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    board_ = dir_ + "/board";
    std::string problem;
    ASSERT_TRUE(tools::writeDemoBoard(board_, problem)) << problem;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Each call starts kav on the same board directory, so a second session sees what the first one
  // saved.
  TmuxOptions kav() {
    return {.command = {KAV_PATH},
            .environment = {{"KAV_DRIVE_C", board_ + "/C"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
            .workDir = board_};
  }
  // Esc, and Y once the question shows; kav then ends with status 0.
  static void leave(TmuxSession& t) {
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    // Waiting for the exit also means that kav has finished with the board's files before the test
    // reads them.
    EXPECT_EQ(t.waitForExit(), 0);
  }
  std::string data(const std::string& name) const { return board_ + "/DATA/" + name; }

  std::string dir_;
  std::string board_;
};

// Two sessions share one board: the first adds the area and the second deletes it, with the files
// compared after each has ended.
TEST_F(KavAreaCommandsTest, AnAreaIsAddedFilledInAndDeletedAgain) {
  const std::string original = fileBytes(data("DIRS.DAT"));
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
    t.sendText("Demo Area");
    t.sendKeys({"Tab"});
    t.sendText("demo");
    t.sendKeys({"Tab"});
    t.sendText("c:\\files\\demo");
    t.sendKeys({"Tab"});
    t.sendText("25");
    t.sendKeys({"Tab"});
    t.sendText("16");
    t.sendKeys({"Tab"});
    // The letter becomes a bit in a 16-bit mask: b is stored as 0x0002.
    t.sendText("b");
    t.sendKeys({"Tab"});
    t.sendText("250");
    t.sendKeys({"PageDown"});
    ASSERT_TRUE(t.waitForText("  1  Demo Area")) << t.screenText();
    leave(t);
  }
  const std::string list = fileBytes(data("DIRS.DAT"));
  ASSERT_EQ(list.size(), 9u * 141);
  EXPECT_EQ(list.substr(0, 141), original.substr(0, 141));
  // The new record sits at index 1, bytes 141 to 281, so the old record 1 now starts at 282.
  EXPECT_EQ(list.substr(2 * 141), original.substr(141)) << "the other areas moved one place down";
  const std::string added = list.substr(141, 141);
  EXPECT_EQ(fieldAt(added, 0, 41), "Demo Area");
  EXPECT_EQ(fieldAt(added, 41, 9), "DEMO");
  EXPECT_EQ(fieldAt(added, 50, 81), "C:\\FILES\\DEMO\\");
  EXPECT_EQ(static_cast<unsigned char>(added[131]), 25);
  EXPECT_EQ(static_cast<unsigned char>(added[132]), 16);
  EXPECT_EQ(u16At(added, 133), 0x0002u);
  EXPECT_EQ(u16At(added, 135), 250u);
  EXPECT_EQ(u16At(added, 137), 0u);
  EXPECT_EQ(u16At(added, 139), 0u);
  const std::string header = fileBytes(data("DEMO.DIR"));
  ASSERT_EQ(header.size(), 146u);
  EXPECT_EQ(fieldAt(header, 0, 13), "|MARKER|");
  EXPECT_EQ(fieldAt(header, 72, 9), "01/01/93");
  EXPECT_EQ(u16At(header, 140), 0u) << "no files";
  EXPECT_TRUE(fs::is_regular_file(data("DEMO.EXT")));
  EXPECT_EQ(fs::file_size(data("DEMO.EXT")), 0u);
  EXPECT_FALSE(fs::exists(data("NEW.DIR"))) << "renamed with the area";
  EXPECT_FALSE(fs::exists(data("NEW.EXT")));

  {
    TmuxSession t(kav());
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    t.sendKeys({"Down"});
    // The highlight must have reached the new area before d is sent, as d acts on the highlighted
    // one.
    ASSERT_TRUE(t.waitFor([&] { return t.capture().text(14, 66, 4) == "DEMO"; })) << t.screenText();
    t.sendKeys({"d"});
    ASSERT_TRUE(t.waitForText("Delete This File Area (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    // The area that followed the deleted one is back at number 1, which shows that the list has
    // closed up.
    ASSERT_TRUE(t.waitForText("  1  Utilities & Tools")) << t.screenText();
    leave(t);
  }
  EXPECT_EQ(fileBytes(data("DIRS.DAT")), original);
  EXPECT_FALSE(fs::exists(data("DEMO.DIR")));
  EXPECT_FALSE(fs::exists(data("DEMO.EXT")));
}

}  // namespace
}  // namespace kav::e2e
