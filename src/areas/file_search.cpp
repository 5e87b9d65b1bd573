#include "areas/file_search.h"

#include <algorithm>
#include <vector>

#include "areas/area_state.h"
#include "areas/spec_matcher.h"
#include "data/area_list.h"
#include "data/file_list.h"
#include "data/file_record.h"
#include "platform/dos_file.h"

namespace kav::areas {
namespace {

using data::kFileRecordSize;  // the larger record size: blocks have room for either

// Entries read per block: more than the file layer's read-ahead, so the
// block comes straight from the disk.
constexpr std::size_t kBlockRecords = 1024;

// One turn of the search: entries `first` to `last` of an area.
struct Visit {
  std::uint16_t area;
  std::uint32_t first;
  std::uint32_t last;
};

std::vector<Visit> visitingOrder(std::uint16_t start, std::uint16_t startEntry, std::uint16_t areas,
                                 std::uint8_t direction) {
  constexpr std::uint32_t kToTheEnd = 0xFFFF;
  std::vector<Visit> visits{{start, std::uint32_t{startEntry} + 1, kToTheEnd}};
  for (std::uint16_t step = 1; step < areas; ++step) {
    const std::uint16_t area = direction == 0 ? static_cast<std::uint16_t>((start - 1 + areas - step) % areas + 1)
                                              : static_cast<std::uint16_t>((start - 1 + step) % areas + 1);
    visits.push_back({area, 1, kToTheEnd});
  }
  if (startEntry > 0) visits.push_back({start, 1, startEntry});
  return visits;
}

enum class VisitEnd { nothing, hit, stopped };

// Examines the visit's entries; `hit` gets the matching entry number.  The
// list is read in blocks from the header on (a block of the header's
// neighbours costs no more than the header alone).
VisitEnd examine(const Visit& visit, const SpecMatcher& matcher, const SearchHooks& hooks, std::vector<char>& block,
                 std::uint32_t& hit) {
  const Text path = data::fileListPath(visit.area - 1u);
  if (!platform::fileExists(path)) return VisitEnd::nothing;
  // A list whose record size cannot be told is read as the file level
  // shows it: reading changes nothing.
  platform::DosFile list;
  data::ListLayout layout;
  data::openListFile(list, path, OnError::strict, platform::OpenMode::readOnly, layout);
  const std::size_t recordSize = layout.recordSize;
  std::size_t got = 0;
  list.readBlock(block.data(), kBlockRecords, got, OnError::strict);
  if (got == 0) return VisitEnd::nothing;
  const data::FileRecord header = data::decodeFileRecord(data::ConstFileBytes(block.data(), recordSize));
  const std::uint64_t records = list.recordCount(OnError::strict);
  const std::uint32_t last =
      static_cast<std::uint32_t>(std::min<std::uint64_t>({visit.last, data::headerEntryCount(header), records - 1}));
  std::uint32_t entry = visit.first;
  std::uint32_t blockStart = 0;  // the record number of block[0]
  while (entry <= last) {
    if (entry >= blockStart + got) {
      blockStart = entry;
      list.seek(entry, OnError::strict);
      list.readBlock(block.data(), std::min<std::size_t>(last - entry + 1, kBlockRecords), got, OnError::strict);
      if (got == 0) break;
    }
    const std::uint32_t blockLast = std::min<std::uint32_t>(blockStart + static_cast<std::uint32_t>(got) - 1, last);
    while (entry <= blockLast) {
      const std::uint32_t stretchLast = std::min(blockLast, entry + kSearchPollEntries - 1);
      const char* stretch = block.data() + std::size_t(entry - blockStart) * recordSize;
      if (const char* found = matcher.firstMatch(stretch, stretchLast - entry + 1, recordSize)) {
        hit = entry + static_cast<std::uint32_t>((found - stretch) / recordSize);
        return VisitEnd::hit;
      }
      entry = stretchLast + 1;
      if (hooks.interrupted && hooks.interrupted()) return VisitEnd::stopped;
    }
  }
  return VisitEnd::nothing;
}

}  // namespace

std::uint32_t searchFiles(std::uint8_t direction, const SearchHooks& hooks) {
  BrowseState& state = browseState();
  const Text wanted = state.searchSpec;
  if (wanted.empty()) return 0;
  auto finish = [&] {
    if (hooks.finished) hooks.finished();
  };
  const std::uint16_t areas = data::areaCount();
  if (areas > 0) {
    const std::uint16_t start = state.currentArea >= 1 && state.currentArea <= areas ? state.currentArea : 1;
    const SpecMatcher matcher(wanted);
    std::vector<char> block(kBlockRecords * kFileRecordSize);  // one for every area
    for (const Visit& visit : visitingOrder(start, state.filePos(start), areas, direction)) {
      if (hooks.interrupted && hooks.interrupted()) {
        finish();
        return 0;
      }
      if (hooks.progress) hooks.progress("Scanning " + data::areaTitle(visit.area - 1u) + "...");
      std::uint32_t entry = 0;
      const VisitEnd end = examine(visit, matcher, hooks, block, entry);
      if (end == VisitEnd::stopped) {
        finish();
        return 0;
      }
      if (end == VisitEnd::hit) {
        finish();
        state.currentArea = visit.area;
        state.filePos(visit.area) = static_cast<std::uint16_t>(entry);
        return (std::uint32_t{visit.area} << 16) | entry;
      }
    }
  }
  finish();
  if (hooks.notFound) hooks.notFound(wanted + " not found!");
  return 0;
}

}  // namespace kav::areas
