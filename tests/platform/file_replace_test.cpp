/*
 * Rewrites a list of 141-byte records with replaceFile and then looks at the disk: the target must
 * hold either the whole new content or exactly what was there before, with no temporary file left.
 * Before each test the fixture writes the old list, and one helper runs the rewrite with the new
 * one. Failures come from a FaultFileSystem that lives while the rewrite runs, or from links,
 * access rights and locks set up on the real disk. The lock tests reuse the fixture and play a
 * second program by holding the lock on the data directory themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "platform/file_replace.h"
#include "platform/file_watch.h"
#include "support/board_fixture.h"
#include "support/fault_file_system.h"

namespace kav::platform {
namespace {

class FileReplaceTest : public testing::BoardFixture {
 protected:
  // Three records (423 bytes) against four (564) in the new list. Length and letter both differ,
  // so a mixed or cut file equals neither.
  const std::string oldList = std::string(141 * 3, 'o');
  const std::string newList = std::string(141 * 4, 'n');

  void SetUp() override {
    BoardFixture::SetUp();
    writeBytes("DATA/DIRS.DAT", oldList);
  }

  ReplaceResult replaceList() {
    // The target is given as a DOS path; the checks read the same file as DATA/DIRS.DAT. The
    // temporary name has no directory and lands in the board's root, which is why the tests look
    // for leftovers in ".".
    return replaceFile("DATA\\DIRS.DAT", "$0$0$0$0.$0$", 141, [&](DosFile& temp) {
      // One record per call: i is 0, 141, 282 and 423. write takes only a pointer, as the record
      // length was already given to replaceFile.
      for (std::size_t i = 0; i < newList.size(); i += 141) {
        if (!temp.write(newList.data() + i)) return false;
      }
      return true;
    });
  }

  // Subdirectories are left out, so the root counts as empty although DATA is in it.
  std::vector<std::string> filesIn(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostPath(relative)))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileReplaceTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  ReplaceResult result = replaceList();
  EXPECT_TRUE(result.replaced);
  EXPECT_EQ(result.failure.code, dos::ok);
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), newList);
  EXPECT_EQ(filesIn("."), std::vector<std::string>{});
  EXPECT_EQ(filesIn("DATA"), std::vector<std::string>{"DIRS.DAT"});
}

TEST_F(FileReplaceTest, ALinkPlantedUnderTheTemporaryNameCutsNothing) {
  // A link left under the scratch name must not lead the rewrite into the
  // file it points to.
  writeBytes("DATA/OTHER.DAT", "keep me");
  std::filesystem::create_symlink(hostPath("DATA/OTHER.DAT"), hostPath("$0$0$0$0.$0$"));
  ReplaceResult result = replaceList();
  EXPECT_TRUE(result.replaced);
  EXPECT_EQ(readBytes("DATA/OTHER.DAT"), "keep me");
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), newList);
  // Moving the planted link itself over the target would make DIRS.DAT a link, so the kind of file
  // is checked besides its content.
  EXPECT_FALSE(std::filesystem::is_symlink(hostPath("DATA/DIRS.DAT")));
}

// A board file that is a symbolic link stays one: the file it names gets
// the new content, in its own directory, however the link is written.
TEST_F(FileReplaceTest, ALinkedTargetStaysALinkAndTheFileItNamesIsReplaced) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    // A relative text counts from the link's own directory: in the chain, REAL/DIRS.DAT inside
    // SHARED/LINK.DAT means SHARED/REAL/DIRS.DAT. A leading @ asks for the absolute host path of
    // the file at the end.
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds, in order
    std::string file;                                        // the file at the end
  } cases[] = {
      {"relative", {{"DATA/DIRS.DAT", "../SHARED/DIRS.DAT"}}, "SHARED/DIRS.DAT"},
      {"absolute", {{"DATA/DIRS.DAT", "@SHARED/DIRS.DAT"}}, "SHARED/DIRS.DAT"},
      {"a chain",
       {{"DATA/DIRS.DAT", "../SHARED/LINK.DAT"}, {"SHARED/LINK.DAT", "REAL/DIRS.DAT"}},
       "SHARED/REAL/DIRS.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The links of the case before must go, since create_symlink fails on a name that exists.
    fs::remove_all(hostPath("DATA"));
    fs::remove_all(hostPath("SHARED"));
    // Written before the links, because the chain puts its second link into SHARED, which was just
    // removed.
    writeBytes(c.file, oldList);
    makeDirectories("DATA");
    for (const auto& [link, named] : c.links) {
      const std::string text = named.front() == '@' ? hostPath(c.file) : named;
      fs::create_symlink(text, hostPath(link));
    }
    ReplaceResult result = replaceList();
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.failure.code, dos::ok);
    EXPECT_EQ(readBytes(c.file), newList);
    for (const auto& [link, named] : c.links) EXPECT_TRUE(fs::is_symlink(hostPath(link))) << link;
    // Read through the links this time: they must still lead to the file that was replaced.
    EXPECT_EQ(readBytes("DATA/DIRS.DAT"), newList);
    EXPECT_EQ(filesIn("."), std::vector<std::string>{});
  }
}

TEST_F(FileReplaceTest, LinksThatGoRoundInACircleAreRefusedAndChangeNothing) {
  namespace fs = std::filesystem;
  // The fixture's list has the name the first link needs. The circle is then DIRS.DAT to B.DAT and
  // back to DIRS.DAT.
  fs::remove(hostPath("DATA/DIRS.DAT"));
  fs::create_symlink("B.DAT", hostPath("DATA/DIRS.DAT"));
  fs::create_symlink("DIRS.DAT", hostPath("DATA/B.DAT"));
  ReplaceResult result = replaceList();
  EXPECT_FALSE(result.replaced);
  EXPECT_NE(result.failure.code, dos::ok);
  // read_symlink gives the link's own text without following it; opening either name would fail.
  EXPECT_EQ(fs::read_symlink(hostPath("DATA/DIRS.DAT")), "B.DAT");
  EXPECT_EQ(fs::read_symlink(hostPath("DATA/B.DAT")), "DIRS.DAT");
  EXPECT_EQ(filesIn("."), std::vector<std::string>{});
}

TEST_F(FileReplaceTest, AbandonedContentLeavesTheTargetAlone) {
  // A callback that returns false without an I/O error gives replaced == false together with code
  // ok, so a caller has to look at replaced and not at the code alone.
  ReplaceResult result = replaceFile("DATA\\DIRS.DAT", "$0$0$0$0.$0$", 141, [](DosFile&) { return false; });
  EXPECT_FALSE(result.replaced);
  EXPECT_EQ(result.failure.code, dos::ok);
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), oldList);
  EXPECT_EQ(filesIn("."), std::vector<std::string>{});
}

TEST_F(FileReplaceTest, AnyFailureLeavesTheOldFileAndRemovesTheTemporary) {
  // Each case arms one fault and names the code the rewrite must hand back. The 200 bytes of the
  // disk full case end inside the second record, which covers bytes 141 to 281.
  const struct {
    const char* what;
    std::function<void(testing::FaultFileSystem&)> arm;
    DosError code;
  } cases[] = {
      {"first write fails", [](auto& f) { f.failWrite(1); }, dos::diskWriteError},
      {"short write", [](auto& f) { f.shortWrite(3); }, dos::diskWriteError},
      {"disk full", [](auto& f) { f.diskFullAfter(200); }, dos::diskWriteError},
      {"rename refused", [](auto& f) { f.failRenames(dos::accessDenied); }, dos::accessDenied},
      {"disk full while copying across devices",
       [](auto& f) {
         f.crossDevice(true);
         // The temporary file takes 564 of these 574 bytes. The copy beside the target then finds
         // room for 10, so it is the copy that fails and not the first writing.
         f.diskFullAfter(141 * 4 + 10);
       },
       dos::diskWriteError},
  };
  for (const auto& k : cases) {
    // A new one for each case, so that faults do not add up. It is not passed to replaceList: it
    // takes effect by existing.
    testing::FaultFileSystem faults;
    k.arm(faults);
    ReplaceResult result = replaceList();
    EXPECT_FALSE(result.replaced) << k.what;
    EXPECT_EQ(result.failure.code, k.code) << k.what;
    EXPECT_EQ(readBytes("DATA/DIRS.DAT"), oldList) << k.what;
    EXPECT_EQ(filesIn("."), std::vector<std::string>{}) << k.what;
    // A copy across devices is made beside the target, so its leftover would show here and not in
    // the root.
    EXPECT_EQ(filesIn("DATA"), std::vector<std::string>{"DIRS.DAT"}) << k.what;
  }
}

TEST_F(FileReplaceTest, AcrossFileSystemsCopiesNextToTheTargetThenRenames) {
  testing::FaultFileSystem faults;
  faults.crossDevice(true);
  ReplaceResult result = replaceList();
  EXPECT_TRUE(result.replaced);
  EXPECT_EQ(result.failure.code, dos::ok);
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), newList);
  // Just one rename is on record and it ends at the target, so the list changes from old to new in
  // a single step.
  EXPECT_EQ(faults.renameTargets(), std::vector<std::string>{hostPath("DATA/DIRS.DAT")});
  EXPECT_EQ(filesIn("."), std::vector<std::string>{});
  EXPECT_EQ(filesIn("DATA"), std::vector<std::string>{"DIRS.DAT"});
}

TEST_F(FileReplaceTest, TheNewFileKeepsTheAccessRightsOfTheOneItReplaces) {
  namespace fs = std::filesystem;
  const std::string list = hostPath("DATA/DIRS.DAT");
  // Root can also hand the file to the board software's user and group.
  const bool root = ::geteuid() == 0;
  // Both ways are tried because a rename and a copy each create the final file differently, and
  // either could lose the rights.
  for (bool acrossDevices : {false, true}) {
    for (fs::perms perms : {fs::perms(0640), fs::perms(0600), fs::perms(0664)}) {
      writeBytes("DATA/DIRS.DAT", oldList);
      fs::permissions(list, perms);
      if (root) {
        // Files this process creates as root belong to user 0, so only another owner shows whether
        // ownership was carried over.
        ASSERT_EQ(::chown(list.c_str(), 4321, 4321), 0);
      }
      testing::FaultFileSystem faults;
      faults.crossDevice(acrossDevices);
      ASSERT_TRUE(replaceList().replaced) << acrossDevices;
      EXPECT_EQ(readBytes("DATA/DIRS.DAT"), newList);
      // A mode merely passed to open would be cut by the umask: with 022, 0664 would come out as
      // 0644.
      EXPECT_EQ(fs::status(list).permissions(), perms) << acrossDevices;
      struct stat st {};
      ASSERT_EQ(::stat(list.c_str(), &st), 0);
      if (root) {
        EXPECT_EQ(st.st_uid, 4321u) << acrossDevices;
        EXPECT_EQ(st.st_gid, 4321u) << acrossDevices;
      }
    }
  }
}

TEST_F(FileReplaceTest, AFileThisUserMayNotWriteIsNotReplaced) {
  // A rename needs write permission on the directory only, so it would succeed over a 0444 file.
  // The refusal has to come from looking at the file itself.
  std::filesystem::permissions(hostPath("DATA/DIRS.DAT"), std::filesystem::perms(0444));
  // Root may write any file: there the file system refuses on its behalf.
  std::optional<testing::FaultFileSystem> refusing;
  // The optional keeps the fault in place until the test ends. For other users it stays empty and
  // the real file system refuses.
  if (::geteuid() == 0) refusing.emplace().failOpens("/DIRS.DAT", dos::accessDenied);
  ReplaceResult result = replaceList();
  EXPECT_FALSE(result.replaced);
  EXPECT_EQ(result.failure.code, dos::accessDenied);
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), oldList);
  EXPECT_EQ(filesIn("."), std::vector<std::string>{});
  EXPECT_EQ(filesIn("DATA"), std::vector<std::string>{"DIRS.DAT"});
}

// Two kavs on one board: while one holds the rewrite lock of the data
// directory, the other's rewrite waits, then gives up and leaves the file.
class RewriteLockTest : public FileReplaceTest {
 protected:
  void TearDown() override {
    // The wait is a setting of the whole process, so a changed value would reach later tests.
    setRewriteLockWait(savedWait_);
    FileReplaceTest::TearDown();
  }
  // Read while the fixture is built, before a test body can change it; each test gets its own
  // fixture object.
  std::chrono::milliseconds savedWait_ = rewriteLockWait();
};

TEST_F(RewriteLockTest, ARewriteGivesUpWhileAnotherHoldsTheLockAndGoesThroughOnceItIsFree) {
  setRewriteLockWait(std::chrono::milliseconds(100));
  std::unique_ptr<HeldLock> other;
  // Taken in this same process: the lock has to hold between two holders even there, or the
  // rewrite below would go through.
  ASSERT_EQ(posixFileSystem().lockDirectory(hostPath("DATA"), other), dos::ok);
  ReplaceResult refused = replaceList();
  EXPECT_FALSE(refused.replaced);
  EXPECT_EQ(refused.failure.code, dos::lockViolation);
  EXPECT_EQ(refused.failure.detail, "another kav is rewriting the board's files; try again");
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), oldList);
  EXPECT_EQ(filesIn("."), std::vector<std::string>{}) << "no temporary file was made";

  // Destroying the HeldLock is what releases the lock.
  other.reset();
  EXPECT_TRUE(replaceList().replaced);
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), newList);
  std::unique_ptr<HeldLock> after;
  EXPECT_EQ(posixFileSystem().lockDirectory(hostPath("DATA"), after), dos::ok) << "the rewrite let go of the lock";
}

TEST_F(RewriteLockTest, ARewriteWaitsForAShortRewriteOfTheOtherKav) {
  // Far longer than the 150 ms the lock is held, so a slow machine does not turn the wait into a
  // refusal.
  setRewriteLockWait(std::chrono::milliseconds(5000));
  std::unique_ptr<HeldLock> other;
  ASSERT_EQ(posixFileSystem().lockDirectory(hostPath("DATA"), other), dos::ok);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    other.reset();
  });
  ReplaceResult result = replaceList();
  // Joined before the checks; the thread uses the local lock by reference.
  release.join();
  EXPECT_TRUE(result.replaced);
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), newList);
}

TEST_F(RewriteLockTest, WhatTheOtherKavWroteWhileThisOneWaitedIsNotWrittenOver) {
  noteFileState("DATA\\DIRS.DAT");  // this kav read the list
  std::unique_ptr<HeldLock> other;
  ASSERT_EQ(posixFileSystem().lockDirectory(hostPath("DATA"), other), dos::ok);
  std::thread otherKav([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // 705 bytes against the 423 noted, so the change shows by size even if the file times are
    // equal.
    writeBytes("DATA/DIRS.DAT", std::string(141 * 5, 'x'));  // its own rewrite
    // Released only after the write, so the waiting rewrite finds the other version complete.
    other.reset();
  });
  ReplaceResult result = replaceList();
  otherKav.join();
  EXPECT_FALSE(result.replaced);
  // Not lockViolation: the lock was obtained in time, and the refusal comes from the file no
  // longer being as noted.
  EXPECT_EQ(result.failure.code, dos::sharingViolation);
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), std::string(141 * 5, 'x'));
  // The noted states are kept outside the fixture and would otherwise still be there for later
  // tests.
  forgetAllFileStates();
}

}  // namespace
}  // namespace kav::platform
