// kav as an operator gets it: installed with `cmake --install` into a fresh
// prefix, and run from there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/screen_frame.h"
#include "install/install_support.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

// The names looked for both in the installed lib/kav/adapters and, after the helper has run, in
// the drive's UTIL folder. The helper tests loop over this list, so a name added here must exist
// in both places.
const char* const kAdapters[] = {"PKZIP.EXE", "PKUNZIP.EXE", "LHA.EXE", "ARJ.EXE", "SCAN.EXE"};

// Both checks follow symbolic links, so a link to an installed adapter passes and a dangling one
// fails. The type check is needed because a folder usually has its execute bits set.
bool executable(const std::string& path) { return fs::is_regular_file(path) && ::access(path.c_str(), X_OK) == 0; }

// Runs of blanks and line breaks as one blank, so phrases can be found in
// text that a formatter has filled into lines.
std::string collapsedBlanks(const std::string& text) {
  std::string result;
  for (char c : text) {
    bool blank = c == ' ' || c == '\n' || c == '\t';
    // A blank is dropped at the very start and after another blank, so "  Tag \n  File\n" becomes
    // "Tag File ": one blank may remain at the end, which does no harm to a search for phrases.
    if (blank && (result.empty() || result.back() == ' ')) continue;
    result += blank ? ' ' : c;
  }
  return result;
}

// Whether `phrase` stands in `text` as a whole: not inside a longer word
// ("Tag File" is not found in "UnTag File").
bool holdsPhrase(const std::string& text, const std::string& phrase) {
  // The cast matters because isalnum is undefined for negative values, which bytes above 0x7F
  // become where char is signed.
  auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  // The search goes on one character after a rejected match, since a whole occurrence may follow
  // one that is part of a longer word.
  for (std::size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1)) {
    // An edge counts as a word boundary unless letters or digits stand on both sides of it. "-h,
    // --help" starts with a dash, so anything may precede it, while its last "p" must not be
    // followed by a letter or digit. The phrase must not be empty, because front() and back() are
    // called on it.
    bool startsWord = at == 0 || !letter(text[at - 1]) || !letter(phrase.front());
    std::size_t end = at + phrase.size();
    bool endsWord = end == text.size() || !letter(text[end]) || !letter(phrase.back());
    if (startsWord && endsWord) return true;
  }
  return false;
}

// Installs once for the whole suite into a prefix that the tests share, and gives each test a work
// folder of its own. Tests must treat the prefix as read-only, or they would depend on the order
// they run in.
class InstalledKavTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TemporaryFolder>();
    // The result is only stored here; SetUp checks it.
    install_ = runWith(KAV_CMAKE_COMMAND, {"--install", KAV_BUILD_DIR, "--prefix", prefix_->path()}, prefix_->path());
  }
  // Destroys the folder object when the suite ends instead of leaving it to static destruction at
  // program exit.
  static void TearDownTestSuite() { prefix_.reset(); }

  // A fatal failure in SetUp keeps the test body from running, so a failed installation is
  // reported with its own output and not as a series of missing files.
  void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.standardOutput << install_.standardError; }

  static std::string installed(std::string_view relative) { return *prefix_ / relative; }

  // An installed manual page, compressed or as it stands.
  static std::string manPage(const std::string& page) {
    // Looks for the compressed page first. The plain path is returned without a check when there
    // is no .gz, so a page that was not installed shows up as a failure in the caller.
    std::string plain = installed("share/man/man1/" + page);
    return fs::exists(plain + ".gz") ? plain + ".gz" : plain;
  }

  TemporaryFolder work;  // where the programs run

 private:
  static std::unique_ptr<TemporaryFolder> prefix_;
  static ProgramRun install_;
};

std::unique_ptr<TemporaryFolder> InstalledKavTest::prefix_;
ProgramRun InstalledKavTest::install_;

TEST_F(InstalledKavTest, PutsProgramsAdaptersHelperAndPagesInPlace) {
  for (const char* program : {"bin/kav", "bin/kavcfg", "lib/kav/install-adapters"}) {
    EXPECT_TRUE(executable(installed(program))) << program;
  }
  for (const char* adapter : kAdapters) {
    EXPECT_TRUE(executable(installed(std::string("lib/kav/adapters/") + adapter))) << adapter;
  }
  for (const char* page : {"kav.1", "kavcfg.1"}) EXPECT_TRUE(fs::is_regular_file(manPage(page))) << page;
}

TEST_F(InstalledKavTest, CommandLineIsAnsweredWithoutTouchingTheFolder) {
  // Each case is one run of an installed program. Where two arguments are given, the expected
  // message shows which one is refused: after a valid first option it is the second, even if that
  // would be valid alone, as in "-V -h".
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    int status;
    std::string output;  // what standard output begins with
    std::string error;   // standard error, exactly
  } cases[] = {
      {"kav", {"--version"}, 0, "kav 1.03\n", ""},
      {"kavcfg", {"--version"}, 0, "kavcfg 1.03\n", ""},
      {"kav", {"-V"}, 0, "kav 1.03\n", ""},
      {"kavcfg", {"-V"}, 0, "kavcfg 1.03\n", ""},
      {"kav", {"-h"}, 0, "usage: kav [--help | --version]\n\nA full-screen manager", ""},
      {"kavcfg", {"-h"}, 0, "usage: kavcfg [--help | --version]\n\nSets the entries", ""},
      {"kav", {"-v"}, 2, "", "kav: unexpected argument '-v'; usage: kav [--help | --version]\n"},
      {"kav", {"-V", "-h"}, 2, "", "kav: unexpected argument '-h'; usage: kav [--help | --version]\n"},
      {"kav", {"--help"}, 0, "usage: kav [--help | --version]\n\nA full-screen manager", ""},
      {"kavcfg", {"--help"}, 0, "usage: kavcfg [--help | --version]\n\nSets the entries", ""},
      {"kav", {"-x"}, 2, "", "kav: unexpected argument '-x'; usage: kav [--help | --version]\n"},
      {"kavcfg", {"--Version"}, 2, "", "kavcfg: unexpected argument '--Version'; usage: kavcfg [--help | --version]\n"},
      {"kav", {"--help", "extra"}, 2, "", "kav: unexpected argument 'extra'; usage: kav [--help | --version]\n"},
      {"kavcfg",
       {"--version", "--help"},
       2,
       "",
       "kavcfg: unexpected argument '--help'; usage: kavcfg [--help | --version]\n"},
      {"kav", {""}, 2, "", "kav: unexpected argument ''; usage: kav [--help | --version]\n"},
      // Control characters would steer the operator's terminal.
      {"kav", {"\x1b]0;x\x07"}, 2, "", "kav: unexpected argument '?]0;x?'; usage: kav [--help | --version]\n"},
      // Without arguments: as ever, the banner when there is no board here.
      {"kav", {}, 1, "\nKAV v1.00\xC3\x9F - file area manager", ""},
  };
  for (const auto& k : cases) {
    std::string shown = std::string(k.program) + (k.arguments.empty() ? "" : " " + k.arguments[0]);
    // All cases share the same work folder, which the check at the end of the loop expects to be
    // empty after each run. A file left by one case therefore fails the later ones too; the first
    // failure names the culprit.
    ProgramRun run = runWith(installed(std::string("bin/") + k.program), k.arguments, work.path());
    EXPECT_EQ(run.status, k.status) << shown;
    // Each string starts with the empty string, so starts_with would accept any output here. Cases
    // that expect none need the exact comparison.
    if (k.output.empty()) {
      EXPECT_EQ(run.standardOutput, "") << shown;
    } else {
      EXPECT_TRUE(run.standardOutput.starts_with(k.output)) << shown << ":\n" << run.standardOutput;
    }
    EXPECT_EQ(run.standardError, k.error) << shown;
    EXPECT_TRUE(folderEntries(work.path()).empty()) << shown << ": no file may be read or made";
  }
  ProgramRun help = runWith(installed("bin/kav"), {"--help"}, work.path());
  EXPECT_NE(help.standardOutput.find("  -h, --help     show this text and end\n"
                                     "  -V, --version  show the version and end\n"),
            std::string::npos);
}

TEST_F(InstalledKavTest, VersionIsTheTitleBars) {
  ProgramRun run = runWith(installed("bin/kav"), {"--version"}, work.path());
  // Stops here unless both ends match, which also guarantees at least five characters, so the
  // subtraction below cannot wrap around.
  ASSERT_TRUE(run.standardOutput.starts_with("kav ") && run.standardOutput.ends_with("\n")) << run.standardOutput;
  // Cuts off "kav " in front and the line break at the end: "kav 1.03\n" has 9 characters, so 4
  // are taken from position 4, giving "1.03".
  std::string version = run.standardOutput.substr(4, run.standardOutput.size() - 5);
  EXPECT_EQ(std::string(frame::kFrameTitle), "[ Dorvalix, v" + version + " ]");
  EXPECT_EQ(runWith(installed("bin/kavcfg"), {"--version"}, work.path()).standardOutput, "kavcfg " + version + "\n");
}

TEST_F(InstalledKavTest, ManualPagesFormatCleanlyAndCoverTheirSubjects) {
  std::string man = findOnPath("man");
  std::string groff = findOnPath("groff");
  // One of the two tools is enough to go on. The loop below then does only the half that the tool
  // found can do.
  if (man.empty() && groff.empty()) GTEST_SKIP() << "neither man nor groff is installed";
  const struct {
    const char* page;
    std::vector<std::string> phrases;
  } pages[] = {
      {"kav.1",
       {// the command reference, directory level
        "Add File Area", "Del File Area", "Edit Record", "File Level", "Sort All Areas", "SearchSpec", "Update Sizes",
        "Search Down", "Search Up", "Quit KAV", "Shell To Dos", "Alt-S",
        // and file level
        "Add File Record", "UnComment Archive", "Delete File", "Edit File Record", "Move File", "Sort Area",
        "Peek Into Archive", "Tag File", "UnTag File", "VirusScan File", "Edit Ext. Desc.", "Update FileSize",
        "Dir Level", "UnComment Tagged", "Delete Tagged", "Move Tagged", "Tag All Files", "UnTag All Files",
        "VirusScan Tagged", "SizeUpdate Tagged", "Alt-C", "Alt-D", "Alt-M", "Alt-T", "Alt-U", "Alt-V", "Alt-Z",
        "Leave KAV Now (Y/N)?",
        // files, environment, exit status
        "CONFIG.DAT", "DIRS.DAT", "NAME.DIR", "NAME.EXT", "KAV.CFG", "$0$0$0$0.$0$", "LIAHDMFO.JKS", "98127391.981",
        "KAV.LOG", "install-adapters", "KAV_DRIVE_X", "KAV_DRIVE_C=/srv/bbs", "COMSPEC", "SHELL", "EXIT STATUS",
        "a usage error", "Runtime error N:", "101 disk write error", "--version",
        // the short forms, the editors' keys
        "-h, --help", "-V, --version", "EDITING", "The line editor", "Entry screens", "The description editor",
        "Ctrl-Left, Ctrl-Right", "Ctrl-Y", "Ins", "Shift-Tab, Up", "Ctrl-K Ctrl-D", "Ctrl-J (Ctrl-Enter)", "Alt-B",
        "Ctrl-Home, Ctrl-PgUp", "Ctrl-End, Ctrl-PgDn", "Ctrl-P", "Word wrap", "PgDn does nothing here",
        // the adapters and their helper, the examples, the other programs
        "ADAPTERS", "[--force] [--from FOLDER] [DRIVE_C]", "symbolic link", "EXAMPLES",
        "KAV_DRIVE_C=/srv/bbs KAV_DRIVE_D=/media/cdrom kav", "apt install --no-install-recommends clamav", "zip(1)",
        "unzip(1)", "lha(1)", "arj(1)", "clamscan(1)",
        // the places of this installation
        KAV_INSTALL_PREFIX "/lib/kav/install-adapters", KAV_INSTALL_PREFIX "/lib/kav/adapters/"}},
      {"kavcfg.1",
       {"Path to PKZIP.EXE",
        "Path to PKUNZIP.EXE",
        "Path to LHA.EXE",
        "Path to ARJ.EXE",
        "Path to SCAN.EXE",
        "Exploding Windows (Y/N)",
        "Explode Delay [5]",
        "Squeaky Windows (Y/N)",
        "70000 gives 4464",
        "C:\\UTIL\\SCAN.EXE",
        "%1 -Ve %3",
        "8192 bytes",
        "EXIT STATUS",
        "a usage error",
        "--version",
        "-h, --help",
        "-V, --version",
        "EXAMPLES",
        "| kavcfg",
        "clamscan(1)",
        KAV_INSTALL_PREFIX "/lib/kav/install-adapters"}},
  };
  for (const auto& k : pages) {
    // groff reads the uncompressed page from the build tree, while man below reads the installed
    // one. With -z nothing is printed and -ww turns on all warnings; these go to standard error
    // and need not change the exit status, hence the second check.
    if (!groff.empty()) {
      ProgramRun checked =
          runWith(groff, {"-man", "-Tutf8", "-ww", "-z", std::string(KAV_BUILD_DIR "/doc/") + k.page}, work.path());
      EXPECT_EQ(checked.status, 0) << k.page;
      EXPECT_EQ(checked.standardError, "") << k.page;
    }
    if (man.empty()) continue;
    // Plain ASCII, neither justified nor hyphenated, so the phrases stand whole.
    ProgramRun shown =
        runWith(man, {"--nj", "--nh", "-l", manPage(k.page)}, work.path(),
                {{"LANG", "C"}, {"MANWIDTH", "80"}, {"MANOPT", ""}, {"MANPAGER", "cat"}, {"PAGER", "cat"}});
    EXPECT_EQ(shown.status, 0) << k.page << shown.standardError;
    EXPECT_EQ(shown.standardError, "") << k.page;
    // Filling at 80 columns may put a line break and an indent inside a phrase such as "Leave KAV
    // Now (Y/N)?", so the text is collapsed before the search.
    std::string text = collapsedBlanks(shown.standardOutput);
    for (const std::string& phrase : k.phrases) {
      // A non-fatal check, so one run lists all phrases that a page lacks.
      EXPECT_TRUE(holdsPhrase(text, phrase)) << k.page << " lacks: " << phrase;
    }
  }
}

TEST_F(InstalledKavTest, HelperLinksTheAdaptersIntoTheBoardsUtilFolder) {
  const std::string own = "the operator's own scanner";
  // A case with scannerThere also needs existingUtil, because the scanner's path is built from it.
  // A case without adaptersIn must not have existingUtil, since the drive is then expected to be
  // empty.
  const struct {
    const char* what;
    const char* existingUtil;            // a UTIL folder made first, in this spelling
    const char* scannerThere;            // SCAN.EXE in it first: "own", "copy" of kav's, "stale link"
    std::vector<std::string> arguments;  // "@" stands for drive C's folder
    bool driveInEnvironment;             // KAV_DRIVE_C names drive C's folder
    int status;
    const char* adaptersIn;  // where the adapters end up; nullptr: nowhere
  } cases[] = {
      {"fresh drive", nullptr, nullptr, {"@"}, false, 0, "UTIL"},
      {"folder in lower case", "util", nullptr, {"@"}, false, 0, "util"},
      {"operator's scanner kept", "UTIL", "own", {"@"}, false, 1, "UTIL"},
      {"operator's scanner replaced", "UTIL", "own", {"--force", "@"}, false, 0, "UTIL"},
      {"copy of an earlier install replaced", "UTIL", "copy", {"@"}, false, 0, "UTIL"},
      {"link to a removed kav replaced", "UTIL", "stale link", {"@"}, false, 0, "UTIL"},
      {"drive from KAV_DRIVE_C", nullptr, nullptr, {}, true, 0, "UTIL"},
      {"no drive named", nullptr, nullptr, {}, false, 2, nullptr},
      {"drive folder missing", nullptr, nullptr, {"@/missing"}, false, 1, nullptr},
  };
  for (const auto& k : cases) {
    // A new drive for each case, so links made by one cannot pass for the work of the next.
    TemporaryFolder drive;
    if (k.existingUtil) fs::create_directory(drive / k.existingUtil);
    std::string scanner = k.existingUtil ? drive / k.existingUtil + "/SCAN.EXE" : "";
    std::string kept = k.scannerThere ? k.scannerThere : "";
    if (kept == "own") std::ofstream(scanner) << own;
    if (kept == "copy") fs::copy_file(installed("lib/kav/adapters/SCAN.EXE"), scanner);
    // create_symlink does not require its target to exist, which is what makes a dangling link
    // possible here.
    if (kept == "stale link") fs::create_symlink("/opt/removed/lib/kav/adapters/SCAN.EXE", scanner);
    std::vector<std::string> arguments;
    for (const std::string& argument : k.arguments) {
      // Only the leading "@" is replaced, so "@/missing" becomes a path below the drive's folder
      // that nobody has made, and "@" alone the folder itself.
      arguments.push_back(argument[0] == '@' ? drive.path() + argument.substr(1) : argument);
    }
    // KAV_DRIVE_C is passed in every case, as an empty string where the case does not use it. "no
    // drive named" expects status 2 from that, so the helper has to take an empty value as no
    // drive at all.
    ProgramRun run = runWith(installed("lib/kav/install-adapters"), arguments, work.path(),
                             {{"KAV_DRIVE_C", k.driveInEnvironment ? drive.path() : ""}});
    EXPECT_EQ(run.status, k.status) << k.what << run.standardError;
    if (!k.adaptersIn) {
      // A refused run must leave nothing behind, not even an empty UTIL folder.
      EXPECT_TRUE(folderEntries(drive.path()).empty()) << k.what;
      continue;
    }
    // Comparing the whole list also shows that a folder named "util" is used as it is and gets no
    // second "UTIL" beside it.
    EXPECT_EQ(folderEntries(drive.path()), std::vector<std::string>{k.adaptersIn}) << k.what;
    for (const char* adapter : kAdapters) {
      std::string link = drive / k.adaptersIn + "/" + adapter;
      // Status 1 here means one file was held back, not that the run stopped: the other four
      // adapters must still be linked. With --force the status is 0, so this branch is passed by
      // and SCAN.EXE has to be a link as well.
      if (kept == "own" && k.status != 0 && std::string(adapter) == "SCAN.EXE") {
        EXPECT_EQ(fileBytes(link), own) << k.what;
        continue;
      }
      // The installed adapter itself, not a copy that an upgrade leaves behind.
      ASSERT_TRUE(fs::is_symlink(link)) << k.what << " " << adapter;
      // read_symlink returns the target as stored, without resolving it, so this demands the
      // adapter's full path in the link. It throws on anything but a link, which is why the check
      // before it is fatal.
      EXPECT_EQ(fs::read_symlink(link), fs::path(installed(std::string("lib/kav/adapters/") + adapter)))
          << k.what << " " << adapter;
      EXPECT_TRUE(executable(link)) << k.what << " " << adapter;
    }
  }
}

TEST_F(InstalledKavTest, HelperRunsAgainWithoutChangesAndLinksWhatItIsToldFrom) {
  TemporaryFolder drive;
  std::string helper = installed("lib/kav/install-adapters");
  ASSERT_EQ(runWith(helper, {drive.path()}, work.path()).status, 0);
  // The same command on the drive just filled: it must succeed and report the existing link as
  // current.
  ProgramRun again = runWith(helper, {drive.path()}, work.path());
  EXPECT_EQ(again.status, 0) << again.standardError;
  EXPECT_NE(again.standardOutput.find("SCAN.EXE is up to date"), std::string::npos) << again.standardOutput;

  // --from: another folder of adapters, named relative to where it runs.
  TemporaryFolder other;
  fs::create_directory(other / "mine");
  for (const char* adapter : kAdapters) {
    // copy_file carries the permissions over, so the copies are executable like the originals.
    fs::copy_file(installed(std::string("lib/kav/adapters/") + adapter), other / "mine/" + adapter);
  }
  ProgramRun from = runWith(helper, {"--from", "mine", drive.path()}, other.path());
  EXPECT_EQ(from.status, 0) << from.standardError;
  // "mine" was given relative to the working folder, but the link must hold the full path; a
  // stored "mine/PKZIP.EXE" would be looked up below UTIL. The drive already had links to the
  // installed adapters, so this also shows that they are replaced without --force.
  EXPECT_EQ(fs::read_symlink(drive / "UTIL/PKZIP.EXE"), fs::path(other / "mine/PKZIP.EXE"));
}

TEST_F(InstalledKavTest, HelperWritesLaunchersWhereTheFileSystemTakesNoLinks) {
  // An ln that fails as it does on a FAT disk.
  TemporaryFolder bin;
  std::ofstream(bin / "ln")
      << "#!/bin/sh\necho \"ln: failed to create symbolic link: Operation not permitted\" >&2\nexit 1\n";
  // A file written by ofstream has no execute permission, and a search of PATH would pass it over
  // for the real ln.
  fs::permissions(bin / "ln", fs::perms::owner_all);
  TemporaryFolder drive;
  // The folder with the failing ln comes first, so it is found before the real one; the rest of
  // PATH stays for the other tools the helper calls.
  std::string path = bin.path() + ":" + std::getenv("PATH");
  ProgramRun run = runWith(installed("lib/kav/install-adapters"), {drive.path()}, work.path(), {{"PATH", path}});
  ASSERT_EQ(run.status, 0) << run.standardError;
  for (const char* adapter : kAdapters) {
    std::string launcher = drive / "UTIL/" + adapter;
    // is_symlink looks at the entry itself and does not follow it, so a launcher has to be a file
    // of its own.
    EXPECT_FALSE(fs::is_symlink(launcher)) << adapter;
    EXPECT_TRUE(executable(launcher)) << adapter;
  }
  // The launcher runs the installed adapter, with the arguments as given.
  std::string installedLha = installed("lib/kav/adapters/LHA.EXE");
  // The quote in "it's" would upset a launcher that pasted its arguments into shell text. The
  // direct run supplies the expected status and message, so the test does not fix what the adapter
  // answers.
  ProgramRun direct = runWith(installedLha, {"Q", "it's"}, work.path());
  ProgramRun launched = runWith(drive / "UTIL/LHA.EXE", {"Q", "it's"}, work.path());
  EXPECT_EQ(launched.status, direct.status);
  EXPECT_EQ(launched.standardError, direct.standardError);
  // With ln still failing, the helper must recognise the launcher it wrote before, just as it
  // recognises its own links.
  ProgramRun again = runWith(installed("lib/kav/install-adapters"), {drive.path()}, work.path(), {{"PATH", path}});
  EXPECT_NE(again.standardOutput.find("LHA.EXE is up to date"), std::string::npos) << again.standardOutput;
}

}  // namespace
}  // namespace kav::testing
