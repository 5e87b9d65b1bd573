// The file list survives a failure or a kill at any step of adding,
// deleting and batch deleting: afterwards the list file is the complete old
// list or the complete new one, a failure that kept the old list is told in
// the result, and the next start finds a whole list.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include "board/entry_edit.h"
#include "list_board.h"
#include "platform/io_errors.h"
#include "support/board_bytes.h"
#include "support/fault_file_system.h"

namespace kav::board {

using namespace testing;  // the board's bytes

namespace {

class ListEditCrashTest : public ListBoard {
 protected:
  void startRun() {
    std::filesystem::remove(hostPath("$0$0$0$0.$0$"));
    openList().close();
    makeNumberedList(6);
    for (unsigned i = 1; i <= 6; ++i) areaFile("FILE" + std::to_string(i) + ".ZIP", 10 * i);
    session.tags.clearAll();
    session.tags.tag(2);
    session.tags.tag(5);
  }

  struct Proof {
    const char* what;
    std::function<EditResult(ListSession&)> run;
    std::string newList;
  };

  static RemovalOptions interactiveErasing() {
    RemovalOptions o;
    o.interactive = true;
    o.deleteFromDisk = true;
    return o;
  }

  std::uint64_t prove(const Proof& p) {
    std::uint64_t count = 0;
    {
      startRun();
      testing::FaultFileSystem faults;
      EXPECT_EQ(p.run(session).status, EditStatus::done) << p.what;
      count = faults.operations();
      EXPECT_EQ(list(), p.newList) << p.what;
    }
    std::uint64_t tried = 0;
    for (bool crash : {false, true}) {
      for (std::uint64_t k = 1; k <= count; ++k) {
        startRun();
        const std::string oldList = listBytes;
        EditResult r;
        {
          testing::FaultFileSystem faults;
          if (crash)
            faults.crashAfter(k - 1);
          else
            faults.failOperation(k);
          r = p.run(session);
        }
        const std::string now = list();
        const bool isOld = now == oldList, isNew = now == p.newList;
        const std::string at = std::string(p.what) + (crash ? ", killed before operation " : ", operation failing: ") +
                               std::to_string(k) + " of " + std::to_string(count);
        EXPECT_TRUE(isOld || isNew) << at << " (" << now.size() << " bytes)";
        if (!crash) {
          // The process lives on: the result tells what the disk holds, and
          // the old list, when kept, is still the usable open list.
          EXPECT_EQ(r.rewrite.changedList(), isNew) << at;
          if (isOld) {
            EXPECT_FALSE(describe(r).empty()) << at;
            EXPECT_EQ(openList().entryCount(), 6u) << at;
            EXPECT_FALSE(fileThere("$0$0$0$0.$0$")) << at;
            for (unsigned i = 1; i <= 6; ++i)
              EXPECT_TRUE(areaFileThere("FILE" + std::to_string(i) + ".ZIP")) << at << ", file " << i;
          }
        }
        // Whatever happened, the next start finds a whole list.
        openList().close();
        EXPECT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0))) << at;
        EXPECT_EQ(openList().entryCount(), now.size() / kRecord - 1) << at;
        ++tried;
      }
    }
    return tried;
  }

  std::string without(std::initializer_list<unsigned> gone) const {
    std::string out = headerBytes(6 - static_cast<std::uint32_t>(gone.size()));
    for (unsigned i = 1; i <= 6; ++i)
      if (std::find(gone.begin(), gone.end(), i) == gone.end()) out += recordMade(i);
    return out;
  }
};

TEST_F(ListEditCrashTest, OldOrNewListAtEveryFailureAndCrashPoint) {
  startRun();
  const Proof proofs[] = {
      {"add after entry 3", [this](ListSession& s) { return insertFileEntry(bbs(), s, 3); },
       headerBytes(7) + recordMade(1) + recordMade(2) + recordMade(3) + defaultEntryBytes() + recordMade(4) +
           recordMade(5) + recordMade(6)},
      {"delete entry 4, erasing its file",
       [this](ListSession& s) { return removeFileEntry(bbs(), s, 4, interactiveErasing()); }, without({4})},
      {"batch delete of the tagged entries 2 and 5, erasing their files",
       [this](ListSession& s) { return removeTaggedEntries(bbs(), s, 1, interactiveErasing()); }, without({2, 5})},
  };
  for (const Proof& p : proofs) {
    std::uint64_t tried = prove(p);
    std::cout << "[ crash proof ] " << p.what << ": " << tried << " failure and crash points tried\n";
  }
}

}  // namespace
}  // namespace kav::board
