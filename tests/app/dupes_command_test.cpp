// kav dupes as a real process on a DOS-era board: the names listed in
// several areas and the files of the same content, in text and JSON; the
// cache of what was read, outside the board, trusted only when it is whole
// and this board's; the board's files untouched.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "support/maintenance_board.h"
#include "support/program_run.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// 100 times 'n', as new.zip holds in Uploads and in Spiele.
constexpr const char* kNewZipCrc = "61560ae4";
// Fixed values, not digests worked out by the test: a wrong calculation would also give two equal
// files equal digests, and only a known result shows it.
constexpr const char* kNewZipSha = "4e9d823140bd9805a07420211302f43b075200c65d49f088fd404369b9d15eb8";

// Gives the runs a cache directory of their own under the test's temporary root, so that a test
// starts with no cache and its runs share one. Two of the board's areas, CD-ROM and Old, cannot be
// looked at, which is why a run ends with status 11 even when the rest goes well.
class DupesCommandTest : public testing::MaintenanceBoardFixture {
 protected:
  testing::ProgramRun kav(std::vector<std::string> arguments, const std::string& mainDirectory = "") {
    return testing::runProgram(
        KAV_PATH, mainDirectory.empty() ? board : mainDirectory,
        {.environment = {{"KAV_DRIVE_C", driveC}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"XDG_CACHE_HOME", cacheHome()}},
         .arguments = std::move(arguments)});
  }
  Json dupesJson() {
    testing::ProgramRun run = kav({"dupes", "--json"});
    EXPECT_EQ(run.status, 11) << "two areas cannot be looked at: " << run.standardError;
    return Json::parse(run.standardOutput);
  }
  std::string cacheHome() const { return root + "/cache"; }

  // Writes the file anew with `bytes`, its modification time kept.
  void rewriteKeepingTime(const std::string& relative, const std::string& bytes) {
    // Taken before the write, which sets a new time.
    const fs::file_time_type modified = fs::last_write_time(hostPath(relative));
    writeBytes(relative, bytes);
    fs::last_write_time(hostPath(relative), modified);
  }
};

TEST_F(DupesCommandTest, TellsTheNamesAndTheContentsInSeveralPlacesAndChangesNothing) {
  const std::string before = boardSnapshot();
  testing::ProgramRun run = kav({"dupes"});
  EXPECT_EQ(run.status, 11) << "CD-ROM's drive is not mapped, Old's directory is gone";
  // The text is compared whole. Four files are found, but only the two of 100 bytes are read,
  // because a file whose size no other file has cannot have a double. The areas that could not be
  // looked at still count among the 4. Areas are numbered from 0, entries from 1.
  EXPECT_EQ(run.standardOutput,
            "Names listed in more than one area:\n"
            "  NEW.ZIP (same size):\n"
            "    Uploads #0 entry 1, 100 bytes\n"
            "    Spiele f\xC3\xBCr DOS #1 entry 2, 100 bytes\n"
            "Files with the same content:\n"
            "  100 bytes, CRC-32 " +
                std::string(kNewZipCrc) + ", SHA-256 " + kNewZipSha +
                ":\n"
                "    C:\\FILES\\UP\\new.zip: Uploads #0 entry 1 'NEW     .ZIP'\n"
                "    C:\\FILES\\GAMES\\new.zip: Spiele f\xC3\xBCr DOS #1 entry 2 'NEW     .ZIP'\n"
                "Not looked at:\n"
                "  CD-ROM #2: D:\\GAMES\\ cannot be reached: Drive D: is not mapped: set KAV_DRIVE_D\n"
                "  Old #3: C:\\FILES\\OLD\\ is not there\n"
                "Looked at 4 areas, 9 entries, 4 files (2 of a size in common: 2 read, 0 from the cache): "
                "1 name in several areas, 1 content in several files.\n");
  EXPECT_EQ(boardSnapshot(), before) << "nothing written on the board";
  EXPECT_TRUE(fs::is_directory(cacheHome() + "/kav")) << "the cache is kav's own, outside the board";

  // One area: what it shares with the rest of the board.
  testing::ProgramRun games = kav({"dupes", "--json", "--area", "GAMES"});
  // Naming an area selects the groups, not their members: the copy in Uploads is still shown, and
  // comes first. The problems of the other areas stay in the report too, so there are two and
  // allDone is false.
  const Json report = Json::parse(games.standardOutput);
  ASSERT_EQ(report["byName"].size(), 1u);
  EXPECT_EQ(report["byName"][0]["fileName"], "NEW.ZIP");
  EXPECT_EQ(report["byName"][0]["entries"][1],
            Json({{"area", 1}, {"areaName", "Spiele f\xC3\xBCr DOS"}, {"entry", 2}, {"size", 100}}));
  ASSERT_EQ(report["byContent"].size(), 1u);
  const Json& content = report["byContent"][0];
  EXPECT_EQ(content["size"], 100);
  EXPECT_EQ(content["crc32"], kNewZipCrc);
  EXPECT_EQ(content["sha256"], kNewZipSha);
  EXPECT_EQ(content["files"][0]["path"], "C:\\FILES\\UP\\new.zip");
  EXPECT_EQ(content["files"][0]["entries"][0]["fileName"], "NEW     .ZIP");
  EXPECT_EQ(report["problems"].size(), 2u);
  EXPECT_EQ(report["allDone"], false);

  // Without a duplicate in the area named: nothing found.
  testing::ProgramRun cdrom = kav({"dupes", "--area", "Old"});
  EXPECT_NE(cdrom.standardOutput.find(": no duplicates.\n"), std::string::npos) << cdrom.standardOutput;
}

TEST_F(DupesCommandTest, FilesOfEqualSizeButOtherBytesAreNoDuplicates) {
  // Still 100 bytes, but the last one differs, so the digests part what the size brought together.
  // With old.zip and doom.zip both at 200 bytes there are two pairs to read, which makes filesRead
  // 4, and only the second pair is reported.
  writeBytes("../files/games/new.zip", std::string(99, 'n') + "x");
  writeBytes("../files/games/doom.zip", std::string(200, 'o'));  // as old.zip in Uploads
  const Json report = dupesJson();
  ASSERT_EQ(report["byContent"].size(), 1u);
  EXPECT_EQ(report["byContent"][0]["files"][0]["path"], "C:\\FILES\\UP\\old.zip");
  EXPECT_EQ(report["byContent"][0]["files"][1]["path"], "C:\\FILES\\GAMES\\doom.zip");
  EXPECT_EQ(report["filesRead"], 4);
}

TEST_F(DupesCommandTest, TheSecondRunReadsOnlyTheFilesThatChanged) {
  Json first = dupesJson();
  EXPECT_EQ(first["cache"]["state"], "new");
  EXPECT_EQ(first["filesRead"], 2);
  EXPECT_EQ(first["bytesRead"], 200);

  Json second = dupesJson();
  EXPECT_EQ(second["cache"]["state"], "read");
  EXPECT_EQ(second["filesRead"], 0);
  EXPECT_EQ(second["filesFromCache"], 2);
  // Only the findings are compared, as the counts and the cache state differ between the two runs.
  EXPECT_EQ(second["byContent"], first["byContent"]);

  // Other bytes, the same size and time: the cache's word is taken, the
  // file is not read.
  rewriteKeepingTime("../files/up/new.zip", std::string(100, 'x'));
  Json sameTime = dupesJson();
  EXPECT_EQ(sameTime["filesRead"], 0);
  EXPECT_EQ(sameTime["byContent"].size(), 1u);

  // A new modification time: read again, and no longer a duplicate.
  fs::last_write_time(hostPath("../files/up/new.zip"), fs::file_time_type::clock::now() + std::chrono::seconds(5));
  Json touched = dupesJson();
  // Only the touched file is read; its former double keeps its cached digest. The content group is
  // gone, while byName goes by the lists and stays.
  EXPECT_EQ(touched["filesRead"], 1);
  EXPECT_EQ(touched["filesFromCache"], 1);
  EXPECT_EQ(touched["bytesRead"], 100);
  EXPECT_EQ(touched["byContent"], Json::array());
  EXPECT_EQ(touched["byName"].size(), 1u) << "the names stay listed twice";
}

TEST_F(DupesCommandTest, ADamagedOrForeignCacheIsIgnoredAndWrittenAnew) {
  const std::string cachePath = dupesJson()["cache"]["path"];
  const std::string whole = readBytes("../../cache/kav/" + fs::path(cachePath).filename().string());
  // The same board in another main directory: the cache of the first is
  // not this one's.
  fs::copy(board, root + "/C/OTHER", fs::copy_options::recursive);
  // Both boards see the same drive C and so the same files; only the main directory differs, and
  // the cache path has to depend on it.
  const std::string otherCache =
      Json::parse(kav({"dupes", "--json"}, root + "/C/OTHER").standardOutput)["cache"]["path"];
  ASSERT_NE(otherCache, cachePath);

  std::string flipped = whole;
  // One bit changes and the length stays, so a check of the size alone would not notice.
  flipped[whole.size() / 2] ^= 0x20;
  const struct {
    const char* what;
    std::string bytes;
    std::string path;
  } damages[] = {
      {"cut short", whole.substr(0, whole.size() - 7), cachePath},
      {"a byte changed", flipped, cachePath},
      {"empty", "", cachePath},
      {"not a cache at all", std::string(4096, '\xFF'), cachePath},
      {"another board's", whole, otherCache},
  };
  // The last row is a whole, undamaged cache in the wrong place, so refusing it takes more than a
  // check for damage: the cache has to tell which board it belongs to.
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before kav starts.
    std::ofstream(damage.path, std::ios::binary | std::ios::trunc) << damage.bytes;
    const std::string mainDirectory = damage.path == cachePath ? board : root + "/C/OTHER";
    testing::ProgramRun run = kav({"dupes"}, mainDirectory);
    EXPECT_EQ(run.status, 11);
    EXPECT_NE(run.standardOutput.find("was damaged or not this board's: it was not used, and is written anew."),
              std::string::npos)
        << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("(2 of a size in common: 2 read, 0 from the cache): 1 name in several areas, "
                                      "1 content in several files."),
              std::string::npos)
        << run.standardOutput;
    // A second run shows that the cache written anew can be used, not just that the bad one was
    // refused.
    const Json again = Json::parse(kav({"dupes", "--json"}, mainDirectory).standardOutput);
    EXPECT_EQ(again["cache"]["state"], "read");
    EXPECT_EQ(again["filesFromCache"], 2);
  }
}

TEST_F(DupesCommandTest, ACacheThatCannotBeWrittenIsToldAndTheReportStands) {
  // cacheHome() is now a plain file, so no directory can be made in it.
  writeBytes("../../cache", "a file where the cache's directory would be");
  testing::ProgramRun run = kav({"dupes", "--area", "0"});
  // The two areas that cannot be looked at give 11 already, so the status says nothing about the
  // cache; the message on standard error does.
  EXPECT_EQ(run.status, 11);
  EXPECT_NE(run.standardError.find("kav dupes: the cache " + cacheHome() + "/kav/digests-"), std::string::npos)
      << run.standardError;
  EXPECT_NE(run.standardOutput.find("1 content in several files."), std::string::npos) << run.standardOutput;
}

}  // namespace
}  // namespace kav
