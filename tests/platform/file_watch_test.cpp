// A board file another program changes after kav read it: every kind of
// change is noticed before a rewrite, the question decides, no (and a run
// without a question) keeps the other program's version byte for byte; a
// change while the new file is written is never written over; kav's own
// writes are never taken for another program's.
#include "platform/file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/file_replace.h"
#include "support/board_fixture.h"

namespace kav::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const Text kList = "DATA\\UP.DIR";
constexpr std::size_t kRecord = 146;

class FileWatchTest : public testing::BoardFixture {
 protected:
  const std::string oldList = std::string(kRecord * 3, 'o');
  const std::string newList = std::string(kRecord * 2, 'n');

  void SetUp() override {
    BoardFixture::SetUp();
    writeBytes("DATA/UP.DIR", oldList);
  }

  // The question, answering `answer` and remembering what it was asked.
  void answer(bool yes) {
    setOverwriteQuestion([this, yes](const Text& path) {
      asked.push_back(path);
      return yes;
    });
  }

  ReplaceResult rewrite(const std::function<void()>& meanwhile = {}) {
    return replaceFile(kList, "$0$0$0$0.$0$", kRecord, [&](DosFile& temp) {
      if (meanwhile) meanwhile();
      std::size_t written = 0;
      return temp.writeBlock(newList.data(), newList.size() / kRecord, written);
    });
  }

  // The other program's ways of changing the list.  Each leaves the list
  // (or its absence) as `version` tells.
  struct Change {
    const char* what;
    std::function<void(FileWatchTest&)> make;
    std::optional<std::string> version;
  };
  static std::vector<Change> changes() {
    const std::string grown = std::string(kRecord * 4, 'b');
    const std::string sameSize = std::string(kRecord * 3, 'b');
    return {
        {"adds a record", [=](FileWatchTest& t) { t.writeBytes("DATA/UP.DIR", grown); }, grown},
        {"writes the same size later",
         [=](FileWatchTest& t) {
           const auto when = fs::last_write_time(t.hostPath("DATA/UP.DIR"));
           t.writeBytes("DATA/UP.DIR", sameSize);
           fs::last_write_time(t.hostPath("DATA/UP.DIR"), when + 2s);
         },
         sameSize},
        {"puts a new file of the same size and time in its place",
         [=](FileWatchTest& t) {
           const auto when = fs::last_write_time(t.hostPath("DATA/UP.DIR"));
           t.writeBytes("DATA/UP.NEW", sameSize);
           fs::last_write_time(t.hostPath("DATA/UP.NEW"), when);
           fs::rename(t.hostPath("DATA/UP.NEW"), t.hostPath("DATA/UP.DIR"));
         },
         sameSize},
        {"removes it", [](FileWatchTest& t) { fs::remove(t.hostPath("DATA/UP.DIR")); }, std::nullopt},
    };
  }

  std::optional<std::string> listNow() const {
    if (!fileThere("DATA/UP.DIR")) return std::nullopt;
    return readBytes("DATA/UP.DIR");
  }

  std::vector<Text> asked;
};

TEST_F(FileWatchTest, EveryChangeIsAskedAboutAndNoKeepsTheOtherProgramsVersion) {
  for (const Change& c : changes()) {
    for (bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ", answered yes" : ", answered no"));
      writeBytes("DATA/UP.DIR", oldList);
      asked.clear();
      noteFileState(kList);
      c.make(*this);
      answer(yes);
      const ReplaceResult result = rewrite();
      EXPECT_EQ(asked, std::vector<Text>{kList});
      EXPECT_EQ(result.replaced, yes);
      EXPECT_EQ(listNow(), yes ? std::optional(newList) : c.version);
      EXPECT_FALSE(fileThere("$0$0$0$0.$0$"));
      if (!yes) {
        EXPECT_EQ(result.failure.code, dos::sharingViolation);
        EXPECT_EQ(runtimeErrorLine(result.failure),
                  "Runtime error 32: overwrite DATA\\UP.DIR (changed by another program; kav kept the version on "
                  "disk)");
      }
      // Either way the file as it is now is the one kav knows: the next
      // rewrite is not asked about.
      asked.clear();
      EXPECT_TRUE(rewrite().replaced);
      EXPECT_TRUE(asked.empty());
    }
  }
}

TEST_F(FileWatchTest, WithoutAQuestionAChangedFileIsNeverWrittenOver) {
  noteFileState(kList);
  changes().front().make(*this);
  IoFailure refusal;
  EXPECT_FALSE(confirmOverwrite(kList, refusal));
  EXPECT_EQ(refusal.code, dos::sharingViolation);
  EXPECT_EQ(dosErrorWords(refusal.code), "changed by another program");

  writeBytes("DATA/UP.DIR", oldList);
  noteFileState(kList);
  changes().front().make(*this);
  EXPECT_FALSE(rewrite().replaced);
  EXPECT_EQ(listNow(), changes().front().version);
}

TEST_F(FileWatchTest, NothingIsAskedForAFileAsNotedOrOneNotNoted) {
  answer(false);
  noteFileState(kList);
  EXPECT_TRUE(rewrite().replaced);
  EXPECT_EQ(listNow(), newList);
  // Changed, but kav never read it: a list it only adds to or sorts as it
  // reads it in the same step.
  forgetFileState(kList);
  changes().front().make(*this);
  EXPECT_TRUE(rewrite().replaced);
  EXPECT_EQ(listNow(), newList);
  EXPECT_TRUE(asked.empty());
}

TEST_F(FileWatchTest, AChangeWhileTheNewFileIsWrittenIsKeptWithoutAQuestion) {
  answer(true);
  for (bool noted : {true, false}) {
    SCOPED_TRACE(noted ? "noted" : "not noted");
    writeBytes("DATA/UP.DIR", oldList);
    if (noted)
      noteFileState(kList);
    else
      forgetFileState(kList);
    const ReplaceResult result = rewrite([&] { changes().front().make(*this); });
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(listNow(), changes().front().version);
    EXPECT_FALSE(fileThere("$0$0$0$0.$0$"));
    EXPECT_EQ(result.failure.code, dos::sharingViolation);
    EXPECT_NE(result.failure.detail.find("while kav rewrote it"), std::string::npos) << result.failure.detail;
  }
  EXPECT_TRUE(asked.empty());
}

TEST_F(FileWatchTest, KavsOwnRecordWritesAreNotTakenForAChangeButNeverHideOne) {
  answer(false);
  for (bool changedFirst : {false, true}) {
    SCOPED_TRACE(changedFirst ? "changed by the other program first" : "only kav wrote");
    writeBytes("DATA/UP.DIR", oldList);
    asked.clear();
    noteFileState(kList);
    if (changedFirst) changes().front().make(*this);
    DosFile list;
    ASSERT_TRUE(list.reset(kList, kRecord));
    const std::string record(kRecord, 'k');
    ASSERT_TRUE(list.seek(1) && list.write(record.data()));
    list.close();
    EXPECT_EQ(rewrite().replaced, !changedFirst);
    EXPECT_EQ(asked.size(), changedFirst ? 1u : 0u);
  }
}

}  // namespace
}  // namespace kav::platform
