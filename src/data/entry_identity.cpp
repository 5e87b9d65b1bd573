/*
 * Matches entries between two readings of a file list and merges an edit into an entry that
 * changed meanwhile. refsTo captures entries as read, locateEntry later finds one of them in the
 * fresh list, and mergeEntryChange combines its three versions. followEntries maps a whole list to
 * its new numbers, from which followCurrent picks the highlight. Entry numbers are 1-based
 * throughout, so 0 is free to mean none. Nothing here touches a file.
 */
#include "data/entry_identity.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "data/ext_entry.h"

namespace kav::data {
namespace {

Text keyOf(const FileRecord& record) { return nameKey(record.fileName); }

// Entry numbers (1-based) of `entries` by name key.
std::unordered_map<Text, std::vector<std::uint32_t>> entriesByName(std::span<const FileRecord> entries) {
  std::unordered_map<Text, std::vector<std::uint32_t>> byName;
  byName.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) byName[keyOf(entries[i])].push_back(i + 1);
  return byName;
}

// Merges one field from three versions. Read as 100, set to 120 by kav and now 110, it becomes 120
// with a conflict; if the board also arrived at 120 there is none. The flag is only ever raised,
// so one variable can gather the result of many fields.
template <typename T>
void mergeField(T& out, const T& asRead, const T& kavs, const T& now, bool& conflict) {
  if (kavs == asRead) return;  // kav left it: the board's value stays
  if (now != asRead && now != kavs) conflict = true;
  out = kavs;
}

}  // namespace

std::vector<EntryRef> refsTo(std::span<const FileRecord> entries, std::span<const std::uint32_t> numbers) {
  std::unordered_map<Text, std::uint32_t> uses;
  // Counted over the whole list, not just the requested numbers, so that a copy nobody asked for
  // still marks the name as repeated.
  for (const FileRecord& e : entries) ++uses[keyOf(e)];
  std::vector<EntryRef> refs;
  refs.reserve(numbers.size());
  for (std::uint32_t n : numbers) {
    const FileRecord& record = entries[n - 1];
    refs.push_back({n, record, uses[keyOf(record)] > 1});
  }
  return refs;
}

EntryRef refTo(std::span<const FileRecord> entries, std::uint32_t number) {
  const std::uint32_t one[] = {number};
  return refsTo(entries, one).front();
}

Location locateEntry(std::span<const FileRecord> entries, const EntryRef& ref) {
  // Where it was, unchanged: the usual case, and the only way to tell
  // copies of one record apart.
  if (ref.number >= 1 && ref.number <= entries.size() && entries[ref.number - 1] == ref.asRead)
    return {Found::here, ref.number};
  const Text key = keyOf(ref.asRead);
  std::vector<std::uint32_t> named, same;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    if (keyOf(entries[i]) != key) continue;
    named.push_back(i + 1);
    if (entries[i] == ref.asRead) same.push_back(i + 1);
  }
  if (named.empty()) return {Found::gone, 0};
  // A name kav saw once is the entry, whatever the board changed in it.
  if (named.size() == 1 && !ref.nameRepeated) return {Found::here, named.front()};
  // With a repeated name only the unchanged record decides: if entries 3 and 7 share the name and
  // just 7 equals asRead, the answer is 7; if both do, it is ambiguous.
  if (same.size() == 1) return {Found::here, same.front()};
  return {Found::ambiguous, 0};
}

std::vector<std::uint32_t> followEntries(std::span<const FileRecord> before, std::span<const FileRecord> after) {
  std::vector<std::uint32_t> to(before.size(), 0);
  // Nothing changed (the usual case): every entry keeps its number.
  if (before.data() == after.data() || std::equal(before.begin(), before.end(), after.begin(), after.end())) {
    for (std::uint32_t i = 0; i < to.size(); ++i) to[i] = i + 1;
    return to;
  }
  auto afterByName = entriesByName(after);
  auto beforeByName = entriesByName(before);
  // One element longer than the list, so that 1-based numbers index it directly.
  std::vector<bool> taken(after.size() + 1, false);
  for (auto& [key, olds] : beforeByName) {
    auto found = afterByName.find(key);
    if (found == afterByName.end()) continue;
    const std::vector<std::uint32_t>& news = found->second;
    // A name found once on both sides matches even when its record differs, for instance after a
    // raised download count.
    if (olds.size() == 1 && news.size() == 1) {
      to[olds.front() - 1] = news.front();
      taken[news.front()] = true;
      continue;
    }
    // A repeated name: each old entry takes the nearest unchanged copy of
    // its record.
    for (std::uint32_t old : olds) {
      std::uint32_t best = 0;
      for (std::uint32_t n : news) {
        if (taken[n] || !(after[n - 1] == before[old - 1])) continue;
        // The strict comparison leaves a tie with the lower number: old entry 5 with free copies
        // at 3 and 7 takes 3. Signed 64-bit distances keep the subtraction from wrapping.
        if (best == 0 || std::llabs(std::int64_t(n) - old) < std::llabs(std::int64_t(best) - old)) best = n;
      }
      if (best != 0) {
        to[old - 1] = best;
        taken[best] = true;
      }
    }
  }
  return to;
}

std::uint32_t followCurrent(std::span<const std::uint32_t> newNumberOf, std::uint32_t current,
                            std::uint32_t entriesNow) {
  // If entries 2 and 3 of four are gone, the map is 1, 0, 0, 2, and a highlight on 2 moves on to
  // old entry 4, now number 2.
  for (std::size_t old = current == 0 ? 0 : current - 1; old < newNumberOf.size(); ++old) {
    if (newNumberOf[old] != 0) return std::min(newNumberOf[old], entriesNow);
  }
  return entriesNow;
}

MergedEntry mergeEntryChange(const FileRecord& asRead, const FileRecord& kavs, const FileRecord& now) {
  // Starts from the board's current record, since mergeField writes only what kav changed. A field
  // left out of the calls below would lose kav's edit without a conflict.
  MergedEntry merged{now, false};
  FileRecord& out = merged.record;
  bool& conflict = merged.conflict;
  mergeField(out.fileName, asRead.fileName, kavs.fileName, now.fileName, conflict);
  mergeField(out.description, asRead.description, kavs.description, now.description, conflict);
  mergeField(out.date, asRead.date, kavs.date, now.date, conflict);
  mergeField(out.upBy, asRead.upBy, kavs.upBy, now.upBy, conflict);
  mergeField(out.fileType, asRead.fileType, kavs.fileType, now.fileType, conflict);
  mergeField(out.downloads, asRead.downloads, kavs.downloads, now.downloads, conflict);
  mergeField(out.ownerSystem, asRead.ownerSystem, kavs.ownerSystem, now.ownerSystem, conflict);
  mergeField(out.ownerUser, asRead.ownerUser, kavs.ownerUser, now.ownerUser, conflict);
  mergeField(out.dateSeconds, asRead.dateSeconds, kavs.dateSeconds, now.dateSeconds, conflict);
  mergeField(out.size, asRead.size, kavs.size, now.size, conflict);
  mergeField(out.reserved, asRead.reserved, kavs.reserved, now.reserved, conflict);
  // The mask bit by bit: kav's description flag and the board's other bits
  // both stay.
  const std::uint16_t kavBits = kavs.mask ^ asRead.mask;
  const std::uint16_t boardBits = now.mask ^ asRead.mask;
  if (kavBits & boardBits & (kavs.mask ^ now.mask)) conflict = true;
  // Bits kav changed come from its record, the others from the current one: 0x01 as read, 0x03
  // from kav and 0x05 now give 0x07.
  out.mask = static_cast<std::uint16_t>((now.mask & ~kavBits) | (kavs.mask & kavBits));
  return merged;
}

}  // namespace kav::data
