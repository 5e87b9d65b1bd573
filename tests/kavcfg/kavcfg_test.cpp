// kavcfg run as the operator runs it: in a board's main directory, answers
// on its standard input, KAV.CFG read back byte by byte.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "kavcfg/kavcfg_run.h"
#include "settings/settings.h"
#include "settings/settings_bytes.h"
#include "support/board_fixture.h"
#include "support/program_run.h"

namespace kav {
namespace {

using test::asBytes;
using test::bytesAt;
using test::handMadeDefaults;
using test::noiseRecord;
using test::putLengthPrefixed;

// Literal offsets of the fields kavcfg writes.
constexpr std::size_t kZipPacker = 40, kZipUnpacker = 840;
constexpr std::size_t kLhaPacker = 120, kLhaUnpacker = 920;
// One LHA answer and one ARJ answer each fill two fields, packer and unpacker; PKZIP and PKUNZIP
// are asked for separately. A path field starts with a length byte, and its characters follow from
// offset + 1.
constexpr std::size_t kArjPacker = 200, kArjUnpacker = 1000;
constexpr std::size_t kScanner = 4120;
// The two switches are one byte each, 0 or 1. The delay takes two bytes, low byte first, so 12 is
// stored as 12, 0.
constexpr std::size_t kExploding = 4200, kSqueaky = 4201, kDelay = 4202;

// Answer lines, each ended by LF.
std::string lines(std::initializer_list<std::string_view> answers) {
  std::string out;
  for (std::string_view a : answers) (out += a) += '\n';
  return out;
}

// Brings a run past the five path questions with five bare line ends, so that the next byte of
// input answers Exploding Windows.
const std::string kFiveEmptyPaths = lines({"", "", "", "", ""});

class KavcfgTest : public testing::BoardFixture {
 protected:
  // The prefix goes in front of the command in the same shell, so a locale or a limit set there
  // reaches kavcfg.
  test::KavcfgRun run(const std::string& input, const std::string& shellPrefix = "") {
    return test::runKavcfg(board, input, shellPrefix);
  }
  void writeSettingsBytes(const settings::SettingsRecord& record) { writeBytes("KAV.CFG", asBytes(record)); }
  std::string settingsBytes() { return readBytes("KAV.CFG"); }
};

// The paths typed for PKZIP, PKUNZIP, LHA, ARJ and SCAN, as stored.
void putPaths(settings::SettingsRecord& r, const Text& zip, const Text& unzip, const Text& lha, const Text& arj,
              const Text& scan) {
  // Five answers become seven fields: lha and arj are each written twice. Arguments are given as
  // they should be stored, already upper-cased and in code page 437.
  putLengthPrefixed(r, kZipPacker, zip);
  putLengthPrefixed(r, kZipUnpacker, unzip);
  putLengthPrefixed(r, kLhaPacker, lha);
  putLengthPrefixed(r, kLhaUnpacker, lha);
  putLengthPrefixed(r, kArjPacker, arj);
  putLengthPrefixed(r, kArjUnpacker, arj);
  putLengthPrefixed(r, kScanner, scan);
}

TEST_F(KavcfgTest, WithoutAFileCreatesTheDefaultsThenStoresTheAnswers) {
  // Six answers are enough here: the "n" at Exploding Windows leaves out the questions for the
  // delay and the sound.
  test::KavcfgRun result = run(lines({"c:\\tools\\pkzip.exe", "c:\\tools\\pkunzip.exe", "c:\\tools\\lha.exe",
                                      "c:\\tools\\arj.exe", "c:\\tools\\scan.exe", "n"}));
  ASSERT_EQ(result.status, 0) << result.output;

  settings::SettingsRecord expected = handMadeDefaults();
  putPaths(expected, "C:\\TOOLS\\PKZIP.EXE", "C:\\TOOLS\\PKUNZIP.EXE", "C:\\TOOLS\\LHA.EXE", "C:\\TOOLS\\ARJ.EXE",
           "C:\\TOOLS\\SCAN.EXE");
  EXPECT_EQ(settingsBytes(), asBytes(expected));
  // No KAV.$$$ may remain in the directory after a successful save.
  EXPECT_FALSE(fileThere("KAV.$$$"));

  // The whole output is compared, so a change to any prompt must be made here too. Answers are
  // shown although the input is no terminal: paths as they were typed, in lower case, but the key
  // "n" as "N".
  EXPECT_EQ(result.output,
            "KAVCFG 1.03 - settings for KAV\n"
            "\n"
            "KAV.CFG was not found; it has been created with the default settings.\n"
            "\n"
            "When specifying paths to programs, be sure to spell out the complete path, and\n"
            "include the filename, e.g. 'C:\\UTIL\\PKZIP.EXE'\n"
            "\n"
            "Path to PKZIP.EXE       : c:\\tools\\pkzip.exe\n"
            "Path to PKUNZIP.EXE     : c:\\tools\\pkunzip.exe\n"
            "Path to LHA.EXE         : c:\\tools\\lha.exe\n"
            "Path to ARJ.EXE         : c:\\tools\\arj.exe\n"
            "Path to SCAN.EXE        : c:\\tools\\scan.exe\n"
            "Exploding Windows (Y/N) : N\n"
            "\n"
            "Saving...Done.\n"
            "\n");

  // kav's own read finds the answers and the default archive types.
  settings::Settings read;
  EXPECT_TRUE(settings::readSettings(read));
  EXPECT_EQ(read.archiveTypes[0].packerPath, "C:\\TOOLS\\PKZIP.EXE");
  EXPECT_EQ(read.archiveTypes[1].unpackerPath, "C:\\TOOLS\\LHA.EXE");
  EXPECT_EQ(read.archiveTypes[2].extension, "ARJ");
  EXPECT_EQ(read.archiveTypes[0].listCommand, "%1 -Ve %3");
  EXPECT_EQ(read.scannerPath, "C:\\TOOLS\\SCAN.EXE");
  // The delay was not asked for, so the default of 5 must still be there.
  EXPECT_EQ(read.explodeDelay, 5);
}

TEST_F(KavcfgTest, AnExistingFileKeepsEveryByteItDoesNotAsk) {
  // With noise in the fields no question covers, a byte that kavcfg resets or rebuilds from the
  // defaults shows up as a difference.
  const settings::SettingsRecord noise = noiseRecord();
  writeSettingsBytes(noise);

  test::KavcfgRun result = run(lines({"c:\\a\\pkzip.exe", "c:\\a\\pkunzip.exe", "c:\\a\\lha.exe", "c:\\a\\arj.exe",
                                      "c:\\a\\scan.exe", "y", "12", "y"}));
  ASSERT_EQ(result.status, 0) << result.output;

  settings::SettingsRecord expected = noise;
  putPaths(expected, "C:\\A\\PKZIP.EXE", "C:\\A\\PKUNZIP.EXE", "C:\\A\\LHA.EXE", "C:\\A\\ARJ.EXE", "C:\\A\\SCAN.EXE");
  expected[kExploding] = 1;
  expected[kSqueaky] = 1;
  expected[kDelay] = 12;
  // The high byte must be cleared as well: 12 fits in the low byte, and noise left here would make
  // another number of it.
  expected[kDelay + 1] = 0;
  EXPECT_EQ(settingsBytes(), asBytes(expected));
}

TEST_F(KavcfgTest, EmptyAnswersEmptyThePaths) {
  writeSettingsBytes(handMadeDefaults());
  ASSERT_EQ(run(kFiveEmptyPaths + "n").status, 0);

  settings::SettingsRecord expected = handMadeDefaults();
  // All seven path fields are covered, as the empty LHA and ARJ answers each clear two of them.
  for (std::size_t field : {kZipPacker, kZipUnpacker, kLhaPacker, kLhaUnpacker, kArjPacker, kArjUnpacker, kScanner}) {
    expected[field] = 0;  // the old characters stay behind the length
  }
  EXPECT_EQ(settingsBytes(), asBytes(expected));
}

TEST_F(KavcfgTest, PathAnswersAreCutAndUpperCased) {
  // Piped bytes are UTF-8 text in a UTF-8 locale, code page 437 in another.
  const std::string utf8 = "export LC_ALL=C.UTF-8;";
  // The closing semicolon is needed, because the command that starts kavcfg follows on the same
  // line; without it the shell would take that command's words as further arguments of export.
  const std::string plain = "export LC_ALL=C;";
  // The limit of 79 counts characters, not bytes: 78 letters and two é are 82 bytes of UTF-8, of
  // which the first é is kept as the 79th character, stored as the single byte 90 hex, and the
  // second is cut. Some literals are split after a hex escape because a following "a" would be
  // read as another hex digit.
  const struct {
    const char* name;
    std::string typed;
    Text stored;
    // Refers to one of the two strings above, which outlive the table, and is passed on as the
    // shell prefix.
    const std::string& locale;
  } cases[] = {
      {"upper-cased", "c:\\tools\\pkzip.exe", "C:\\TOOLS\\PKZIP.EXE", utf8},
      {"cut after 79 characters", std::string(100, 'a'), Text(79, 'A'), utf8},
      {"national letters",
       "c:\\\x84rger\\\x87"
       "a.exe",
       "C:\\\x8ERGER\\\x80"
       "A.EXE",
       plain},
      {"national letters in UTF-8",
       "c:\\\xC3\xA4rger\\caf\xC3\xA9\\\xC3\xA7"
       "a.exe",
       "C:\\\x8ERGER\\CAF\x90\\\x80"
       "A.EXE",
       utf8},
      {"CP437's own signs in UTF-8", "c:\\\xE2\x95\x90\xC2\xBD.exe", "C:\\\xCD\xAB.EXE", utf8},
      {"UTF-8 cut after 79 characters", std::string(78, 'a') + "\xC3\xA9\xC3\xA9", Text(78, 'A') + "\x90", utf8},
      {"backspace takes back a character", "c:\\tools\\pkzipp\b.exe", "C:\\TOOLS\\PKZIP.EXE", utf8},
      {"backspace takes back a whole UTF-8 character", "c:\\a\xC3\xA9\b.exe", "C:\\A.EXE", utf8},
      {"control characters are dropped", "c:\\to\tols\x01\\pk.exe", "C:\\TOOLS\\PK.EXE", utf8},
  };
  for (const auto& c : cases) {
    writeSettingsBytes(handMadeDefaults());
    ASSERT_EQ(run(lines({c.typed, "", "", "", "", "n"}), c.locale).status, 0) << c.name;
    settings::SettingsRecord stored;
    std::string bytes = settingsBytes();
    // The size must be checked before the copy, since a longer file would run past the end of the
    // record.
    ASSERT_EQ(bytes.size(), stored.size()) << c.name;
    std::copy(bytes.begin(), bytes.end(), stored.begin());
    // Just the length byte and that many characters after it are compared; what lies behind them
    // in the field is left open here.
    EXPECT_EQ(stored[kZipPacker], c.stored.size()) << c.name;
    EXPECT_EQ(bytesAt(stored, kZipPacker + 1, c.stored.size()), c.stored) << c.name;
  }
}

TEST_F(KavcfgTest, AnAnswerCodePage437CannotHoldIsRefusedAndNothingSaved) {
  const struct {
    const char* name;
    std::string answers;
    // A part of the expected message. Code points are shown with four hex digits, as U+20AC, and
    // those above FFFF with six, as U+01F600.
    const char* told;
  } cases[] = {
      {"a sign", lines({"c:\\\xE2\x82\xAC.exe"}), "The answer holds U+20AC, which code page 437 has not"},
      {"a letter", lines({"", "", "c:\\\xC5\x91.exe"}), "The answer holds U+0151, which code page 437 has not"},
      {"beyond the plane", lines({"", "", "", "", "\xF0\x9F\x98\x80"}), "U+01F600, which code page 437 has not"},
      {"no UTF-8", lines({"c:\\\x84rger"}), "The answer holds the bytes 84, which are no UTF-8 text"},
      {"at the delay", kFiveEmptyPaths + "y\n\xC4\x9B\n", "U+011B"},
  };
  const settings::SettingsRecord noise = noiseRecord();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeSettingsBytes(noise);
    // The lines added after the bad answer would be enough to finish the questions, as spare line
    // ends are ignored at a Y/N question. Status 1 therefore comes from the refused answer and not
    // from input that ran out.
    test::KavcfgRun result = run(c.answers + lines({"", "", "", "", "", "n"}), "export LC_ALL=C.UTF-8;");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(settingsBytes(), asBytes(noise));
    EXPECT_NE(result.output.find(c.told), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(": nothing was saved."), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Done."), std::string::npos) << result.output;
  }
}

TEST_F(KavcfgTest, LinesEndAtCrOrLfAndCrLfCountsOnce) {
  writeSettingsBytes(handMadeDefaults());
  // The five paths end in turn with CR LF, CR, LF, CR LF and CR LF, the last one being empty. Were
  // CR LF counted as two line ends, an empty answer would follow C:\A and push every later path
  // one field on. The final "n" needs no line end.
  ASSERT_EQ(run("c:\\a\r\nc:\\b\rc:\\c\nc:\\d\r\n\r\nn").status, 0);

  settings::SettingsRecord expected = handMadeDefaults();
  putPaths(expected, "C:\\A", "C:\\B", "C:\\C", "C:\\D", "");
  EXPECT_EQ(settingsBytes(), asBytes(expected));
}

TEST_F(KavcfgTest, ExplodeDelayAnswers) {
  // An empty answer or one that is no number gives the default 5, and a leading blank is allowed.
  // "$10" is hexadecimal, 16. Numbers wrap to 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535.
  // 99999999999, which needs more than 32 bits, gives 5 again.
  const struct {
    std::string answer;
    std::uint16_t delay;
  } cases[] = {
      {"", 5}, {"12", 12}, {" 7", 7}, {"7x", 5}, {"$10", 16}, {"70000", 4464}, {"-1", 65535}, {"99999999999", 5},
  };
  for (const auto& c : cases) {
    settings::SettingsRecord start = handMadeDefaults();
    // The file starts with 99 so that a result of 5 proves the default was stored and the old
    // value not simply kept.
    start[kDelay] = 99;
    writeSettingsBytes(start);
    ASSERT_EQ(run(kFiveEmptyPaths + lines({"y", c.answer, "n"})).status, 0) << c.answer;
    std::string bytes = settingsBytes();
    ASSERT_EQ(bytes.size(), 8192u);
    // Each byte goes through uint8_t first, because char may be signed and a byte from 80 hex up
    // would then spread ones over the high half. For 4464 the bytes are 70 and 11 hex: 112 + 17 *
    // 256.
    std::uint16_t delay = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[kDelay]) |
                                                     static_cast<std::uint8_t>(bytes[kDelay + 1]) << 8);
    EXPECT_EQ(delay, c.delay) << "answer '" << c.answer << "'";
    EXPECT_EQ(bytes[kExploding], 1);
  }
}

TEST_F(KavcfgTest, NoExplodingWindowsSkipsDelayAndSoundAndKeepsThem) {
  settings::SettingsRecord start = handMadeDefaults();
  start[kExploding] = 1;
  start[kSqueaky] = 1;
  // Two different bytes, 1234 hex stored low byte first, so that clearing or swapping either of
  // them would be noticed.
  start[kDelay] = 0x34;
  start[kDelay + 1] = 0x12;
  writeSettingsBytes(start);

  // "99" and "y" stand ready for the two questions that must not come; if they were asked, the
  // delay would change from its old value.
  test::KavcfgRun result = run(kFiveEmptyPaths + lines({"n", "99", "y"}));
  ASSERT_EQ(result.status, 0);
  std::string bytes = settingsBytes();
  EXPECT_EQ(bytes[kExploding], 0);
  EXPECT_EQ(bytes[kSqueaky], 1);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[kDelay]), 0x34);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[kDelay + 1]), 0x12);
  EXPECT_EQ(result.output.find("Explode Delay"), std::string::npos);
  EXPECT_EQ(result.output.find("Squeaky"), std::string::npos);
}

// The backslashes are undone twice, by C++ and by printf, so kavcfg reads c:\zip. The first piece
// holds three path answers, the second the last two and the Y, the third that key's line end, the
// delay 12 and the second Y. The pauses make the pieces arrive apart.
TEST_F(KavcfgTest, AScriptCanFeedTheAnswersThroughAPipeInPieces) {
  writeSettingsBytes(handMadeDefaults());
  // The line end typed after the Y comes in a later piece than the Y itself:
  // it is still the key's own, not an empty delay answer.
  test::KavcfgRun result = test::runKavcfgPiped(
      board, "printf 'c:\\\\zip\\n\\n\\n'; sleep 0.1; printf '\\n\\ny'; sleep 0.1; printf '\\n12\\ny\\n'");
  ASSERT_EQ(result.status, 0) << result.output;

  settings::SettingsRecord expected = handMadeDefaults();
  putPaths(expected, "C:\\ZIP", "", "", "", "");
  expected[kExploding] = 1;
  expected[kSqueaky] = 1;
  expected[kDelay] = 12;
  EXPECT_EQ(settingsBytes(), asBytes(expected));
  // Had the late line end been taken as an empty answer, the delay would be shown as 5.
  EXPECT_NE(result.output.find("Explode Delay [5]       : 12\n"), std::string::npos) << result.output;
}

TEST_F(KavcfgTest, YesNoQuestionsTakeOnlyYAndNInEitherCase) {
  // In the first case x, q and ? are passed over, y is taken, "7" and its line end are the delay,
  // z is passed over and n is taken. In the second the first line end belongs to the y, and the
  // next one is the empty delay answer that gives 5.
  const struct {
    const char* keys;  // after the five path answers
    int exploding, delay, squeaky;
  } cases[] = {
      {"xq?y7\nzn", 1, 7, 0},  // other keys ignored; no line end needed after a key
      {"y\n\nN\n", 1, 5, 0},   // a key's own line end is not the next answer
      {"Y\r\n12\r\nY\r\n", 1, 12, 1},
      {"\n \tn", 0, 5, 0},
  };
  for (const auto& c : cases) {
    writeSettingsBytes(handMadeDefaults());
    test::KavcfgRun result = run(kFiveEmptyPaths + c.keys);
    ASSERT_EQ(result.status, 0) << c.keys << result.output;
    std::string bytes = settingsBytes();
    EXPECT_EQ(bytes[kExploding], c.exploding) << c.keys;
    EXPECT_EQ(bytes[kDelay], c.delay) << c.keys;
    EXPECT_EQ(bytes[kSqueaky], c.squeaky) << c.keys;
    // The key is shown as a capital whichever case was typed.
    const char* shown = c.exploding ? "Exploding Windows (Y/N) : Y\n" : "Exploding Windows (Y/N) : N\n";
    EXPECT_NE(result.output.find(shown), std::string::npos) << c.keys << result.output;
  }
}

TEST_F(KavcfgTest, InputEndingEarlySavesNothing) {
  // Each input stops at a later question. At the delay there is a "y" and nothing more, so a
  // missing answer must not pass for an empty one, which would mean 5.
  const struct {
    const char* where;
    std::string input;
  } cases[] = {
      {"before any answer", ""},
      {"at a path", "c:\\x\nc:\\y\n"},
      {"at Exploding Windows", kFiveEmptyPaths},
      {"at the delay", kFiveEmptyPaths + "y"},
      {"at Squeaky Windows", kFiveEmptyPaths + "y\n7\n"},
  };
  const settings::SettingsRecord noise = noiseRecord();
  for (const auto& c : cases) {
    writeSettingsBytes(noise);
    test::KavcfgRun result = run(c.input);
    EXPECT_EQ(result.status, 1) << c.where;
    // Answers already given must not reach the file either: all or nothing is saved.
    EXPECT_EQ(settingsBytes(), asBytes(noise)) << c.where;
    EXPECT_NE(result.output.find("nothing was saved."), std::string::npos) << c.where << result.output;
    EXPECT_EQ(result.output.find("Done."), std::string::npos) << c.where;
  }
}

TEST_F(KavcfgTest, AShortFileIsCompletedOnlyWhenTheOperatorAgrees) {
  // The cut at 100 bytes falls inside the first path field, which starts at offset 40.
  const std::string shortFile = asBytes(noiseRecord()).substr(0, 100);
  const struct {
    const char* name;
    std::string input;
  } refusals[] = {{"answered N", "n" + kFiveEmptyPaths + "n"}, {"input ended", ""}};
  // After "n" the input still holds a full set of answers, so the run must stop because of the
  // refusal. With no input at all the result is the same: without a clear yes the file stays at
  // 100 bytes.
  for (const auto& c : refusals) {
    writeBytes("KAV.CFG", shortFile);
    test::KavcfgRun result = run(c.input);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(settingsBytes(), shortFile) << c.name;
    EXPECT_NE(result.output.find("KAV.CFG is incomplete: it holds 100 of the 8192 bytes"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("KAV.CFG was left as it is."), std::string::npos) << c.name;
  }

  writeBytes("KAV.CFG", shortFile);
  // "y" agrees to the completion, and the first path follows directly, as a key needs no line end.
  ASSERT_EQ(run("y" + lines({"c:\\zip", "c:\\unzip", "c:\\lha", "c:\\arj", "c:\\scan", "n"})).status, 0);
  settings::SettingsRecord expected = handMadeDefaults();
  // Bytes 0 to 99 come from the short file and the rest from the defaults. The paths must be put
  // in afterwards, since this copy covers the start of the PKZIP field.
  std::copy(shortFile.begin(), shortFile.end(), expected.begin());
  putPaths(expected, "C:\\ZIP", "C:\\UNZIP", "C:\\LHA", "C:\\ARJ", "C:\\SCAN");
  EXPECT_EQ(settingsBytes(), asBytes(expected));
}

TEST_F(KavcfgTest, AFailingWriteIsReportedAndLeavesTheFileAsItWas) {
  // A file-size limit below one record: the write stops half-way, as on a
  // full disk.
  const std::string diskFull = "trap '' XFSZ; ulimit -f 4;";

  // Ignoring XFSZ carries over to kavcfg, so going past the limit makes its write fail instead of
  // killing it by a signal.
  writeSettingsBytes(handMadeDefaults());
  test::KavcfgRun result = run(kFiveEmptyPaths + "n", diskFull);
  EXPECT_EQ(result.status, 101) << result.output;
  EXPECT_NE(result.output.find("Saving...\nCannot save KAV.CFG: "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("(DOS error 101)"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Done."), std::string::npos);
  // The old file must survive whole, and no half-written KAV.$$$ may be left beside it.
  EXPECT_EQ(settingsBytes(), asBytes(handMadeDefaults()));
  EXPECT_FALSE(fileThere("KAV.$$$"));

  // Without a file, the defaults cannot even be created: no questions.
  ASSERT_TRUE(std::remove(hostPath("KAV.CFG").c_str()) == 0);
  result = run(kFiveEmptyPaths + "n", diskFull);
  EXPECT_EQ(result.status, 101) << result.output;
  EXPECT_NE(result.output.find("Cannot create KAV.CFG: "), std::string::npos) << result.output;
  // The run must stop before the first question, although answers are waiting in the input.
  EXPECT_EQ(result.output.find("Path to"), std::string::npos);
  EXPECT_FALSE(fileThere("KAV.CFG"));
  EXPECT_FALSE(fileThere("KAV.$$$"));
}

// Started with a standard descriptor closed (a launcher that closes what it
// does not pass on), kavcfg never takes KAV.CFG for it: the file comes out
// as after the same answers with all three open.
TEST_F(KavcfgTest, AClosedStandardDescriptorNeverBecomesTheSettingsFile) {
  // One path is filled in, so that a saved file differs from the defaults and the two outcomes
  // below can be told apart.
  const std::string answers = lines({"c:\\a\\pkzip.exe", "", "", "", "", "n"});
  writeSettingsBytes(handMadeDefaults());
  ASSERT_EQ(run(answers).status, 0);
  const std::string expected = settingsBytes();
  // An opened file gets the lowest free descriptor. With 1 or 2 closed, KAV.CFG could take that
  // number, and prompts or messages would then be written into it.
  for (int closed : {0, 1, 2}) {
    writeSettingsBytes(handMadeDefaults());
    testing::runProgram(KAVCFG_PATH, board, {.input = closed == 0 ? "" : answers, .closedDescriptors = {closed}});
    // With descriptor 0 closed there are no answers to read, so the file must stay at the
    // defaults; with 1 or 2 closed the answers are saved as in the reference run.
    EXPECT_EQ(settingsBytes(), closed == 0 ? asBytes(handMadeDefaults()) : expected) << "descriptor " << closed;
  }
}

}  // namespace
}  // namespace kav
