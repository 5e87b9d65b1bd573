// The file level's i on the headless screen: the summary it ends with, the
// title's new count and the new entry's line.
#include <gtest/gtest.h>

#include "file_level_board.h"
#include "tools/zip_writer.h"

namespace kav::files {
namespace {

class ImportKeyTest : public FileLevelBoard {};

TEST_F(ImportKeyTest, ImportsTheNewFilesAndTellsWhatItDid) {
  writeNumberedList("UP", 1);
  writeBytes("../FILES/UP/tool.zip", tools::makeZip({{"FILE_ID.DIZ", "Tool of the day\r\nby the sysop"}}));
  writeBytes("../FILES/UP/readme.1st", "not an archive");
  feed({platform::keyFor('i'), platform::key::enter, platform::key::esc});
  enterArea(1);

  EXPECT_EQ(messageTitle(1), "Import");
  EXPECT_EQ(messageText(1), "2 files imported.");
  EXPECT_NE(titleLine(2).find("[ File Listing: Uploads #0, 3 Records ]"), std::string::npos) << titleLine(2);
  EXPECT_EQ(listRow(2, 2), "    2 README  .1ST");  // no description
  EXPECT_EQ(listRow(2, 3), "    3 TOOL    .ZIP   Tool of the day");
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE1   .ZIP", "README  .1ST", "TOOL    .ZIP"}));
}

}  // namespace
}  // namespace kav::files
