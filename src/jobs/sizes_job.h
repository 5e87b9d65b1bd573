// Taking the recorded sizes of some areas' entries, or all, from the disk,
// as the area level's z does, with what changed (dry run: what would).
// An area none of whose entries can be looked at -- its drive has no
// mapping, its list cannot be read or its record size cannot be told -- is
// refused, its list untouched, and the report says why.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/size_update.h"
#include "data/area_number.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::jobs {

struct SizeChange {
  std::uint32_t entry = 0;
  board::SizeUpdate update;
};

struct AreaSizes {
  unsigned index = 0;
  Text title;
  board::SizeSummary summary;
  std::vector<SizeChange> changed;      // the size differs from the disk's
  std::vector<SizeChange> notThere;     // no file of the name
  std::vector<SizeChange> notMeasured;  // there, but its length cannot be taken or stored
  Text refused;                         // why no entry was looked at; empty when they were
  // The entries the list holds, looked at or not; none when it cannot be read.
  std::optional<std::uint32_t> listEntries;
};

struct SizesReport {
  std::vector<AreaSizes> areas;
  bool allDone() const;  // no area refused, every file there measured
  bool anyChange() const;
};

struct SizesProgress {
  unsigned done = 0;
  unsigned total = 0;
  Text title;
  std::uint32_t entry = 0;
  std::uint32_t entries = 0;
};

SizesReport refreshSizes(data::Board& board, const std::vector<data::AreaNumber>& areas, bool dryRun,
                         const std::function<void(const SizesProgress&)>& progress = {});

std::vector<Text> sizesReportLines(const SizesReport& report, bool dryRun);
std::string sizesReportJson(const SizesReport& report, bool dryRun);

}  // namespace kav::jobs
