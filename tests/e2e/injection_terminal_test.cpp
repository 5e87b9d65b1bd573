// No text of a board file can become a command.  kav runs, in a real
// terminal, on a board whose file names (in a list), area paths (in
// DIRS.DAT) and command templates (in KAV.CFG) are full of shell syntax and
// path tricks, and the operator gives every command that starts an outside
// program: p, c and v, the credit program of d, the shell.  Every program is
// a stand-in that records how it was called; so are the commands a shell
// would run were it ever handed that text (TOUCH, ID, SH first on PATH), and
// the template's own commands would leave canary files.  Afterwards the
// record holds exactly the intended programs, each with the hostile text as
// plain arguments -- the file's path always one argument -- and no canary
// exists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/area_record.h"
#include "data/bbs_config.h"
#include "data/file_record.h"
#include "e2e/support/tmux_session.h"
#include "settings/settings.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;
using Call = std::vector<std::string>;  // the program's name, then its arguments

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void installRecorder(const fs::path& path) {
  fs::create_directories(path.parent_path());
  fs::copy_file(KAV_ARGV_RECORDER, path, fs::copy_options::overwrite_existing);
  fs::permissions(path, fs::perms::owner_all);
}

std::string areaBytes(const std::string& name, const std::string& fileName, const std::string& path) {
  data::AreaRecord area;
  data::setFieldText(area.name, name);
  data::setFieldText(area.fileName, fileName);
  data::setFieldText(area.path, path);
  area.dsl = 10;
  area.maxFiles = 499;
  std::array<char, data::kAreaRecordSize> bytes;
  data::encodeAreaRecord(area, bytes);
  return std::string(bytes.data(), bytes.size());
}

struct Listed {
  std::string name;  // as the list stores it, and the file's name on disk
  std::uint16_t ownerSystem = 1;
};

// A list of `files`; the first is this system's upload of user 5, 123456
// bytes, whose credit d can take back.
std::string listBytes(const std::vector<Listed>& files) {
  auto bytes = [](const data::FileRecord& r) {
    std::array<char, data::kFileRecordSize> b;
    data::encodeFileRecord(r, b);
    return std::string(b.data(), b.size());
  };
  data::FileRecord header = data::newAreaListHeader();
  header.size = static_cast<std::int32_t>(files.size());
  std::string out = bytes(header);
  for (const Listed& f : files) {
    data::FileRecord e;
    data::setFieldText(e.fileName, f.name);
    data::setFieldText(e.description, "A hostile name");
    data::setFieldText(e.date, "03/04/95");
    e.ownerSystem = f.ownerSystem;
    e.ownerUser = 5;
    e.size = 123456;
    out += bytes(e);
  }
  return out;
}

std::string unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Shell syntax that would make a shell run commands or leave files k1 to k7.
const std::string kListTemplate = "%1 -Ve %3 ;touch k1;$(touch k2)`touch k3`|sh>k4&&touch k5";
const std::string kCommentTemplate = "%1 -Z %3 & touch k6 || id>k7";
const std::vector<std::string> kListWords = {";touch", "k1;$(touch", "k2)`touch", "k3`|sh>k4&&touch", "k5"};
const std::vector<std::string> kCommentWords = {"&", "touch", "k6", "||", "id>k7"};
const std::vector<std::string> kScanOptions = {"/REPORT", "KAV.LOG", "/NOPAUSE"};
const char* const kWorkDirectory = "98127391.981";

// Names stored in the list (the blanks of a list name are never part of
// the file's name, so these are written without).
const std::vector<Listed> kHostileNames = {{"$(ID).ZIP", 0}, {"`ID`;SH.ZIP"}, {"-RF*.ZIP"}, {"A|SH&>C.TXT"}};
// An area whose directory is all shell syntax and blanks (the area's
// directory is upper case, as kav forms it).
const std::string kHostileDirectory = "FILES/X;ID $(ID) `ID` |SH &X >K8";

class InjectionTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kav-injection-e2e.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    c_ = root_ + "/C";
    main_ = c_ + "/WWIV";
    log_ = root_ + "/argv.log";

    std::string config(data::kConfigRecordSize, '\0');
    config.replace(data::kConfigDataDirOffset, 4, "DATA");
    writeFile(main_ + "/CONFIG.DAT", config);

    settings::Settings settings = settings::defaultSettings();
    settings.archiveTypes[0].listCommand = kListTemplate;
    settings.archiveTypes[0].commentCommand = kCommentTemplate;
    const settings::SettingsRecord cfg = encodeSettings(settings);
    writeFile(main_ + "/KAV.CFG", std::string(cfg.begin(), cfg.end()));

    writeFile(main_ + "/DATA/DIRS.DAT", areaBytes("Names", "NAMES", "C:\\FILES\\NAMES\\") +
                                            areaBytes("Paths", "PATHS", "C:\\" + dosPath(kHostileDirectory) + "\\") +
                                            areaBytes("Quote", "QUOTE", "C:\\FILES\\Q\"Q\\") +
                                            areaBytes("Percent", "PERCENT", "C:\\FILES\\P%1\\"));
    writeFile(main_ + "/DATA/NAMES.DIR", listBytes(kHostileNames));
    for (const Listed& f : kHostileNames) writeFile(c_ + "/FILES/NAMES/" + f.name, "PK");
    for (const auto& [list, directory] : std::vector<std::pair<std::string, std::string>>{
             {"PATHS", kHostileDirectory}, {"QUOTE", "FILES/Q\"Q"}, {"PERCENT", "FILES/P%1"}}) {
      writeFile(main_ + "/DATA/" + list + ".DIR", listBytes({{"X.ZIP"}}));
      writeFile(c_ + "/" + directory + "/X.ZIP", "PK");
    }

    for (const char* program : {"PKZIP.EXE", "PKUNZIP.EXE", "SCAN.EXE"}) installRecorder(c_ + "/UTIL/" + program);
    installRecorder(main_ + "/UTS.EXE");
    for (const char* command : {"TOUCH", "ID", "SH", "COMMAND.COM"}) installRecorder(root_ + "/bin/" + command);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  static std::string dosPath(std::string path) {
    for (char& ch : path)
      if (ch == '/') ch = '\\';
    return path;
  }

  TmuxOptions kav() const {
    return {.command = {KAV_PATH},
            .columns = 80,
            .rows = 25,
            .environment = {{"KAV_DRIVE_C", c_},
                            {"LANG", "C.UTF-8"},
                            {"LC_ALL", ""},
                            {"COMSPEC", root_ + "/bin/COMMAND.COM"},
                            {"PATH", root_ + "/bin:/usr/bin:/bin"},
                            {"KAV_ARGV_LOG", log_}},
            .workDir = main_};
  }

  std::vector<Call> calls() const {
    std::vector<Call> out;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      Call call;
      std::string word;
      std::istringstream words(line);
      while (std::getline(words, word, ' ')) call.push_back(unhex(word));
      out.push_back(call);
    }
    return out;
  }

  // A command that runs programs in the output frame, and the key that
  // closes what it shows.
  void run(TmuxSession& t, const std::string& key, const std::string& shown) {
    const std::size_t before = calls().size();
    t.sendKeys({key});
    ASSERT_TRUE(t.waitForText(shown)) << key << "\n" << t.screenText();
    EXPECT_GT(calls().size(), before) << key << ": no program ran";
    t.sendKeys({"x"});
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find(shown) == std::string::npos; })) << t.screenText();
  }
  void peekUncommentScan(TmuxSession& t) {
    run(t, "p", "[ Press a key ]");
    run(t, "c", "[ Press a key ]");
    run(t, "v", "No Virus Found.");
  }
  // A refusal: the error, and no program.
  void refused(TmuxSession& t, const std::string& key, const std::string& path) {
    const std::size_t before = calls().size();
    t.sendKeys({key});
    ASSERT_TRUE(t.waitForText(path + " can't be passed to an outside program!")) << key << "\n" << t.screenText();
    t.sendKeys({"x"});
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Error! ]") == std::string::npos; }));
    EXPECT_EQ(calls().size(), before) << key;
  }
  void enter(TmuxSession& t, const std::string& title) {
    t.sendKeys({"f"});
    ASSERT_TRUE(t.waitForText(title)) << t.screenText();
  }
  void leave(TmuxSession& t) {
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ File Listing") == std::string::npos; }));
    t.sendKeys({"Down"});
  }

  // What p, c and v start for the archive at host path `file`.
  static std::vector<Call> archiveCalls(const std::string& file) {
    std::vector<Call> out;
    Call list = {"PKZIP.EXE", "-Ve", file};
    list.insert(list.end(), kListWords.begin(), kListWords.end());
    Call comment = {"PKZIP.EXE", "-Z", file};
    comment.insert(comment.end(), kCommentWords.begin(), kCommentWords.end());
    Call scan = {"SCAN.EXE", kWorkDirectory};
    scan.insert(scan.end(), kScanOptions.begin(), kScanOptions.end());
    return {list, comment, {"PKUNZIP.EXE", file, kWorkDirectory}, scan};
  }

  std::string root_, c_, main_, log_;
};

TEST_F(InjectionTerminalTest, HostileNamesPathsAndTemplatesStartOnlyTheIntendedPrograms) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();

  // The hostile names: p, c and v on each archive, v on the text file.
  enter(t, "[ File Listing: Names #0, 4 Records ]");
  for (int i = 0; i < 3; ++i) {
    peekUncommentScan(t);
    t.sendKeys({"Down"});
  }
  run(t, "v", "No Virus Found.");
  // d on the first entry, this system's upload: the credit program.
  t.sendKeys({"Home", "d"});
  ASSERT_TRUE(t.waitForText("Remove This File?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("in DOS too (Y/N)?")) << t.screenText();
  t.sendKeys({"n"});
  ASSERT_TRUE(t.waitForText("Remove credit too (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("3 Records ]")) << t.screenText();
  leave(t);

  // The hostile directory, as one argument.
  enter(t, "[ File Listing: Paths #1, 1 Records ]");
  peekUncommentScan(t);
  leave(t);

  // Directories that no command line can carry unchanged are refused.
  enter(t, "[ File Listing: Quote #2, 1 Records ]");
  for (const char* key : {"p", "c", "v"}) refused(t, key, "C:\\FILES\\Q\"Q\\X.ZIP");
  leave(t);
  enter(t, "[ File Listing: Percent #3, 1 Records ]");
  for (const char* key : {"p", "c", "v"}) refused(t, key, "C:\\FILES\\P%1\\X.ZIP");

  // The shell, from the file level.
  const std::size_t before = calls().size();
  t.sendKeys({"M-s"});
  ASSERT_TRUE(t.waitFor([&] { return calls().size() > before; })) << t.screenText();
  ASSERT_TRUE(t.waitForText("[ File Listing: Percent #3, 1 Records ]")) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  EXPECT_EQ(t.waitForExit(), 0);

  std::vector<Call> expected;
  for (int i = 0; i < 3; ++i) {
    for (const Call& call : archiveCalls(c_ + "/FILES/NAMES/" + kHostileNames[i].name)) expected.push_back(call);
  }
  Call scanText = {"SCAN.EXE", c_ + "/FILES/NAMES/" + kHostileNames[3].name};
  scanText.insert(scanText.end(), kScanOptions.begin(), kScanOptions.end());
  expected.push_back(scanText);
  // c took the archive's size on disk (a few bytes: no kilobyte of credit)
  // into the record once the comment remover had ended well.
  expected.push_back({"UTS.EXE", "5", "-1", "0"});
  for (const Call& call : archiveCalls(c_ + "/" + kHostileDirectory + "/X.ZIP")) expected.push_back(call);
  expected.push_back({"COMMAND.COM"});
  EXPECT_EQ(calls(), expected);

  // Nothing a shell would have made of the text.
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.size() == 2 && (name[0] == 'k' || name[0] == 'K') &&
                 std::isdigit(static_cast<unsigned char>(name[1])))
        << "canary " << entry.path();
  }
}

}  // namespace
}  // namespace kav::e2e
