// Names from the disk and texts from the board's files reach a report, a
// message or the listing as text: an escape sequence in a file name cannot
// retitle or clear the operator's terminal, and a line break in one cannot
// split a report into a forged line.
#include <gtest/gtest.h>

#include "support/maintenance_board.h"
#include "support/program_run.h"

namespace kav {
namespace {

const std::string kHostile = "X\x1b]0;PWNED\a\x1b[2J.ZIP";
const std::string kHostileShown = "X\\x1B]0;PWNED\\x07\\x1B[2J.ZIP";

class ControlBytesTest : public testing::MaintenanceBoardFixture {
 protected:
  void SetUp() override {
    MaintenanceBoardFixture::SetUp();
    writeBytes("../files/up/" + kHostile, "hostile");
    writeBytes("../files/up/a\nForged line.zip", "split");
    // An area's name and an entry's description from the board's files.
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"},
               {"Spiele\x1b[31m", "GAMES", "C:\\FILES\\GAMES\\"},
               {"CD-ROM", "CDROM", "D:\\GAMES\\"},
               {"Old", "OLD", "C:\\FILES\\OLD\\"}});
    writeList("OLD", {entry("Y.ZIP", "Long\rgone\x1b[2J")});
  }

  testing::ProgramRun kav(const std::vector<std::string>& arguments, const std::string& locale = "C.UTF-8") {
    return testing::runProgram(
        KAV_PATH, board,
        {.environment = {{"KAV_DRIVE_C", driveC}, {"LANG", locale}, {"LC_ALL", ""}}, .arguments = arguments});
  }
};

// The control bytes other than the line break (and the CR of a listing's
// CR LF) a text holds.
std::string controlBytesIn(const std::string& text) {
  std::string found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool lineEnd = b == '\n' || (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
    if ((b < 0x20 || b == 0x7F) && !lineEnd) found += text[i];
  }
  return found;
}

TEST_F(ControlBytesTest, EveryTextReportShowsControlBytesEscaped) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> shown;  // what the report must say
  } cases[] = {
      {{"check"}, {"file '" + kHostileShown + "'", "file 'a\\x0AForged line.zip'", "Spiele\\x1B[31m #1"}},
      {{"import", "--area", "0", "--dry-run"}, {"Skipped " + kHostileShown + ":", "Skipped a\\x0AForged line.zip:"}},
      {{"import", "--area", "0"}, {"Skipped " + kHostileShown + ":"}},
      {{"list"}, {"Long\\x0Dgone\\x1B[2J", "Spiele\\x1B[31m (area 1)"}},
      {{"list", "--charset", "cp437"}, {"Long\\x0Dgone\\x1B[2J"}},
      {{"purge", "--dry-run"}, {"Spiele\\x1B[31m #1"}},
      {{"sort", "--dry-run"}, {}},
      {{"sizes", "--dry-run"}, {"Spiele\\x1B[31m #1"}},
      {{"check", "--area", "Spiele\x1b[31m"}, {"Spiele\\x1B[31m #1"}},
      {{"check", "--area", "\x1b[2J"}, {"'\\x1B[2J'"}},
  };
  for (const auto& c : cases) {
    for (const char* locale : {"C.UTF-8", "C"}) {
      const testing::ProgramRun run = kav(c.arguments, locale);
      const std::string said = run.standardOutput + run.standardError;
      EXPECT_EQ(controlBytesIn(said), "") << c.arguments[0] << " " << locale << ":\n" << said;
      for (const std::string& shown : c.shown)
        EXPECT_NE(said.find(shown), std::string::npos) << c.arguments[0] << " " << locale << ": " << shown << "\n"
                                                       << said;
    }
  }
}

TEST_F(ControlBytesTest, JsonAndCsvKeepTheBytesInTheirOwnQuoting) {
  const testing::ProgramRun json = kav({"check", "--json"});
  EXPECT_NE(json.standardOutput.find("X\\u001b]0;PWNED\\u0007\\u001b[2J.ZIP"), std::string::npos)
      << json.standardOutput;
  const testing::ProgramRun csv = kav({"list", "--format", "csv", "--area", "3"});
  EXPECT_NE(csv.standardOutput.find(",\"Long\rgone\x1b[2J\","), std::string::npos)
      << "a CSV field is quoted, not changed";
}

}  // namespace
}  // namespace kav
