// Purging the entries whose file is gone: they leave their list, and their
// extended descriptions leave the .EXT file, with every description that no
// entry names (as the check reports them: no entry the list's header
// counts has its name).  No file on the disk is ever erased.
//
// An area is refused, its list untouched, when its directory cannot be
// reached (a drive without its KAV_DRIVE_ variable, a directory that is not
// there, one that cannot be listed) and when its directory holds nothing at
// all while the list names files -- what an unmounted drive looks like: a
// list is never emptied because its files could not be seen.  An entry
// counts as there when anything of its name is in the directory.
//
// The list is rewritten first (crash safe, board/list_rewrite.h), then the
// .EXT file (crash safe, data/ext_file.h); a crash in between leaves
// descriptions that no entry names, which the board ignores and the next
// purge removes.  A description is kept while another entry of the list
// still has its name, and so is one the board's software wrote while the
// purge ran.  An area whose list is missing or cannot be read keeps its
// .EXT file as it is.
//
//   PurgeReport r = purgeMissing(board, areas, dryRun, [&](const PurgeProgress& p) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "jobs/board_check.h"
#include "platform/text.h"

namespace kav::jobs {

enum class PurgeOutcome {
  purged,          // the missing entries are out of the list, or stray descriptions out of the .EXT file
  wouldPurge,      // dry run: these would go
  nothingMissing,  // every entry's file is there, and every description named
  noList,          // the area has no list file (or one without its header)
  refused,         // the directory cannot be trusted: nothing done (why)
  failed,          // the list (or, with no entry missing, the .EXT file) could not be rewritten: it is as it was (why)
};

struct AreaPurge {
  unsigned index = 0;
  Text title;
  PurgeOutcome outcome = PurgeOutcome::nothingMissing;
  Text why;                         // for refused and failed
  std::vector<NamedEntry> entries;  // that went (or would go), in list order
  std::size_t descriptions = 0;     // .EXT entries of those entries that went (or would go)
  std::size_t orphans = 0;          // .EXT entries no entry named that went (or would go)
  // The list was purged but its .EXT file could not be rewritten: the
  // descriptions stay there, named by no entry (why says why).
  bool descriptionsKept = false;
  // The entries went, but the board's index of its names (allow.dat,
  // board/allow_index.h) still holds theirs: why, in words.
  Text indexKept;
};

struct PurgeReport {
  std::vector<AreaPurge> areas;
  bool allDone() const;  // no area refused or failed, no description kept
};

struct PurgeProgress {
  unsigned done = 0;
  unsigned total = 0;
  Text title;
};
using PurgeProgressFn = std::function<void(const PurgeProgress&)>;

// Opens each area's list in turn (a data::OpenList of its own) and leaves
// none open: for the command line and the area level.
PurgeReport purgeMissing(data::Board& board, const std::vector<data::AreaNumber>& areas, bool dryRun,
                         const PurgeProgressFn& progress = {});

// The report for the operator, CP437 lines: each area with something done
// or refused, its entries below it, and a summary line.
std::vector<Text> purgeReportLines(const PurgeReport& report, bool dryRun);

}  // namespace kav::jobs
