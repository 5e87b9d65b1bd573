// The sizes job on a list it cannot read: the area is refused, not
// passed over as one without entries, and nothing is written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "jobs/sizes_job.h"
#include "support/fault_file_system.h"
#include "support/maintenance_board.h"

namespace kav::jobs {
namespace {

class SizesJobTest : public testing::MaintenanceBoardFixture {};

TEST_F(SizesJobTest, AListThatCannotBeReadIsRefusedWithItsReason) {
  writeBytes("../files/up/old.zip", std::string(222, 'o'));  // a size that would change
  const std::string before = boardSnapshot();
  for (const bool dryRun : {false, true}) {
    SizesReport report;
    {
      testing::FaultFileSystem faults;
      faults.failOpens("/UP.DIR", dos::accessDenied);
      report = refreshSizes(bbs(), testing::areaIndexes({0}), dryRun);
    }
    ASSERT_EQ(report.areas.size(), 1u);
    const AreaSizes& up = report.areas[0];
    EXPECT_FALSE(report.allDone()) << dryRun;
    EXPECT_EQ(up.refused,
              std::string(dryRun ? "the list cannot be opened: " : "the list cannot be opened to write its sizes: ") +
                  "access denied (open DATA\\UP.DIR)");
    EXPECT_FALSE(up.listEntries) << "how many it holds cannot be told";
    const std::vector<Text> lines = sizesReportLines(report, dryRun);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Uploads #0: refused, nothing done -- " + up.refused);
    EXPECT_NE(lines[1].find(", 1 area refused (0 entries not looked at)."), Text::npos) << lines[1];
    const nlohmann::json json = nlohmann::json::parse(sizesReportJson(report, dryRun));
    EXPECT_TRUE(json["areas"][0]["entries"].is_null());
    EXPECT_EQ(json["areas"][0]["refused"], up.refused);
    EXPECT_EQ(boardSnapshot(), before);
  }
}

}  // namespace
}  // namespace kav::jobs
