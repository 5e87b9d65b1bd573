// The file level's i on a real terminal (tmux) on the demo board: two new
// files in Sysop's Corner's directory, one with a FILE_ID.DIZ of two lines,
// one whose name has no 8.3 form -- the summary, the list with the new
// entry, and the list and description file read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/support/demo_board_terminal.h"
#include "e2e/support/tmux_session.h"
#include "tools/zip_writer.h"

namespace kav::e2e {
namespace {

constexpr std::size_t kRecord = 146;

class ImportTerminalTest : public DemoBoardTerminalTest {};

TEST_F(ImportTerminalTest, TheFileLevelsIImportsTheNewFilesWithTheirDescriptions) {
  const std::string directory = board() + "/C/FILES/SYSOP/";
  std::ofstream(directory + "newtool.zip", std::ios::binary)
      << tools::makeZip({{"TOOL.EXE", std::string(500, 't')}, {"FILE_ID.DIZ", "Tool of the day\r\nby the sysop\r\n"}});
  std::ofstream(directory + "a-long-name.zip", std::ios::binary) << "x";
  const std::string listPath = board() + "/DATA/SYSOP.DIR";
  const std::string before = fileBytes(listPath);

  TmuxSession t(kavOnBoard());
  enterSysopsCorner(t);

  t.sendKeys({"i"});
  ASSERT_TRUE(t.waitForText("1 file imported, 1 skipped. First skipped: a-long-name.zip")) << t.screenText();
  // The summary's rows wait for a key each.
  for (int row = 0; row < 3 && t.screenText().find("5 Records") == std::string::npos; ++row) {
    t.sendKeys({"Enter"});
    t.waitForText("5 Records", std::chrono::seconds(2));
  }
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 5 Records ]")) << t.screenText();
  t.sendKeys({"End"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(8, 4, 36) == "    5 NEWTOOL .ZIP   Tool of the day"; }))
      << t.screenText();
  EXPECT_NE(t.screenText().find("Yes"), std::string::npos) << t.screenText();  // the panel's Ext Desc

  leaveFromTheFileLevel(t);

  const std::string list = fileBytes(listPath);
  ASSERT_EQ(list.size(), before.size() + kRecord);
  EXPECT_EQ(list.substr(kRecord, 4 * kRecord), before.substr(kRecord, 4 * kRecord));
  const std::string added = list.substr(5 * kRecord, kRecord);
  EXPECT_EQ(added.substr(0, 13), std::string("NEWTOOL .ZIP\0", 13));
  EXPECT_EQ(added.substr(13, 16), std::string("Tool of the day\0", 16));
  EXPECT_EQ(static_cast<std::uint8_t>(added[135]), 0x80);  // bit 15 of the mask
  const std::string ext = fileBytes(board() + "/DATA/SYSOP.EXT");
  const std::string text = "Tool of the day\r\nby the sysop";
  EXPECT_EQ(ext.substr(ext.size() - 15 - text.size()),
            std::string("NEWTOOL .ZIP\0", 13) + char(text.size()) + '\0' + text);
  EXPECT_TRUE(std::filesystem::exists(directory + "a-long-name.zip"));
}

}  // namespace
}  // namespace kav::e2e
