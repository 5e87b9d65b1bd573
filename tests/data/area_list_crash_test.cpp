// The area list survives a failure or a kill at any step of its
// replacement: afterwards DIRS.DAT is the complete old list or the complete
// new one, and a failure that kept the old list is left pending.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "support/board_bytes.h"
#include "support/board_fixture.h"
#include "support/fault_file_system.h"

namespace kav::data {

using namespace testing;  // the board's bytes

namespace {

class AreaListCrashTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    useDataDirectory("DATA\\");
    for (int i = 0; i < 8; ++i) {
      std::string b = textsOnlyAreaBytes("Area \x84\x94\x81 " + std::to_string(i), "AREA" + std::to_string(i),
                                         "C:\\FILES\\A" + std::to_string(i) + "\\");
      putBytes(b, 20, "junk");
      oldList += b;
    }
    setFieldText(fresh.name, "New area");
    setFieldText(fresh.fileName, "NEW");
    std::string b(141, '\0');
    encodeAreaRecord(fresh, AreaBytes(b.data(), 141));
    freshBytes = b;
  }

  void startRun() {
    std::filesystem::remove(hostPath("$0$0$0$0.$0$"));
    writeBytes("DATA/DIRS.DAT", oldList);
    bbs().openAreaList();
  }

  struct Proof {
    const char* what;
    AreaListRule rule;
    std::string newList;
    bool acrossDevices;
  };

  // Runs the replacement once to count its operations, then once per
  // operation with that operation failing, and once per operation with the
  // process "killed" just before it.  Returns the crash points tried.
  std::uint64_t prove(const Proof& p) {
    std::uint64_t count = 0;
    {
      startRun();
      testing::FaultFileSystem faults;
      faults.crossDevice(p.acrossDevices);
      EXPECT_TRUE(bbs().replaceAreaList(p.rule).replaced) << p.what;
      count = faults.operations();
      EXPECT_EQ(readBytes("DATA/DIRS.DAT"), p.newList) << p.what;
    }
    std::uint64_t tried = 0;
    for (bool crash : {false, true}) {
      for (std::uint64_t k = 1; k <= count; ++k) {
        startRun();
        bool replaced = false, told = false;
        {
          testing::FaultFileSystem faults;
          faults.crossDevice(p.acrossDevices);
          if (crash)
            faults.crashAfter(k - 1);
          else
            faults.failOperation(k);
          const platform::ReplaceResult result = bbs().replaceAreaList(p.rule);
          replaced = result.replaced;
          // Told: in the result, or as why the list could not be opened again.
          told = result.failure.code != dos::ok || bbs().areaListFailure().code != dos::ok;
        }
        const std::string list = readBytes("DATA/DIRS.DAT");
        const bool isOld = list == oldList, isNew = list == p.newList;
        const std::string at = std::string(p.what) + (crash ? ", killed before operation " : ", operation failing: ") +
                               std::to_string(k) + " of " + std::to_string(count);
        EXPECT_TRUE(isOld || isNew) << at << " (" << list.size() << " bytes)";
        EXPECT_EQ(replaced, isNew) << at;
        if (isOld || crash) {
          EXPECT_TRUE(told) << at;
        }
        if (!crash && isOld) {
          EXPECT_FALSE(fileThere("$0$0$0$0.$0$")) << at;
        }
        // Whatever happened, the next start finds a whole list.
        bbs().closeAreaList();
        bbs().openAreaList();
        EXPECT_EQ(bbs().areaCount(), list.size() / 141) << at;
        ++tried;
      }
    }
    return tried;
  }

  std::string oldList;
  AreaRecord fresh;
  std::string freshBytes;
};

TEST_F(AreaListCrashTest, OldOrNewListAtEveryFailureAndCrashPoint) {
  const Proof proofs[] = {
      {"insert after area 3",
       [&](unsigned number, const AreaRecord& a, AreaListWriter& out) {
         out.write(a);
         if (number == 3) out.write(fresh);
       },
       oldList.substr(0, 3 * 141) + freshBytes + oldList.substr(3 * 141), false},
      {"delete area 5",
       [](unsigned number, const AreaRecord& a, AreaListWriter& out) {
         if (number != 5) out.write(a);
       },
       oldList.substr(0, 4 * 141) + oldList.substr(5 * 141), false},
      {"insert, data directory on another device",
       [&](unsigned number, const AreaRecord& a, AreaListWriter& out) {
         out.write(a);
         if (number == 8) out.write(fresh);
       },
       oldList + freshBytes, true},
      {"delete, data directory on another device",
       [](unsigned number, const AreaRecord& a, AreaListWriter& out) {
         if (number != 1) out.write(a);
       },
       oldList.substr(141), true},
  };
  for (const Proof& p : proofs) {
    std::uint64_t tried = prove(p);
    std::cout << "[ crash proof ] " << p.what << ": " << tried << " failure and crash points tried\n";
    RecordProperty(std::string("crash points: ") + p.what, std::to_string(tried));
  }
}

}  // namespace
}  // namespace kav::data
