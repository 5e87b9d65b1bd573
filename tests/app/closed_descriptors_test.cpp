// Every job started with standard input, output or error closed, as a
// crontab line with '>&-' or a launcher that closes descriptors starts it:
// the board's files come out exactly as after the same job run with all
// three open (for the read-only jobs: as they were), and a report that
// could not be written ends the job with status 11.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/maintenance_board.h"
#include "support/program_run.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

struct Job {
  std::vector<std::string> arguments;
  bool writes;  // it changes the board when run with every descriptor open
};

const Job kJobs[] = {
    {{"check"}, false}, {{"check", "--json"}, false},
    {{"list"}, false},  {{"list", "--json"}, false},
    {{"purge"}, true},  {{"sort"}, true},
    {{"sizes"}, true},  {{"import", "--area", "0", "--use-file-date"}, true},
};

class ClosedDescriptorsTest : public testing::MaintenanceBoardFixture,
                              public ::testing::WithParamInterface<std::tuple<std::size_t, int>> {
 protected:
  testing::ProgramRun kav(const std::vector<std::string>& arguments, std::vector<int> closed) {
    return testing::runProgram(KAV_PATH, board,
                               {.environment = {{"KAV_DRIVE_C", driveC}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
                                .input = "",
                                .arguments = arguments,
                                .closedDescriptors = std::move(closed)});
  }

  // The board below drive C put back as `saved` holds it, every file with
  // one time, so that the import dates its entries alike in both runs.
  void restoreBoard(const fs::path& saved) {
    fs::remove_all(driveC);
    fs::copy(saved, driveC, fs::copy_options::recursive);
    pinFileTimes();
  }
  void pinFileTimes() const {
    using namespace std::chrono;
    const fs::file_time_type noon =
        fs::file_time_type::clock::from_sys(time_point_cast<seconds>(sys_days{year{2020} / 6 / 15} + hours(12)));
    for (const auto& item : fs::recursive_directory_iterator(driveC))
      if (item.is_regular_file()) fs::last_write_time(item.path(), noon);
  }
};

TEST_P(ClosedDescriptorsTest, NoBoardFileBecomesAStandardDescriptor) {
  const Job& job = kJobs[std::get<0>(GetParam())];
  const int closed = std::get<1>(GetParam());
  writeBytes("../files/up/old.zip", std::string(222, 'o'));  // a size for `sizes` to take
  pinFileTimes();
  const fs::path saved = fs::path(root) / "saved";
  fs::copy(driveC, saved, fs::copy_options::recursive);
  const std::string before = boardSnapshot();

  const testing::ProgramRun open = kav(job.arguments, {});
  const std::string afterOpen = boardSnapshot();
  EXPECT_EQ(afterOpen != before, job.writes) << open.standardOutput << open.standardError;
  restoreBoard(saved);

  const testing::ProgramRun run = kav(job.arguments, {closed});
  EXPECT_EQ(boardSnapshot(), afterOpen) << "descriptor " << closed << " closed";
  if (closed == 1) {
    EXPECT_EQ(run.status, 11) << "the report could not be written";
    EXPECT_NE(run.standardError.find("cannot write"), std::string::npos) << run.standardError;
  } else {
    EXPECT_EQ(run.status, open.status);
    EXPECT_EQ(run.standardOutput, open.standardOutput);
  }
  EXPECT_EQ(run.signal, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryJob, ClosedDescriptorsTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kJobs)),
                                            ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                           std::string name;
                           for (const std::string& a : kJobs[std::get<0>(info.param)].arguments)
                             for (char c : a)
                               if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name + "_closed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace kav
