// A board for the archive and scan commands at the file level: one area
// "Uploads" whose files lie in c:\files\ (host: <drive C>/FILES), the
// archiver and scanner adapters in C:\UTIL, a headless screen with the
// frame, and ClamAV on a signature database of the test's own.
//
//   class MyTest : public test::ArchiveBoard {};
//   TEST_F(MyTest, X) {
//     makeZip("DEMO.ZIP", "a comment");
//     start();                        // KAV.CFG (defaults), screen, frame
//     pressAfterRun(platform::key::enter);      // the key after the program's run
//     peekIntoArchive("DEMO.ZIP");
//     EXPECT_EQ(beforeKey(0).text(3, 24, 33), "[ Contents of C:\\FILES\\DEMO.ZIP ]");
//   }
//
// The spy (program_spy.cpp) can stand in for any program of C:\UTIL.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "data/area_number.h"
#include "external/archive_files.h"
#include "frame/screen_fixture.h"
#include "settings/settings.h"
#include "support/board_bytes.h"

namespace kav::test {

class ArchiveBoard : public testing::ScreenFixture {
 protected:
  // The board's one area, "Uploads".
  static constexpr data::AreaNumber kUploads = data::AreaNumber::fromIndex(0);

  void SetUp() override {
    ScreenFixture::SetUp();
    namespace fs = std::filesystem;
    useAreaPath("c:\\files\\");

    files = driveC + "/FILES";
    fs::create_directories(files);
    fs::create_directories(driveC + "/UTIL");
    for (const auto& adapter : fs::directory_iterator(KAV_ADAPTER_DIR))
      fs::copy_file(adapter.path(), driveC + "/UTIL/" + adapter.path().filename().string());
    source = root + "/src";
    fs::create_directories(source);
    std::ofstream(source + "/A.TXT") << "alpha\n";
    std::ofstream(source + "/B.TXT") << "bravo\n";
    std::ofstream(source + "/EICAR.COM") << eicar();
    std::ofstream(root + "/test.ndb") << eicarSignatureDatabase();
    setEnv("KAV_SCAN_DATABASE", root + "/test.ndb");
    spyLog = root + "/spy.log";
    setEnv("KAV_SPY_LOG", spyLog);
  }
  // The one area's files in `dosPath` ("" : the board's main directory).
  void useAreaPath(const std::string& dosPath) {
    writeAreaRecords({testing::textsOnlyAreaBytes("Uploads", "UP", dosPath)});
  }

  // KAV.CFG with `settings`, then the screen and the frame on 25 rows.
  void start(const settings::Settings& settings = settings::defaultSettings()) {
    IoFailure failure;
    ASSERT_TRUE(settings::writeSettingsFile(settings, failure)) << failure.what;
    startScreen(25);
  }

  // A key the operator presses once the program in the frame has ended:
  // until then time passes with no key (the program gets none).
  void pressAfterRun(platform::KeyCode k) {
    feedIdle(kRunBudgetMs);
    feed(k);
  }

  // Archives in the area's directory, of members of `source`.
  void makeZip(const std::string& name, const std::string& comment = {},
               std::vector<std::string> members = {"A.TXT", "B.TXT"}) {
    std::vector<std::string> arguments = {"-q", files + "/" + name};
    arguments.insert(arguments.end(), members.begin(), members.end());
    makeWithTool(source, "/usr/bin/zip", arguments);
    if (comment.empty()) return;
    std::ofstream(root + "/comment") << comment;
    makeWithTool(source, "/usr/bin/zip", {"-q", "-z", files + "/" + name}, root + "/comment");
  }
  // arj reads a pattern in the name it makes: made under a plain name,
  // then renamed.
  void makeArj(const std::string& name, std::vector<std::string> members = {"A.TXT", "B.TXT"}) {
    std::vector<std::string> arguments = {"a", files + "/MADE.ARJ"};
    arguments.insert(arguments.end(), members.begin(), members.end());
    makeWithTool(source, "/usr/bin/arj", arguments);
    std::filesystem::rename(files + "/MADE.ARJ", files + "/" + name);
  }
  void makeLzh(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members = {
                                            {"A.TXT", "alpha\n"}, {"B.TXT", "bravo\n"}}) {
    writeBytes("../FILES/" + name, lzhArchive(members));
  }
  std::string archiveBytes(const std::string& name) { return readBytes("../FILES/" + name); }

  // The spy as C:\UTIL\<dosName>, in place of the adapter of that name.
  void installSpy(const std::string& dosName) {
    namespace fs = std::filesystem;
    fs::copy_file(KAV_PROGRAM_SPY, driveC + "/UTIL/" + dosName, fs::copy_options::overwrite_existing);
  }
  std::string spyCalls() {
    std::ifstream in(spyLog);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool workDirectoryThere() { return std::filesystem::exists(board + "/98127391.981"); }

  // The rows of a screen shot between the frame's lines, as one text.
  static Text frameOutput(const testing::ScreenShot& shot) {
    Text out;
    for (int row = 4; row <= 22; ++row) out += shot.text(row, 1, 80) + "\n";
    return out;
  }

  // About as long in real time, when the program is silent all along.
  static constexpr int kRunBudgetMs = 60000;
  std::string files;   // host directory of the area's files
  std::string source;  // what goes into the archives
  std::string spyLog;
};

}  // namespace kav::test
