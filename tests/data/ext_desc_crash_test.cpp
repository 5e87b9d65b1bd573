// Every change to a .EXT file survives a failure or a kill at any step:
// afterwards each .EXT file is completely old or completely new, the result
// tells which, and a move never leaves the description in neither area.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "ext_board.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::data {
namespace {

class ExtDescCrashTest : public ExtBoard {
 protected:
  using Bytes = std::optional<std::string>;  // nullopt: no such file

  struct Proof {
    const char* what;
    std::function<void()> prepare;  // runs before the faults, e.g. the editor's lookup
    std::function<ExtDescResult(IoFailure*)> run;
    Bytes oldSrc, newSrc, oldDst, newDst;
  };

  void SetUp() override {
    ExtBoard::SetUp();
    list({"FILE    .ZIP", "NEW     .ZIP"}, 0x8000);
  }

  void lay(const char* relative, const Bytes& bytes) {
    std::filesystem::remove(hostPath(relative));
    if (bytes) writeBytes(relative, *bytes);
  }

  Bytes bytesOf(const char* relative) const { return fileThere(relative) ? Bytes(readBytes(relative)) : std::nullopt; }

  void startRun(const Proof& p) {
    lay("DATA/LIAHDMFO.JKS", std::nullopt);
    lay("DATA/SRC.EXT", p.oldSrc);
    lay("DATA/DST.EXT", p.oldDst);
    if (p.prepare) p.prepare();
  }

  // Runs the operation once to count its file operations, then once per
  // operation with that operation failing, and once per operation with the
  // process "killed" just before it.  Returns the points tried.
  std::uint64_t prove(const Proof& p) {
    std::uint64_t count = 0;
    {
      startRun(p);
      testing::FaultFileSystem faults;
      EXPECT_EQ(p.run(nullptr), ExtDescResult::done) << p.what;
      count = faults.operations();
    }
    EXPECT_EQ(bytesOf("DATA/SRC.EXT"), p.newSrc) << p.what;
    EXPECT_EQ(bytesOf("DATA/DST.EXT"), p.newDst) << p.what;

    std::uint64_t tried = 0;
    for (bool crash : {false, true}) {
      for (std::uint64_t k = 1; k <= count; ++k) {
        startRun(p);
        ExtDescResult result = ExtDescResult::done;
        IoFailure failure;
        testing::ExitOutcome exit;
        {
          testing::FaultFileSystem faults;
          if (crash)
            faults.crashAfter(k - 1);
          else
            faults.failOperation(k);
          exit = testing::runUntilExit([&] { result = p.run(&failure); });
        }
        const std::string at = std::string(p.what) + (crash ? ", killed before operation " : ", operation failing: ") +
                               std::to_string(k) + " of " + std::to_string(count);
        const Bytes source = bytesOf("DATA/SRC.EXT"), destination = bytesOf("DATA/DST.EXT");
        const bool srcOld = source == p.oldSrc, srcNew = source == p.newSrc;
        const bool dstOld = destination == p.oldDst, dstNew = destination == p.newDst;
        EXPECT_TRUE(srcOld || srcNew) << at;
        EXPECT_TRUE(dstOld || dstNew) << at;
        // The destination is written before the source gives the entry up.
        EXPECT_FALSE(srcNew && !srcOld && dstOld && !dstNew) << at;

        if (exit.exited) {  // a strict lookup met the fault: nothing written
          EXPECT_TRUE(srcOld && dstOld) << at;
        } else if (result == ExtDescResult::done) {
          EXPECT_TRUE(srcNew && dstNew) << at;
        } else if (result == ExtDescResult::sourceKept) {
          EXPECT_TRUE(srcOld && dstNew) << at;
          EXPECT_NE(failure.code, dos::ok) << at;
        } else {
          EXPECT_TRUE(result == ExtDescResult::failed || result == ExtDescResult::notFound) << at;
          EXPECT_TRUE(srcOld && dstOld) << at;
          if (result == ExtDescResult::failed) {
            EXPECT_NE(failure.code, dos::ok) << at;
          }
          if (!crash) {
            EXPECT_FALSE(fileThere("DATA/LIAHDMFO.JKS")) << at;
          }
        }
        ++tried;
      }
    }
    return tried;
  }
};

TEST_F(ExtDescCrashTest, EachFileOldOrNewAtEveryFailureAndCrashPoint) {
  const std::string a = entry("A       .ZIP", "a text"), b = entry("B       .ZIP", std::string(3000, 'b'));
  const std::string file = entry("FILE    .ZIP", "the description"), dup = entry("file.zip", "older");
  const std::string tail = entry("CUT     .ZIP", "cut short").substr(0, 20);
  const std::string old = a + file + b + dup + tail;
  const std::string renamed = std::string("RENAMED .ZIP\0", 13);
  FoundDesc found;  // the lookup before a replace
  const Proof proofs[] = {
      {"remove",
       {},
       [this](IoFailure* failure) {
         // The editor ends the run on a lookup that cannot read.
         const ExtDescResult result = removeExtDesc(bbs(), openList(), 1, failure);
         if (result == ExtDescResult::unreadable) platform::runtimeError(*failure);
         return result;
       },
       old,
       a + b + tail,
       std::nullopt,
       std::nullopt},
      {"replace", [this, &found] { found = findExtDesc(bbs(), openList(), 1); },
       [this, &found](IoFailure* failure) { return replaceExtDesc(bbs(), openList(), 1, found, "new text", failure); },
       old, entry("FILE    .ZIP", "new text") + a + b + tail, std::nullopt, std::nullopt},
      {"append",
       {},
       [this](IoFailure* failure) { return appendExtDesc(bbs(), openList(), 2, "new entry", failure); },
       old,
       old.substr(0, old.size() - tail.size()) + entry("NEW     .ZIP", "new entry") + tail,
       std::nullopt,
       std::nullopt},
      {"append to a missing file",
       {},
       [this](IoFailure* failure) { return appendExtDesc(bbs(), openList(), 2, "new entry", failure); },
       std::nullopt,
       entry("NEW     .ZIP", "new entry"),
       std::nullopt,
       std::nullopt},
      {"rename",
       {},
       [this](IoFailure* failure) {
         return renameExtDesc(bbs(), openList(), 1, "FILE    .ZIP", "renamed.zip", failure);
       },
       old,
       a + entry(renamed, "the description") + b + entry(renamed, "older") + tail,
       std::nullopt,
       std::nullopt},
      {"move",
       {},
       [this](IoFailure* failure) { return moveExtDescs(bbs(), openList(), {1}, kDst, failure).front(); },
       old,
       a + b + tail,
       a,
       a + file},
      {"move to a missing file",
       {},
       [this](IoFailure* failure) { return moveExtDescs(bbs(), openList(), {1}, kDst, failure).front(); },
       old,
       a + b + tail,
       std::nullopt,
       file},
  };
  for (const Proof& p : proofs) {
    std::uint64_t tried = prove(p);
    std::cout << "[ crash proof ] " << p.what << ": " << tried << " failure and crash points tried\n";
  }
}

}  // namespace
}  // namespace kav::data
