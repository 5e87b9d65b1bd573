/*
 * Puts the records of a new area list into a scratch file or a vector, and finds an area read
 * earlier in a list that may have changed since.
 */
#include "data/area_list.h"

#include <array>
#include <utility>

#include "platform/dos_path.h"

namespace kav::data {

bool AreaListWriter::write(const AreaRecord& area) {
  if (placed_) {
    std::optional<unsigned> from;
    // Taking the source clears it, so a rule that writes record 3 twice places one area from 3 and
    // one with no origin.
    if (source_ && area == sourceArea_) from = std::exchange(source_, std::nullopt);
    placed_->push_back({area, from});
    return true;
  }
  std::array<char, kAreaRecordSize> bytes;
  encodeAreaRecord(area, bytes);
  return writeBytes(bytes.data(), bytes.size());
}

bool AreaListWriter::writeBytes(const char* bytes, std::size_t count) {
  if (placed_) return true;
  std::size_t written = 0;
  // A short write, say 100 of 141 bytes, counts as failure too.
  return scratch_->writeBlock(bytes, count, written) && written == count;
}

void AreaListWriter::nowAt(unsigned index, const AreaRecord& area) {
  source_ = index;
  sourceArea_ = area;
}

std::optional<unsigned> locateArea(const std::vector<AreaRecord>& areas, unsigned index, const AreaRecord& asRead) {
  // The old position wins even when an identical record stands elsewhere.
  if (index < areas.size() && areas[index] == asRead) return index;
  std::vector<unsigned> same, named;
  const Text name = platform::upCase(fieldText(asRead.fileName));
  for (unsigned i = 0; i < areas.size(); ++i) {
    if (areas[i] == asRead) same.push_back(i);
    if (platform::upCase(fieldText(areas[i].fileName)) == name) named.push_back(i);
  }
  if (same.size() == 1) return same.front();
  // An edited record matches by name alone, and two areas sharing that name give nothing.
  if (same.empty() && named.size() == 1) return named.front();
  return std::nullopt;
}

}  // namespace kav::data
