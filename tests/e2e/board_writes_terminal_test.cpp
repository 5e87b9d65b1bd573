// kav on a real terminal (tmux) while a second process -- the board's
// software, as far as kav can tell -- writes the list it shows: an upload
// inserted at the top before d and before the record editor's save, a
// download counted before z.  kav's change lands on the entry the operator
// chose, the board's change stays, and only the named file leaves the disk.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e/support/demo_board_terminal.h"
#include "e2e/support/tmux_session.h"
#include "support/board_writer.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;
using testing::BoardChange;

constexpr std::size_t kRecord = 146;
constexpr int lightGrey = 7;
const std::string kChosen = "WWIV422 .ZIP";

std::string nameOf(const std::string& record) { return record.substr(0, 12); }

std::uint32_t uAt(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
  return v;
}

class BoardWritesTerminalTest : public DemoBoardTerminalTest {
 protected:
  std::string listPath() const { return board() + "/DATA/SYSOP.DIR"; }
  std::string areaFile(const std::string& name) const { return board() + "/C/FILES/SYSOP/" + name; }

  std::vector<std::string> entries() const {
    const std::string bytes = fileBytes(listPath());
    std::vector<std::string> out;
    for (std::size_t at = kRecord; at + kRecord <= bytes.size(); at += kRecord)
      out.push_back(bytes.substr(at, kRecord));
    return out;
  }

  std::string entryNamed(const std::string& name) const {
    for (const std::string& e : entries())
      if (nameOf(e) == name) return e;
    return {};
  }

  // The board's software writes the list from a process of its own.
  void boardWrites(BoardChange change) const {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      testing::boardWrites(listPath(), change, kChosen);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // The first area's list with entry 2, WWIV422.ZIP, highlighted.
  static void onTheChosenEntry(TmuxSession& t) {
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    t.sendKeys({"f"});
    ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
    t.sendKeys({"Down"});
    ASSERT_TRUE(t.waitFor([&] { return t.capture().text(14, 14, 11) == "WWIV422.ZIP"; })) << t.screenText();
  }

  static void leave(TmuxSession& t) {
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    EXPECT_EQ(t.waitForExit(), 0);
  }

  // Every entry but the chosen one is as the board first wrote it.
  void expectTheOthersAsTheyWere() const {
    for (const std::string& e : before_) {
      if (nameOf(e) != kChosen) {
        EXPECT_EQ(entryNamed(nameOf(e)), e) << nameOf(e) << " changed";
      }
    }
  }

  std::string chosenAsBefore() const {
    for (const std::string& e : before_)
      if (nameOf(e) == kChosen) return e;
    return {};
  }

  // The entries as the board first wrote them.
  void SetUp() override {
    DemoBoardTerminalTest::SetUp();
    for (const std::string& e : entries()) before_.push_back(e);
  }
  std::vector<std::string> before_;
};

TEST_F(BoardWritesTerminalTest, DeleteAfterAnUploadAtTheTopRemovesTheChosenEntryAndOnlyItsFile) {
  TmuxSession t(kavOnBoard());
  onTheChosenEntry(t);
  boardWrites(BoardChange::insertAtTop);

  t.sendKeys({"d"});
  ASSERT_TRUE(t.waitForText("Remove This File?")) << t.screenText();
  t.sendKeys({"y"});
  // The question names the file that goes.
  ASSERT_TRUE(t.waitForText("Delete WWIV422.ZIP in DOS too (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
  leave(t);

  EXPECT_EQ(entryNamed(kChosen), "");
  EXPECT_NE(entryNamed(testing::kBoardUpload), "") << "the board's upload was lost";
  expectTheOthersAsTheyWere();
  EXPECT_FALSE(fs::exists(areaFile("WWIV422.ZIP")));
  EXPECT_TRUE(fs::exists(areaFile("KAV.ZIP"))) << "the entry now at the chosen number lost its file";
}

TEST_F(BoardWritesTerminalTest, TheRecordEditorSavesIntoTheChosenEntryAfterAnUploadAtTheTop) {
  TmuxSession t(kavOnBoard());
  onTheChosenEntry(t);
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(14, 14).bg != lightGrey; })) << t.screenText();
  boardWrites(BoardChange::insertAtTop);
  t.sendText("wwiv424.zip");
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(14, 14, 11) == "WWIV424.ZIP"; })) << t.screenText();
  t.sendKeys({"PageDown"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(14, 14).bg == lightGrey; })) << t.screenText();
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 5 Records ]")) << t.screenText();
  leave(t);

  EXPECT_EQ(entryNamed(kChosen), "");
  const std::string chosen = chosenAsBefore();
  const std::string saved = entryNamed("WWIV424 .ZIP");
  ASSERT_NE(saved, "");
  EXPECT_EQ(saved.substr(13), chosen.substr(13)) << "the saved record is not the chosen entry's";
  EXPECT_NE(entryNamed(testing::kBoardUpload), "") << "the board's upload was lost";
  EXPECT_EQ(entries().size(), before_.size() + 1);
  expectTheOthersAsTheyWere();
  EXPECT_TRUE(fs::exists(areaFile("WWIV424.ZIP")));
}

TEST_F(BoardWritesTerminalTest, SizeUpdateKeepsTheDownloadTheBoardCounted) {
  const std::string chosen = chosenAsBefore();
  ASSERT_NE(chosen, "");
  TmuxSession t(kavOnBoard());
  onTheChosenEntry(t);
  boardWrites(BoardChange::raiseDownloads);

  t.sendKeys({"z"});
  const std::uint64_t length = fs::file_size(areaFile("WWIV422.ZIP"));
  ASSERT_TRUE(t.waitFor([&] {
    const std::string e = entryNamed(kChosen);
    return !e.empty() && uAt(e, 140, 4) == length;
  })) << t.screenText();
  leave(t);

  const std::string now = entryNamed(kChosen);
  ASSERT_NE(now, "");
  EXPECT_EQ(uAt(now, 128, 2), uAt(chosen, 128, 2) + 1) << "the board's download went";
  EXPECT_EQ(uAt(now, 140, 4), length);
  expectTheOthersAsTheyWere();
}

}  // namespace
}  // namespace kav::e2e
