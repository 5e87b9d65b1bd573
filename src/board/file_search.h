// The search across areas: the next file entry whose name or one-line
// description holds the search text.
//
//   SearchHooks hooks;
//   hooks.progress = [&](const Text& t) { showMessage("Searching", t); };
//   hooks.finished = [&] { eraseTopWindow(); };
//   hooks.notFound = [&](const Text& t) { showError(t); };
//   hooks.interrupted = [&] { return escapeWaiting(); };
//   std::optional<FoundEntry> hit = searchFiles("ZIP", {3, 120}, SearchDirection::down, hooks);
//   if (hit) ...hit->area, hit->entry name the entry found...
//
// The match rule is spec_matcher.h's.
//
// Order, with A0 the current area and S0 its remembered entry: the entries
// of A0 after S0; then every entry of each other area, going down (A0 - 1,
// ..., 1, N, ..., A0 + 1) or up (A0 + 1, ..., N, 1, ..., A0 - 1); finally
// the entries of A0 from 1 to S0, so the current entry is examined last
// and every entry once.  An area's entries are those its header counts, as
// far as the file holds them; an area without a list file contributes
// nothing but still has its turn.  Each list is read front to back in large
// blocks through its own handle; no open list is used.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "data/board.h"
#include "platform/text.h"

namespace kav::board {

// The two orders above: down from A0 - 1, up from A0 + 1.
enum class SearchDirection : std::uint8_t { down = 0, up = 1 };

// Where a search found its entry: its area, and its entry numbered from 1
// (the list's record 0 is its header, as for filePos).
struct FoundEntry {
  data::AreaNumber area = data::AreaNumber::fromIndex(0);
  std::uint16_t entry = 0;
  bool operator==(const FoundEntry&) const = default;
};

struct SearchHooks {
  // At the start of each area's turn: "Scanning " + areaTitle + "...".
  std::function<void(const Text& text)> progress;
  // Once when the search ends, however it ends (before notFound).
  std::function<void()> finished;
  // When every entry was examined without a match: searchSpec + " not
  // found!".
  std::function<void(const Text& text)> notFound;
  // Polled before each area and, within an area, once kSearchPollMs have
  // passed on the installed clock since the last poll; true stops the
  // search with no hit, no not-found message and nothing changed.
  std::function<bool()> interrupted;
};

// Often enough for Esc to act at once, seldom enough to cost nothing
// beside the reading (a look at the keyboard is a system call).
inline constexpr std::int64_t kSearchPollMs = 50;
// Entries examined between two looks at the clock.
inline constexpr std::uint32_t kSearchClockEntries = 256;

// Where a search starts: the area (one that is not on the board: the
// first) and the entry the file level would reopen it at.
struct SearchStart {
  data::AreaNumber area = data::AreaNumber::fromIndex(0);
  std::uint16_t entry = 0;
};

// Searches for `wanted` (upper case) from `start`.  The caller makes a hit
// the current area and its remembered entry; nothing found gives no
// position.  An empty search text finds nothing and shows nothing.  I/O
// errors while reading the lists end the program with the run-time error
// report.
std::optional<FoundEntry> searchFiles(data::Board& board, const Text& wanted, SearchStart start,
                                      SearchDirection direction, const SearchHooks& hooks = {});

}  // namespace kav::board
