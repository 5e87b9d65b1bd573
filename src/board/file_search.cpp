#include "board/file_search.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "board/spec_matcher.h"
#include "data/area_list.h"
#include "data/area_number.h"
#include "data/file_record.h"
#include "data/list_blocks.h"
#include "data/open_list.h"
#include "platform/clock.h"
#include "platform/dos_file.h"

namespace kav::board {
namespace {

using data::kFileRecordSize;  // the larger record size: blocks have room for either

// Entries read per block: more than the file layer's read-ahead, so the
// block comes straight from the file.  A block is whole pages of the list
// file (2,048 records of 146 bytes are 73 pages), starts on a page of the
// file and lands in a buffer that starts on a page: the host then copies
// it from its file cache as fast as any plain reading does (copies that
// start within a page, at another place in the page than the buffer, take
// about three times as long).
constexpr std::size_t kBlockRecords = 2048;
constexpr std::size_t kPageSize = 4096;
static_assert(kBlockRecords * kFileRecordSize % kPageSize == 0);

struct FreeBlock {
  void operator()(char* block) const { std::free(block); }
};
using Block = std::unique_ptr<char, FreeBlock>;

// One turn of the search: entries `first` to `last` of an area.
struct Visit {
  data::AreaNumber area;
  std::uint32_t first;
  std::uint32_t last;
};

std::vector<Visit> visitingOrder(data::AreaNumber start, std::uint16_t startEntry,
                                 const std::vector<data::AreaNumber>& areas, SearchDirection direction) {
  constexpr std::uint32_t kToTheEnd = 0xFFFF;
  const std::size_t count = areas.size();
  std::vector<Visit> visits{{start, std::uint32_t{startEntry} + 1, kToTheEnd}};
  for (std::size_t step = 1; step < count; ++step) {
    const std::size_t at =
        direction == SearchDirection::down ? (start.index() + count - step) % count : (start.index() + step) % count;
    visits.push_back({areas[at], 1, kToTheEnd});
  }
  if (startEntry > 0) visits.push_back({start, 1, startEntry});
  return visits;
}

enum class VisitEnd { nothing, hit, stopped };

// The Esc poll, by the time that passed since the last one.
class Poll {
 public:
  explicit Poll(const SearchHooks& hooks) : hooks_(hooks) {}
  // Now, whatever the time (before each area).
  bool stopNow() {
    last_ = platform::clock().monotonicMs();
    return hooks_.interrupted && hooks_.interrupted();
  }
  bool stopWhenDue() { return platform::clock().monotonicMs() - last_ >= kSearchPollMs && stopNow(); }

 private:
  const SearchHooks& hooks_;
  std::int64_t last_ = 0;
};

// Examines the visit's entries; `hit` gets the matching entry number.  The
// list is read in blocks from the header on (a block of the header's
// neighbours costs no more than the header alone).
VisitEnd examine(data::Board& board, const Visit& visit, const SpecMatcher& matcher, Poll& poll, char* block,
                 std::uint32_t& hit) {
  const Text path = board.fileListPath(visit.area);
  if (!platform::fileExists(path)) return VisitEnd::nothing;
  // A list whose record size cannot be told is read as the file level
  // shows it: reading changes nothing.  A list that cannot be read ends
  // the program with the run-time error report.
  data::ListBlocks list;
  auto readOrEnd = [&](bool done) {
    if (!done) platform::runtimeError(list.failure());
  };
  readOrEnd(list.open(path));
  const std::size_t recordSize = list.recordSize();
  std::size_t got = 0;
  readOrEnd(list.read(0, block, kBlockRecords, got));
  if (got == 0) return VisitEnd::nothing;
  const data::FileRecord header = data::decodeFileRecord(data::ConstFileBytes(block, recordSize));
  std::uint64_t records = 0;
  readOrEnd(list.countRecords(records));
  const std::uint32_t last =
      static_cast<std::uint32_t>(std::min<std::uint64_t>({visit.last, data::headerEntryCount(header), records - 1}));
  std::uint32_t entry = visit.first;
  std::uint32_t blockStart = 0;  // the record number of block[0]
  while (entry <= last) {
    if (entry >= blockStart + got) {
      blockStart = entry / kBlockRecords * kBlockRecords;
      readOrEnd(list.read(blockStart, block, std::min<std::size_t>(last - blockStart + 1, kBlockRecords), got));
      if (blockStart + got <= entry) break;
    }
    const std::uint32_t blockLast = std::min<std::uint32_t>(blockStart + static_cast<std::uint32_t>(got) - 1, last);
    while (entry <= blockLast) {
      const std::uint32_t stretchLast = std::min(blockLast, entry + kSearchClockEntries - 1);
      const char* stretch = block + std::size_t(entry - blockStart) * recordSize;
      if (const char* found = matcher.firstMatch(stretch, stretchLast - entry + 1, recordSize)) {
        hit = entry + static_cast<std::uint32_t>((found - stretch) / recordSize);
        return VisitEnd::hit;
      }
      entry = stretchLast + 1;
      if (poll.stopWhenDue()) return VisitEnd::stopped;
    }
  }
  return VisitEnd::nothing;
}

}  // namespace

std::optional<FoundEntry> searchFiles(data::Board& board, const Text& wanted, SearchStart from,
                                      SearchDirection direction, const SearchHooks& hooks) {
  if (wanted.empty()) return std::nullopt;
  auto finish = [&] {
    if (hooks.finished) hooks.finished();
  };
  const std::vector<data::AreaNumber> areas = board.allAreas();
  if (!areas.empty()) {
    const bool fromThere = from.area >= areas.front() && from.area <= areas.back();
    const data::AreaNumber start = fromThere ? from.area : areas.front();
    const std::uint16_t startEntry = fromThere ? from.entry : 0;
    const SpecMatcher matcher(wanted);
    // One block for every area.
    const Block block(static_cast<char*>(std::aligned_alloc(kPageSize, kBlockRecords * kFileRecordSize)));
    if (!block) throw std::bad_alloc();
    Poll poll(hooks);
    for (const Visit& visit : visitingOrder(start, startEntry, areas, direction)) {
      if (poll.stopNow()) {
        finish();
        return std::nullopt;
      }
      if (hooks.progress) hooks.progress("Scanning " + board.areaTitle(visit.area) + "...");
      std::uint32_t entry = 0;
      const VisitEnd end = examine(board, visit, matcher, poll, block.get(), entry);
      if (end == VisitEnd::stopped) {
        finish();
        return std::nullopt;
      }
      if (end == VisitEnd::hit) {
        finish();
        return FoundEntry{visit.area, static_cast<std::uint16_t>(entry)};
      }
    }
  }
  finish();
  if (hooks.notFound) hooks.notFound(wanted + " not found!");
  return std::nullopt;
}

}  // namespace kav::board
