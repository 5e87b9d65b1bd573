// DIRS.DAT of any bytes: the area list opens, counts every whole record,
// reads each record back as its bytes, titles it, and names list
// files only inside the data directory; nothing is written.
#include <algorithm>
#include <array>
#include <string>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/board.h"
#include "data/open_list.h"
#include "fuzz_board.h"
#include "platform/dos_path.h"

using namespace kav;

namespace {

// More records than an 8-bit count can tell apart, but not so many that a
// run gets slow.
constexpr std::size_t kRecordsLooked = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzBoard board;
  board.write("DATA/DIRS.DAT", bytes);
  board.remember();
  const std::size_t records = size / data::kAreaRecordSize;
  const std::string dataDirectory = board.hostPath("DATA");

  fuzz::ProgramEnd end = board.run([&] {
    data::Board bbs(data::BbsConfig{"DATA\\"});
    data::OpenList list;
    bbs.openAreaList();
    fuzz::require(bbs.areaCount() == std::min<std::size_t>(records, data::kMaxAreaRecords),
                  "area count is not every whole record");
    for (std::size_t i = 0; i < records && i < kRecordsLooked; ++i) {
      const auto index = static_cast<unsigned>(i);
      const data::AreaNumber which = data::AreaNumber::fromIndex(index);
      data::AreaRecord area;
      fuzz::require(bbs.readArea(index, area).ok(), "a whole record could not be read");
      std::array<char, data::kAreaRecordSize> again;
      data::encodeAreaRecord(area, again);
      fuzz::require(bytes.compare(i * data::kAreaRecordSize, again.size(), again.data(), again.size()) == 0,
                    "a record does not read back as its bytes");
      fuzz::require(bbs.areaTitle(which) == data::fieldText(area.name) + " #" + std::to_string(i), "area title");

      const Text listPath = bbs.fileListPath(which);
      platform::HostPath host = platform::resolveDosPath(listPath);
      if (host.error == dos::ok)
        fuzz::require(fuzz::parentOf(host.path) == dataDirectory,
                      "a list file outside the data directory: " + host.path);
      const Text directory = bbs.areaDirectory(which);
      fuzz::require(directory.empty() || directory.back() == '\\' || directory.back() == ':',
                    "area directory without its backslash");
      fuzz::require(!list.open(bbs, which) || host.error == dos::ok, "opened a list that names no file");
      list.close();
    }
    // Past the end: a lenient failure, left pending.
    data::AreaRecord none;
    fuzz::require(!bbs.readArea(static_cast<unsigned>(records), none), "read a record past the end");
    bbs.closeAreaList();
  });
  fuzz::require(!end.ended, "reading DIRS.DAT ended the program: " + end.standardError);
  fuzz::require(board.unchanged(), "reading DIRS.DAT changed the board");
  return 0;
}
