#include "areas/file_search.h"

#include <array>
#include <cstring>
#include <vector>

#include "areas/area_state.h"
#include "data/area_list.h"
#include "data/file_list.h"
#include "data/file_record.h"
#include "platform/dos_file.h"

namespace kav::areas {
namespace {

using data::kFileRecordSize;
namespace layout = data::file_layout;

// Entries read per block: a little under 64 KB.
constexpr std::size_t kBlockRecords = 448;
constexpr std::size_t kDescriptionTaken = 58;

// The match rule, prepared once per search.
class SpecMatcher {
 public:
  explicit SpecMatcher(std::string_view spec) : spec_(spec) {
    for (int c = 0; c < 256; ++c) upper_[c] = upCase(static_cast<std::uint8_t>(c));
    if (!spec_.empty())
      for (int c = 0; c < 256; ++c) startsMatch_[c] = upper_[c] == static_cast<std::uint8_t>(spec_[0]);
  }

  bool matches(const char* record) const { return inName(record) || inDescription(record); }

 private:
  bool inName(const char* record) const {
    if (spec_.size() > layout::fileNameSize) return false;
    char name[layout::fileNameSize];
    std::size_t length = 0;
    for (std::size_t i = 0; i < layout::fileNameSize && record[i] != '\0'; ++i)
      if (record[i] != ' ') name[length++] = record[i];
    return std::string_view(name, length).find(spec_) != std::string_view::npos;
  }

  bool inDescription(const char* record) const {
    const auto* text = reinterpret_cast<const std::uint8_t*>(record + layout::descriptionOffset);
    const void* nul = std::memchr(text, 0, kDescriptionTaken);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - text)
                                   : kDescriptionTaken;
    if (length < spec_.size()) return false;
    for (std::size_t at = 0; at + spec_.size() <= length; ++at) {
      if (!startsMatch_[text[at]]) continue;
      std::size_t i = 1;
      while (i < spec_.size() && upper_[text[at + i]] == static_cast<std::uint8_t>(spec_[i])) ++i;
      if (i == spec_.size()) return true;
    }
    return false;
  }

  std::string_view spec_;
  std::array<std::uint8_t, 256> upper_{};
  std::array<bool, 256> startsMatch_{};
};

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

// Examines the visit's entries; `hit` gets the matching entry number.
VisitEnd examine(const Visit& visit, const SpecMatcher& matcher, const SearchHooks& hooks, std::uint32_t& hit) {
  const Text path = data::fileListPath(visit.area - 1u);
  if (!platform::fileExists(path)) return VisitEnd::nothing;
  platform::DosFile list;
  list.reset(path, kFileRecordSize, OnError::strict, platform::OpenMode::readOnly);
  const std::uint64_t records = list.recordCount(OnError::strict);
  if (records == 0) return VisitEnd::nothing;
  std::vector<char> block(kBlockRecords * kFileRecordSize);
  list.read(block.data(), OnError::strict);
  const data::FileRecord header = data::decodeFileRecord(data::ConstFileBytes(block.data(), kFileRecordSize));
  const std::uint32_t last =
      std::min<std::uint64_t>({visit.last, data::headerEntryCount(header), records - 1});
  std::uint32_t entry = visit.first;
  std::uint32_t sincePoll = 0;
  if (entry <= last) list.seek(entry, OnError::strict);
  while (entry <= last) {
    const std::size_t want = std::min<std::size_t>(last - entry + 1, kBlockRecords);
    std::size_t got = 0;
    list.readBlock(block.data(), want, got, OnError::strict);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i, ++entry) {
      if (matcher.matches(block.data() + i * kFileRecordSize)) {
        hit = entry;
        return VisitEnd::hit;
      }
      if (++sincePoll == kSearchPollEntries) {
        sincePoll = 0;
        if (hooks.interrupted && hooks.interrupted()) return VisitEnd::stopped;
      }
    }
  }
  return VisitEnd::nothing;
}

}  // namespace

bool entryMatches(const char* record, std::string_view searchSpec) { return SpecMatcher(searchSpec).matches(record); }

std::uint32_t searchFiles(std::uint8_t direction, const SearchHooks& hooks) {
  BrowseState& state = browseState();
  const Text spec = state.searchSpec;
  if (spec.empty()) return 0;
  auto finish = [&] {
    if (hooks.finished) hooks.finished();
  };
  const std::uint16_t areas = data::areaCount();
  if (areas > 0) {
    const std::uint16_t start = state.currentArea >= 1 && state.currentArea <= areas ? state.currentArea : 1;
    const SpecMatcher matcher(spec);
    for (const Visit& visit : visitingOrder(start, state.filePos(start), areas, direction)) {
      if (hooks.interrupted && hooks.interrupted()) {
        finish();
        return 0;
      }
      if (hooks.progress) hooks.progress("Scanning " + data::areaTitle(visit.area - 1u) + "...");
      std::uint32_t entry = 0;
      const VisitEnd end = examine(visit, matcher, hooks, entry);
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
  if (hooks.notFound) hooks.notFound(spec + " not found!");
  return 0;
}

}  // namespace kav::areas
