/*
 * Pins down how a DOS path becomes a host path. The drive picks a root, a path without one starts
 * from the board's directory C:\WWIV or its drive, and ".." cannot climb above that root. Each
 * component is then matched against the disk ignoring case, and a name not found there keeps its
 * spelling, turned from CP437 into UTF-8. Failures come back in the HostPath and reach callers
 * through DosFile's lastFailure(). Names that must be a single component go through isPlainName
 * and joinPlainName first.
 */
#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "support/board_fixture.h"

namespace kav::platform {
namespace {

class DosPathTest : public testing::BoardFixture {};

TEST_F(DosPathTest, ResolvesDrivesRootsAndRelativePaths) {
  // The mixed case on disk shows in the results: "FILES\\UTILS" becomes Files/Utils, while the
  // missing A.ZIP or a.zip stays as the caller wrote it.
  makeDirectories("../Files/Utils");  // <C>/Files/Utils
  makeDirectories("Data");
  const std::string c = driveC;
  setEnv("KAV_DRIVE_D", root + "/D");
  const struct {
    const char* dos;
    std::string host;
  } cases[] = {
      {"C:\\FILES\\UTILS\\A.ZIP", c + "/Files/Utils/A.ZIP"},
      {"c:/files//utils\\\\a.zip", c + "/Files/Utils/a.zip"},
      {"DATA\\DIRS.DAT", c + "/WWIV/Data/DIRS.DAT"},
      {".\\DATA\\.\\DIRS.DAT", c + "/WWIV/Data/DIRS.DAT"},
      {"\\FILES\\X", c + "/Files/X"},
      {"C:DIRS.DAT", c + "/WWIV/DIRS.DAT"},  // drive-relative, current directory on C
      {"C:", c + "/WWIV"},
      {"C:\\", c},
      {"D:\\X\\Y", root + "/D/X/Y"},
      {"D:X", root + "/D/X"},  // the current directory is not on D
      // ".." stops at the root the path started from.
      {"..\\..\\..\\X", c + "/X"},
      {"C:\\A\\..\\..\\..\\B", c + "/B"},
      {"C:..\\..\\ETC", c + "/ETC"},
      {"D:\\..\\..\\X", root + "/D/X"},
      {"DATA\\..\\..\\FILES", c + "/Files"},
  };
  for (const auto& k : cases) {
    // For example "C:..\\..\\ETC" starts in C:\WWIV; the first ".." reaches the root, the second
    // stays there, and the result is ETC directly under C.
    HostPath got = resolveDosPath(k.dos);
    EXPECT_EQ(got.error, dos::ok) << k.dos;
    EXPECT_EQ(got.path, k.host) << k.dos;
  }
}

TEST_F(DosPathTest, UnmappedOrInvalidDriveFails) {
  // E is a valid letter without a mapping, so the detail names the variable to set. "1:" is no
  // drive letter and gets a different error.
  HostPath e = resolveDosPath("E:\\FILES\\A.ZIP");
  EXPECT_EQ(e.error, dos::pathNotFound);
  EXPECT_NE(e.detail.find("KAV_DRIVE_E"), std::string::npos) << e.detail;
  EXPECT_EQ(resolveDosPath("1:\\X").error, dos::invalidDrive);
  EXPECT_EQ(resolveDosPath("C:\\A:B").error, dos::pathNotFound);

  DosFile file;
  // The same failure has to survive the way through a file handle, down to the variable's name in
  // the printed line.
  EXPECT_FALSE(file.reset("e:\\x.dat", 1));
  EXPECT_EQ(file.lastFailure().code, dos::pathNotFound);
  EXPECT_NE(runtimeErrorLine(file.lastFailure()).find("KAV_DRIVE_E"), std::string::npos);
}

TEST_F(DosPathTest, RootedPathWithoutDriveUsesTheRootOfTheCurrentDrive) {
  setEnv("KAV_DRIVE_C", "");
  // The name is one not expected in the host's root, since an existing entry could change the
  // spelling of the result.
  EXPECT_EQ(resolveDosPath("\\KAV-NO-SUCH\\X").path, "/KAV-NO-SUCH/X");  // no mapping holds the board
}

TEST_F(DosPathTest, MatchesComponentsIgnoringCasePreferringTheExactName) {
  writeBytes("Data/ReadMe.Txt", "mixed");
  // readme and README are two files only where the host tells case apart. Both match either
  // request, so the exact spelling must decide.
  writeBytes("Data/readme", "lower");
  writeBytes("Data/README", "upper");
  writeBytes("\xC3\xA4rger.txt", "utf8");  // a-umlaut on the host
  const struct {
    const char* dos;
    const char* relative;
  } cases[] = {
      {"DATA\\README.TXT", "Data/ReadMe.Txt"},
      {"data\\readme.txt", "Data/ReadMe.Txt"},
      {"DATA\\README", "Data/README"},
      {"DATA\\readme", "Data/readme"},
      {"\x84RGER.TXT", "\xC3\xA4rger.txt"},  // CP437 a-umlaut
      {"\x8ERGER.TXT", "\xC3\xA4rger.txt"},  // its capital matches too
      {"\x8E"
       "NDERN.TXT",
       "\xC3\x84NDERN.TXT"},  // a new name keeps its spelling, in UTF-8
  };
  for (const auto& k : cases) EXPECT_EQ(resolveDosPath(k.dos).path, hostPath(k.relative)) << k.dos;

  DosFile file;
  ASSERT_TRUE(file.reset("DATA\\readme.TXT", 1, OpenMode::readOnly));
  char got[5];
  ASSERT_TRUE(file.read(got) && file.read(got + 1));
  // "mi" begins "mixed", the content of ReadMe.Txt alone, so opening a file follows the same
  // matching as resolving its path.
  EXPECT_EQ(std::string(got, 2), "mi");
}

TEST_F(DosPathTest, HostileFileNamesNeverReachTheDisk) {
  // Files a hostile name would reach if it were joined as text.
  writeBytes("../SECRET", "secret");
  writeBytes("../X", "drive root");
  writeBytes("../Files/A/B", "b");
  writeBytes("X", "x");
  makeDirectories("../Files");
  // Joined as text to C:\FILES\, "..\\SECRET" would reach the SECRET above, "..\\..\\X" the X in
  // the drive's root and "A/B" the file B, while "." and ".." would name directories.
  const char* names[] = {"..\\SECRET", "..\\..\\X", "A/B", "A\\B", "C:X", "..", ".", ""};
  for (const char* name : names) {
    EXPECT_FALSE(isPlainName(name)) << name;
    // For a name that is not plain the join must still give a path, but one that finds nothing and
    // can create nothing, so callers that skip isPlainName get an ordinary "file not found".
    Text path = joinPlainName("C:\\FILES\\", name);
    EXPECT_FALSE(fileExists(path)) << name;
    EXPECT_FALSE(directoryExists(path)) << name;
    DosFile file;
    EXPECT_FALSE(file.reset(path, 1)) << name;
    EXPECT_EQ(file.lastFailure().code, dos::fileNotFound) << name;
    // Creating must fail as well, not only finding: a rewrite that got through would empty one of
    // the files checked below.
    EXPECT_FALSE(file.rewrite(path, 1)) << name;
    EXPECT_FALSE(eraseFile(path)) << name;
    EXPECT_FALSE(renameFile(path, "C:\\FILES\\TAKEN")) << name;
  }
  EXPECT_EQ(readBytes("../SECRET"), "secret");
  EXPECT_EQ(readBytes("../X"), "drive root");
  EXPECT_EQ(readBytes("../Files/A/B"), "b");
  EXPECT_EQ(readBytes("X"), "x");
  EXPECT_FALSE(fileThere("../Files/TAKEN"));

  for (const char* name : {"FILE.ZIP", "README", "\x84RGER.TXT", "A.B.C"}) {
    // Several dots, no extension and CP437 letters are all plain, and the join then leaves the
    // name unchanged.
    EXPECT_TRUE(isPlainName(name)) << name;
    EXPECT_EQ(joinPlainName("C:\\FILES\\", name), Text("C:\\FILES\\") + name);
  }
}

}  // namespace
}  // namespace kav::platform
