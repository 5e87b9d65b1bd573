// kav check --archives as a real process on a board in a temporary
// directory: every archive a list names read to its end, what it says of
// each, and its exit status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>

#include "data/bbs_config.h"
#include "external/archive_files.h"
#include "support/bad_archives.h"
#include "support/board_lists.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"

namespace kav::app {
namespace {

using testing::BadArchives;

// Runs kav check --archives on a board with one area and compares its reports and exit status with
// archives built to be good or bad in a known way. SetUp lays out the board, offer() fills the
// area's directory and its list, kav() starts a process on the result, and toldArchives() indexes
// the JSON report by disk name. The runs share only what is on the disk, so a test changes what
// the next run sees by calling offer() again.
class ArchiveCheckCommandTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    writeBytes(data::kConfigFileName, testing::configBytes("DATA\\"));
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}});
    makeDirectories("../FILES/UP");
    make.emplace(root + "/make");
  }

  // The files of the area's directory, each listed under its name.
  void offer(const std::vector<std::pair<std::string, std::string>>& files) {
    // Entries are listed in the order given, so a file's position here, counted from 1, is the
    // entry number the reports show. Files of an earlier call stay on the disk unless the same
    // name is written again.
    std::vector<data::FileRecord> entries;
    for (const auto& [name, bytes] : files) {
      writeBytes("../FILES/UP/" + name, bytes);
      entries.push_back(entry(upper(name)));
    }
    writeList("UP", entries);
  }

  static std::string upper(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }

  testing::ProgramRun kav(std::vector<std::string> arguments) const {
    return testing::runProgram(KAV_PATH, board,
                               {.environment = {{"KAV_DRIVE_C", driveC}}, .input = {}, .arguments = arguments});
  }

  // The archives the JSON report tells, by their name on the disk.
  static std::map<std::string, nlohmann::json> toldArchives(const testing::ProgramRun& run) {
    std::map<std::string, nlohmann::json> told;
    const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
    for (const nlohmann::json& archive : report["archives"]["areas"][0]["archives"])
      told[archive["diskName"].get<std::string>()] = archive;
    return told;
  }

  // Made in SetUp: the board's temporary root is there only from then on.
  std::optional<BadArchives> make;
};

TEST_F(ArchiveCheckCommandTest, EachBadArchiveIsToldWithWhatIsWrong) {
  const std::string zip = make->zip();
  std::string lzh = test::lzhArchive({{"PROG.EXE", "program bytes"}, {"README.TXT", "read me"}});
  const std::string goodLzh = lzh;
  // One flipped bit leaves the length and the first member as they were, so it takes a checksum
  // over the data to notice it. goodLzh was copied before this.
  lzh[lzh.size() - 3] ^= 0x20;  // in README.TXT's data
  offer({{"good.zip", zip},
         {"crc.zip", testing::flippedInFirstMember(zip)},
         {"cut.zip", testing::cutInHalf(zip)},
         {"locked.zip", make->encryptedZip()},
         {"empty.zip", make->zipNamed({})},
         {"folders.zip", make->zipNamed({"docs/"})},
         {"evil.zip", make->zipNamed({"README.TXT", "../evil", "/etc/cron.d/x", "C:\\AUTOEXEC.BAT", "a/../../up",
                                      "docs/../inside.txt"})},
         {"text.zip", "this is a text, not an archive\r\n"},
         {"good.lzh", goodLzh},
         {"crc.lzh", lzh},
         {"readme.txt", "not an archive, and not named as one\r\n"}});
  writeBytes("../FILES/UP/stray.zip", "no list names it: not tested");

  const testing::ProgramRun run = kav({"check", "--archives", "--json"});
  EXPECT_EQ(run.status, 1) << run.standardError;
  const nlohmann::json archives = nlohmann::json::parse(run.standardOutput)["archives"];
  // Eleven files are listed, but readme.txt does not have an archive's extension, which leaves
  // ten. Damaged and locked archives count as tested, and allRead stays true with them.
  EXPECT_EQ(archives["tested"], 10);
  EXPECT_EQ(archives["foundSomething"], true);
  EXPECT_EQ(archives["allRead"], true);
  std::map<std::string, nlohmann::json> told = toldArchives(run);
  // Only archives with a finding have a row; good.zip and good.lzh must not be told. Of evil.zip's
  // six members four escape: ../evil, the absolute path, the one with a drive letter, and
  // a/../../up, which goes down one folder and up two. docs/../inside.txt goes down one and up
  // one, so it stays inside.
  const struct {
    const char* name;
    bool damaged, encrypted, empty;
    std::size_t escaping;
    const char* damage;  // part of the words
  } expected[] = {
      {"crc.zip", true, false, false, 0, "in member MANUAL.TXT"},
      {"cut.zip", true, false, false, 0, ""},
      {"locked.zip", false, true, false, 0, ""},
      {"empty.zip", false, false, true, 0, ""},
      {"folders.zip", false, false, true, 0, ""},
      {"evil.zip", false, false, false, 4, ""},
      {"text.zip", true, false, false, 0, "it cannot be read as a .ZIP archive"},
      {"crc.lzh", true, false, false, 0, "CRC"},
  };
  for (const auto& e : expected) {
    ASSERT_TRUE(told.count(e.name)) << e.name << "\n" << run.standardOutput;
    const nlohmann::json& a = told[e.name];
    EXPECT_EQ(a["damaged"], e.damaged) << e.name << ": " << a;
    EXPECT_EQ(a["encrypted"], e.encrypted) << e.name;
    EXPECT_EQ(a["empty"], e.empty) << e.name;
    EXPECT_EQ(a["escaping"].size(), e.escaping) << e.name << ": " << a["escaping"];
    if (e.damaged) {
      EXPECT_NE(a["damage"].get<std::string>().find(e.damage), std::string::npos) << a["damage"];
    }
    EXPECT_EQ(a["untested"], nullptr) << e.name;
    // Whatever is left after the loop was told without a reason. The erase ends the life of the
    // reference a, so it has to come last.
    told.erase(e.name);
  }
  EXPECT_TRUE(told.empty()) << "archives in order are not told: " << told.begin()->first;
  // The loop emptied the map, so the report is parsed once more. evil.zip was offered seventh,
  // hence number 7, and fileName is the stored form, its base name padded to eight characters.
  const nlohmann::json evil = toldArchives(run)["evil.zip"];
  EXPECT_EQ(evil["escaping"][0], "../evil");
  EXPECT_EQ(evil["escaping"][3], "a/../../up");
  EXPECT_EQ(evil["number"], 7);
  EXPECT_EQ(evil["fileName"], "EVIL    .ZIP");

  const testing::ProgramRun text = kav({"check", "--archives"});
  EXPECT_EQ(text.status, 1);
  for (const char* line :
       {"\nArchives:\nUploads #0 -- C:\\FILES\\UP\\\n  entry 2 'CRC     .ZIP': damaged: ",
        "\n  entry 4 'LOCKED  .ZIP': encrypted: a member needs a password\n",
        "\n  entry 5 'EMPTY   .ZIP': empty: it holds no file\n",
        "\n  entry 7 'EVIL    .ZIP': a member leads out of its folder: ../evil\n", "\nTested 10 archives, "})
    EXPECT_NE(text.standardOutput.find(line), std::string::npos) << line << "\n" << text.standardOutput;
  // An archive counts once however many of its members are bad: evil.zip's four make 1. The
  // damaged ones are crc.zip, cut.zip, text.zip and crc.lzh.
  EXPECT_NE(
      text.standardOutput.find(" bytes. Found: 4 damaged, 1 encrypted, 2 empty, 1 leading out of their folder.\n"),
      std::string::npos)
      << text.standardOutput;
}

// --archives adds its findings to the check's; without it the archives
// are not opened, and the statuses mean what they meant.
TEST_F(ArchiveCheckCommandTest, TheStatusTellsWhetherAnArchiveIsBad) {
  const std::string zip = make->zip();
  offer({{"good.zip", zip}, {"bad.zip", testing::cutInHalf(zip)}});
  EXPECT_EQ(kav({"check"}).status, 0) << "the list and the directory agree";
  testing::ProgramRun run = kav({"check", "--archives"});
  EXPECT_EQ(run.status, 1) << run.standardOutput;

  // The same names are written over, so only bad.zip's content changes. Both files now hold the
  // same bytes, hence twice the size in the total.
  offer({{"good.zip", zip}, {"bad.zip", zip}});
  run = kav({"check", "--archives", "--area", "Uploads"});
  EXPECT_EQ(run.status, 0) << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("\nArchives:\nTested 2 archives, " + std::to_string(2 * zip.size()) +
                                    " bytes: all in order.\n"),
            std::string::npos)
      << run.standardOutput;
  EXPECT_EQ(nlohmann::json::parse(kav({"check", "--json"}).standardOutput).count("archives"), 0u);
}

// ARJ, which libarchive cannot read, is tested by KAV.CFG's unpacker; a
// ZIP of a method libarchive does not read, with no unpacker to be had, is
// told as not tested and is no finding.
TEST_F(ArchiveCheckCommandTest, TheUnpackerTestsWhatLibarchiveCannotRead) {
  const std::string arj = make->arj();
  std::string imploded = make->zipNamed({"OLD.TXT"});
  // A ZIP header keeps its method after the signature, version and flags: 4 + 2 + 2 gives byte 8
  // in the local header, which starts the file. The central directory's header has two version
  // fields, so there it is byte 10. Both are changed so that the two headers agree.
  imploded[8] = 6;                                                 // the local header's method: imploded
  imploded[imploded.find(std::string("PK\x01\x02", 4)) + 10] = 6;  // the central directory's
  offer({{"good.arj", arj}, {"cut.arj", testing::cutInHalf(arj)}, {"old.zip", imploded}});
  // Only ARJ.EXE is put on drive C, so the ARJ files find their unpacker while the one for old.zip
  // cannot be started.
  std::filesystem::create_directories(driveC + "/UTIL");
  std::filesystem::copy_file(std::string(KAV_ADAPTER_DIR) + "/ARJ.EXE", driveC + "/UTIL/ARJ.EXE");

  const testing::ProgramRun run = kav({"check", "--archives", "--json"});
  EXPECT_EQ(run.status, 1) << run.standardError;
  std::map<std::string, nlohmann::json> told = toldArchives(run);
  EXPECT_EQ(told.count("good.arj"), 0u) << told["good.arj"];
  EXPECT_EQ(told["cut.arj"]["damaged"], true);
  EXPECT_EQ(told["cut.arj"]["unpacked"], true);
  EXPECT_NE(told["cut.arj"]["damage"].get<std::string>().find("the unpacker C:\\UTIL\\ARJ.EXE ended with status"),
            std::string::npos)
      << told["cut.arj"];
  EXPECT_EQ(told["old.zip"]["damaged"], false);
  EXPECT_NE(told["old.zip"]["untested"].get<std::string>().find("PKUNZIP.EXE cannot be started"), std::string::npos)
      << told["old.zip"];
  // The unpacker's work directory goes again.
  for (const auto& left : std::filesystem::directory_iterator(board))
    EXPECT_NE(left.path().extension(), ".981") << left.path();

  // offer() deletes nothing, so cut.arj has to be removed by hand to keep the directory in
  // agreement with the new list.
  std::filesystem::remove(hostPath("../FILES/UP/cut.arj"));
  offer({{"good.arj", arj}, {"old.zip", imploded}});
  EXPECT_EQ(kav({"check", "--archives"}).status, 0) << "an archive not tested is no finding";
}

}  // namespace
}  // namespace kav::app
