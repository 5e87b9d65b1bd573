/*
 * Runs DosFile and the whole-file calls on real files under the fixture's board directory. The
 * tests put bytes down by host path, act on them through DOS names and compare what is on the disk
 * afterwards. A handle gets its record size from reset or rewrite, and seeks, reads and counts are
 * then in records, not bytes. Calls on a handle answer yes or no and leave the reason in
 * lastFailure(), while calls such as eraseFile return a status that carries its own failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_file.h"
#include "support/board_fixture.h"

namespace kav::platform {
namespace {

class DosFileTest : public testing::BoardFixture {};

// `count` records of `size` bytes, each filled with a byte of its number.
std::string records(int count, std::size_t size) {
  std::string out;
  // The modulus keeps the fill between 'A' and 'r', so records 50 apart look alike, but 'z', '!'
  // and '.' stay free for the tests to mark changed bytes with.
  for (int i = 0; i < count; ++i) out += std::string(size, static_cast<char>('A' + i % 50));
  return out;
}

TEST_F(DosFileTest, ReadsRecordsAcrossTheReadAheadAndCountsOnlyWholeOnes) {
  const std::size_t size = 146;
  // 146 does not divide 64 KiB: record 448 takes bytes 65408 to 65553, so it lies across that
  // boundary and has to be put together from both sides.
  const std::string content = records(1000, size) + "tail";  // > 64 KiB, partial tail
  writeBytes("LIST.DIR", content);
  DosFile file;
  ASSERT_TRUE(file.reset("list.dir", size));
  EXPECT_EQ(file.recordCount(), 1000u);
  std::string all;
  std::string record(size, '\0');
  // atEnd() has to turn true with the four bytes of "tail" still unread; otherwise the loop would
  // go round once more and the read in it would fail.
  while (!file.atEnd()) {
    ASSERT_TRUE(file.read(record.data()));
    all += record;
  }
  EXPECT_EQ(all, content.substr(0, 1000 * size));

  // The partial tail is read as far as it goes and fails as a short read.
  record.assign(size, '.');
  EXPECT_FALSE(file.read(record.data()));
  EXPECT_EQ(file.lastFailure().code, dos::diskReadError);
  // The four bytes that were there overwrite the first dots; the fifth dot shows that the rest of
  // the caller's buffer is left alone.
  EXPECT_EQ(record.substr(0, 5), "tail.");
  EXPECT_TRUE(file.hasFailed());

  // Random access goes back through the buffer.
  ASSERT_TRUE(file.seek(3));
  ASSERT_TRUE(file.read(record.data()));
  // Record 3 is filled with 'A' + 3 = 'D'. The short read before it does not stop the handle from
  // being used again.
  EXPECT_EQ(record, std::string(size, 'D'));
}

TEST_F(DosFileTest, LargeBlockReadsGiveTheSameBytesAroundTheReadAhead) {
  const std::size_t size = 146;
  const std::string content = records(2000, size);
  writeBytes("LIST.DIR", content);
  DosFile file;
  ASSERT_TRUE(file.reset("LIST.DIR", size));
  std::string one(size, '\0'), block(1500 * size, '\0');
  ASSERT_TRUE(file.read(one.data()));  // fills the read-ahead
  std::size_t got = 0;
  // Record 0 is already consumed, so this block is records 1 to 1500 and must join on without a
  // gap or a repeat where the buffered part ends.
  ASSERT_TRUE(file.readBlock(block.data(), 1500, got));  // part buffered, part direct
  EXPECT_EQ(got, 1500u);
  EXPECT_EQ(block, content.substr(size, 1500 * size));
  ASSERT_TRUE(file.readBlock(block.data(), 1500, got));  // runs into the end
  // Records 1501 to 1999 are left, which makes 499. A block that runs into the end still succeeds,
  // so a caller must go by the count: the buffer past it holds bytes of the earlier block.
  EXPECT_EQ(got, 499u);
  EXPECT_EQ(block.substr(0, 499 * size), content.substr(1501 * size));
  // Going back after the large reads shows that the position and the buffer still agree.
  ASSERT_TRUE(file.seek(2));
  ASSERT_TRUE(file.read(one.data()));
  EXPECT_EQ(one, content.substr(2 * size, size));
}

TEST_F(DosFileTest, ReadsSeeTheHandlesOwnWrites) {
  const std::size_t size = 146;
  writeBytes("LIST.DIR", records(600, size));
  DosFile file;
  ASSERT_TRUE(file.reset("LIST.DIR", size));
  std::string record(size, '\0');
  // Read each record and write it back changed, as a size update does.
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(file.seek(i));
    ASSERT_TRUE(file.read(record.data()));
    record[0] = 'z';
    // The read moved the position on to record i + 1. Without this second seek the write would put
    // the changed record over its neighbour.
    ASSERT_TRUE(file.seek(i));
    ASSERT_TRUE(file.write(record.data()));
  }
  ASSERT_TRUE(file.seek(599));
  ASSERT_TRUE(file.read(record.data()));
  EXPECT_EQ(record[0], 'z');
  // Appending at the end, then reading it back.
  ASSERT_TRUE(file.seek(600));
  ASSERT_TRUE(file.write(std::string(size, '!').data()));
  ASSERT_TRUE(file.seek(600));
  ASSERT_TRUE(file.read(record.data()));
  EXPECT_EQ(record, std::string(size, '!'));
  ASSERT_TRUE(file.close());

  const std::string disk = readBytes("LIST.DIR");
  // 600 records rewritten in place and one appended: the writes between reads neither lengthened
  // the file nor lost its end.
  ASSERT_EQ(disk.size(), 601 * size);
  for (int i = 0; i < 600; ++i) EXPECT_EQ(disk[i * size], 'z') << i;
}

TEST_F(DosFileTest, BlockReadTellsHowManyRecordsCame) {
  writeBytes("X.EXT", "0123456789");
  DosFile file;
  // Ten bytes in records of four are two whole records and two bytes over. Asking for three
  // succeeds with a count of 2, where a single-record read of such a tail fails.
  ASSERT_TRUE(file.reset("X.EXT", 4));
  char buffer[12] = {};
  std::size_t got = 0;
  ASSERT_TRUE(file.readBlock(buffer, 3, got));
  EXPECT_EQ(got, 2u);
}

TEST_F(DosFileTest, RewriteCreatesOrEmpties) {
  writeBytes("DATA/OLD.DAT", "old content");
  DosFile file;
  ASSERT_TRUE(file.rewrite("DATA\\old.dat", 3));
  // One record of three bytes. Had rewrite not emptied the file, the rest of "old content" would
  // follow "abc".
  ASSERT_TRUE(file.write("abc"));
  ASSERT_TRUE(file.close());
  EXPECT_EQ(readBytes("DATA/OLD.DAT"), "abc");  // the existing file, found ignoring case
  // The closed handle is used again with another record size, and the file appears although
  // nothing is written to it.
  ASSERT_TRUE(file.rewrite("DATA\\NEW.DAT", 1));
  ASSERT_TRUE(file.close());
  EXPECT_TRUE(fileThere("DATA/NEW.DAT"));
}

TEST_F(DosFileTest, FailuresCarryTheirDosNumbers) {
  makeDirectories("CONFIG.DAT");
  writeBytes("RO.DAT", "x");
  std::filesystem::permissions(hostPath("RO.DAT"), std::filesystem::perms::owner_read);
  // The two files differ in content, so the checks after the table can tell whether the refused
  // rename replaced either.
  writeBytes("TAKEN.DAT", "t");
  writeBytes("FREE.DAT", "f");

  DosFile file;
  // What each failing call hands back: the handle's failure, or the status.
  auto onHandle = [](DosFile& f, bool done) { return done ? IoFailure{} : f.lastFailure(); };
  const struct {
    const char* what;
    std::function<IoFailure()> run;
    DosError code;
  } cases[] = {
      {"open missing", [&] { return onHandle(file, file.reset("NONE.DAT", 1)); }, dos::fileNotFound},
      {"open a directory", [&] { return onHandle(file, file.reset("CONFIG.DAT", 1)); }, dos::accessDenied},
      {"read on a closed file",
       [&] {
         char c;
         DosFile closed;
         return onHandle(closed, closed.read(&c));
       },
       dos::fileNotOpen},
      {"erase missing", [] { return eraseFile("NONE.DAT").failure(); }, dos::fileNotFound},
      {"erase a directory", [] { return eraseFile("CONFIG.DAT").failure(); }, dos::accessDenied},
      {"rename onto a file", [] { return renameFile("FREE.DAT", "taken.dat").failure(); }, dos::accessDenied},
      {"rename missing", [] { return renameFile("NONE.DAT", "OTHER.DAT").failure(); }, dos::fileNotFound},
  };
  for (const auto& k : cases) EXPECT_EQ(k.run().code, k.code) << k.what;
  EXPECT_EQ(readBytes("TAKEN.DAT"), "t");
  EXPECT_EQ(readBytes("FREE.DAT"), "f");

  // "Read-only" is the host's write permission; such a file can still be read
  // and measured.
  if (::geteuid() != 0) {
    // Root passes over permission bits, so this holds for other users only. Opening without a mode
    // asks for write access too, which the file's permissions refuse.
    EXPECT_FALSE(file.reset("RO.DAT", 1));
    EXPECT_EQ(file.lastFailure().code, dos::accessDenied);
  }
  std::uint64_t bytes = 0;
  EXPECT_TRUE(file.reset("RO.DAT", 1, OpenMode::readOnly));
  EXPECT_TRUE(measureFile("RO.DAT", bytes));
  EXPECT_EQ(bytes, 1u);
}

TEST_F(DosFileTest, ExistenceTestsTellFilesFromDirectories) {
  // A directory with a file's extension: the tests must look at what is on the disk, not at the
  // form of the name.
  makeDirectories("CONFIG.DAT");
  writeBytes("DIRS.DAT", "");
  EXPECT_FALSE(fileExists("CONFIG.DAT"));
  EXPECT_TRUE(directoryExists("config.dat"));
  EXPECT_TRUE(fileExists("dirs.dat"));
  EXPECT_FALSE(directoryExists("DIRS.DAT"));
}

TEST_F(DosFileTest, WholeFileOperations) {
  writeBytes("DATA/A.DIR", "a");
  ASSERT_TRUE(renameFile("DATA\\A.DIR", "DATA\\B.DIR"));
  EXPECT_EQ(readBytes("DATA/B.DIR"), "a");
  ASSERT_TRUE(makeDirectory("C:\\FILES"));
  ASSERT_TRUE(makeDirectory("C:\\FILES\\NEW"));
  // No drive is given, so the path starts at the root of the current drive, C, and is matched
  // ignoring case.
  EXPECT_TRUE(directoryExists("\\files\\new"));
  ASSERT_TRUE(removeDirectory("C:\\FILES\\NEW"));
  EXPECT_FALSE(directoryExists("\\files\\new"));
  ASSERT_TRUE(eraseFile("DATA\\B.DIR"));
  EXPECT_FALSE(fileThere("DATA/B.DIR"));
  writeBytes("DATA/\xC3\xA4.TXT", "");  // a-umlaut, UTF-8 on the host
  std::vector<Text> names;
  ASSERT_TRUE(listDirectory("DATA", names));
  // Names come back in CP437, where a-umlaut is the single byte 84 hex. B.DIR is erased by now, so
  // this is the only entry.
  EXPECT_EQ(names, std::vector<Text>{"\x84.TXT"});
  std::uint64_t free = 0;
  EXPECT_TRUE(freeDiskSpace("C:\\", free));
  EXPECT_GT(free, 0u);
}

TEST_F(DosFileTest, SameExistingFileSeesThroughSpellingsLinksAndDriveMappings) {
  writeBytes("FILES/A.ZIP", "a");
  // All three files hold the same byte, so equal content cannot pass for the same file; neither
  // can an equal name in another directory.
  writeBytes("FILES/B.ZIP", "a");
  writeBytes("OTHER/A.ZIP", "a");
  std::filesystem::create_directory_symlink(hostPath("FILES"), hostPath("LINKED"));
  // D now leads to the board's own directory, so D:\FILES and C:\WWIV\FILES are one place.
  setEnv("KAV_DRIVE_D", board);
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\WWIV\\FILES\\A.ZIP", "c:/wwiv//files/a.zip", true},
      {"FILES\\A.ZIP", "LINKED\\A.ZIP", true},
      {"FILES\\A.ZIP", "D:\\FILES\\A.ZIP", true},
      {"FILES\\A.ZIP", "FILES\\B.ZIP", false},
      {"FILES\\A.ZIP", "OTHER\\A.ZIP", false},
      {"FILES\\NONE.ZIP", "FILES\\NONE.ZIP", false},  // not an existing file
      {"FILES", "LINKED", false},                     // directories are not files
  };
  for (const auto& c : cases) EXPECT_EQ(sameExistingFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace kav::platform
