/*
 * Brings the sizes stored in file-list records into line with the files on disk, for one entry,
 * the tagged entries, one area or all areas. Every measurement goes through updateSizeIn, which
 * reads a record, measures its file and may write the record back; the batches then add the
 * outcome to a SizeSummary with count. A batch looks at no entry when the list's layout is not
 * writable or the area's drive has no mapping. Single-entry and tagged updates use the current
 * list's shared handle, while an area update opens a handle of its own unless that area's list is
 * the current one.
 */
#include "files/size_update.h"

#include <algorithm>
#include <limits>

#include "data/area_list.h"
#include "data/file_list.h"
#include "files/entry_files.h"
#include "files/list_rewrite.h"
#include "files/tag_table.h"
#include "platform/directory_listings.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

namespace kav::files {
namespace {

using data::FileRecord;

// Measures the entry's file in `directory` and, when that works, writes the
// record back into `list` with the new size (unless only measuring).
SizeUpdate updateSizeIn(platform::DosFile& list, const Text& directory, std::uint32_t entry,
                        SizeWrites writes = SizeWrites::write) {
  FileRecord record;
  data::readListRecord(list, entry, record, OnError::strict);
  SizeUpdate update;
  update.name = diskFileName(record);
  // Both sizes start as the recorded one, so an outcome that returns early reports no change.
  update.oldSize = update.newSize = record.size;
  const Text path = platform::joinPlainName(directory, update.name);
  IoFailure why;
  switch (platform::filePresence(path, &why)) {
    case platform::FilePresence::there: break;
    case platform::FilePresence::missing: return update;
    case platform::FilePresence::other:
      update.outcome = SizeOutcome::cannotMeasure;
      // A directory bearing the entry's name gets a failure built here, access denied with the
      // detail "a directory"; anything else keeps the reason filePresence gave.
      update.failure = platform::directoryExists(path) ? IoFailure{dos::accessDenied, "open", path, "a directory"} : why;
      return update;
    case platform::FilePresence::unknown:  // e.g. a drive with no mapping: never "not there"
      update.outcome = SizeOutcome::cannotMeasure;
      update.failure = why;
      return update;
  }
  if (!platform::measureFile(path, update.length, OnError::lenient)) {
    update.outcome = SizeOutcome::cannotMeasure;
    // The pending failure has to be copied before it is cleared, or the result would carry no
    // reason for describe to tell.
    update.failure = pendingIoFailure();
    clearPendingIo();  // told in the result; the record stays as it was
    return update;
  }
  // The record holds the size as a signed 32-bit number: 2147483647 bytes still fit, 2147483648 do
  // not. The record is then left alone, and length keeps the true figure for the message.
  if (update.length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    update.outcome = SizeOutcome::tooLarge;
    return update;
  }
  record.size = static_cast<std::int32_t>(update.length);
  // When only measuring, the list is not touched, yet the outcome is still updated and newSize is
  // the measured size, so the summary's changed counter tells how many records a writing run would
  // alter.
  if (writes == SizeWrites::write) data::writeListRecord(list, entry, record, OnError::strict);
  update.outcome = SizeOutcome::updated;
  update.newSize = record.size;
  return update;
}

// Files too large for the record share the cannotMeasure counter. changed is a part of updated: a
// record whose size was already right raises only updated.
void count(SizeSummary& summary, const SizeUpdate& update) {
  ++summary.entries;
  switch (update.outcome) {
    case SizeOutcome::updated:
      ++summary.updated;
      if (update.newSize != update.oldSize) ++summary.changed;
      break;
    case SizeOutcome::notThere: ++summary.notThere; break;
    case SizeOutcome::cannotMeasure:
    case SizeOutcome::tooLarge: ++summary.cannotMeasure; break;
    case SizeOutcome::listReadOnly: break;
  }
}

// The entries of a list that the header counts and the file holds.
std::uint32_t listedEntriesOf(platform::DosFile& list) {
  // Record 0 is the header, so a file without records is turned away before the header is read and
  // before records - 1 could wrap around. A header count of 120 with 101 records gives 100; a
  // count of 80 gives 80.
  const std::uint64_t records = list.recordCount(OnError::strict);
  if (records == 0) return 0;
  FileRecord header;
  data::readListRecord(list, 0, header, OnError::strict);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(data::headerEntryCount(header), records - 1));
}

// An area whose directory lies on a drive with no mapping: its entries are
// counted as not reached, none is looked at, and the summary says why.
bool outOfReach(const Text& directory, std::uint32_t entries, SizeSummary& summary) {
  // These entries never pass through count, so they appear in unreached and not in the summary's
  // entries.
  const std::string unmapped = platform::unmappedDriveOf(directory);
  if (unmapped.empty()) return false;
  ++summary.areasUnreached;
  summary.unreached += entries;
  summary.unreachedWhy = utf8ToCp437(unmapped);
  return true;
}

void updateListSizes(unsigned areaIndex, platform::DosFile& list, SizeSummary& summary,
                     const SizeProgressFn& progress, SizeWrites writes) {
  const Text directory = data::areaDirectory(areaIndex);
  const std::uint32_t total = listedEntriesOf(list);
  if (outOfReach(directory, total, summary)) {
    // The reason is handed over as a pointer into summary, so a callback that needs the text later
    // must copy it.
    if (progress) progress(SizeProgress{areaIndex, 0, 0, 0, nullptr, true, &summary.unreachedWhy});
    return;
  }
  // An opening turn with entry 0 gives the total before the first file is measured; a list without
  // entries gets this turn alone.
  if (progress) progress(SizeProgress{areaIndex, 0, 0, total, nullptr});
  for (std::uint32_t entry = 1; entry <= total; ++entry) {
    SizeUpdate update = updateSizeIn(list, directory, entry, writes);
    count(summary, update);
    if (progress) progress(SizeProgress{areaIndex, entry, entry, total, &update});
  }
}

// A list whose record size cannot be told is not written: the area is
// left out, and the progress says why.
bool leftOutReadOnly(unsigned areaIndex, const Text& path, const data::ListLayout& layout, SizeSummary& summary,
                     const SizeProgressFn& progress) {
  // This holds for measuring runs too, as the write mode is not consulted. A true result means the
  // caller must stop with this area.
  if (layout.writable) return false;
  ++summary.areasReadOnly;
  if (progress) {
    SizeProgress turn{areaIndex, 0, 0, 0, nullptr};
    turn.readOnlyWords = data::readOnlyWords(path, layout.why);
    progress(turn);
  }
  return true;
}

}  // namespace

// areaIndex must be the area of the current list, because the record comes from currentListFile
// but the directory from areaIndex. A refusal reads no record and so sets no name; describe words
// it from the failure alone.
SizeUpdate updateEntrySize(unsigned areaIndex, std::uint32_t entry) {
  if (!data::currentListLayout.writable) {
    SizeUpdate refused;
    refused.outcome = SizeOutcome::listReadOnly;
    refused.failure = data::unknownLayoutFailure(data::currentListPath, data::currentListLayout);
    return refused;
  }
  return updateSizeIn(data::currentListFile, data::areaDirectory(areaIndex), entry);
}

SizeSummary updateTaggedSizes(unsigned areaIndex, const TagTable& tags, const SizeProgressFn& progress) {
  // Many lookups of names in one or two directories (platform/directory_listings.h).
  platform::ListingScope listings;
  SizeSummary summary;
  if (leftOutReadOnly(areaIndex, data::currentListPath, data::currentListLayout, summary, progress)) return summary;
  const Text directory = data::areaDirectory(areaIndex);
  // The total is counted up to the same last entry the loop walks, so done ends equal to it. With
  // tags on 3 and 7 the turns are entry 3, done 1 of 2, then entry 7, done 2 of 2.
  const std::uint32_t last = std::min<std::uint32_t>(reachableEntries(), TagTable::kLastTaggable);
  const std::uint32_t total = tags.taggedCount(last);
  if (outOfReach(directory, total, summary)) return summary;
  std::uint32_t done = 0;
  for (std::uint32_t entry = 1; entry <= last; ++entry) {
    if (!tags.isTagged(entry)) continue;
    SizeUpdate update = updateSizeIn(data::currentListFile, directory, entry);
    count(summary, update);
    if (progress) progress(SizeProgress{areaIndex, entry, ++done, total, &update});
  }
  return summary;
}

SizeSummary updateAreaSizes(unsigned areaIndex, const SizeProgressFn& progress, SizeWrites writes) {
  SizeSummary summary;
  const Text path = data::fileListPath(areaIndex);
  if (!platform::fileExists(path)) {
    ++summary.areasWithoutList;
    if (progress) progress(SizeProgress{areaIndex, 0, 0, 0, nullptr, false});
    return summary;
  }
  // The current list itself is updated through its own handle, so that
  // what it reads afterwards is what was written.
  if (data::currentListFile.isOpen() && data::currentListPath == path) {
    if (!leftOutReadOnly(areaIndex, path, data::currentListLayout, summary, progress))
      updateListSizes(areaIndex, data::currentListFile, summary, progress, writes);
    return summary;
  }
  platform::DosFile list;
  data::ListLayout layout;
  // The layout is known only once the list is open, so the check for a read-only list has to
  // follow. A measuring run asks for no write access.
  data::openListFile(list, path, OnError::strict,
                     writes == SizeWrites::write ? platform::OpenMode::readWrite : platform::OpenMode::readOnly, layout);
  if (leftOutReadOnly(areaIndex, path, layout, summary, progress)) return summary;
  updateListSizes(areaIndex, list, summary, progress, writes);
  list.close(OnError::strict);
  return summary;
}

SizeSummary updateAllAreaSizes(const SizeProgressFn& progress) {
  // Many lookups of names in one or two directories (platform/directory_listings.h).
  platform::ListingScope listings;
  SizeSummary all;
  const unsigned areas = data::areaCount();
  for (unsigned area = 0; area < areas; ++area) {
    SizeSummary one = updateAreaSizes(area, progress);
    all.entries += one.entries;
    all.updated += one.updated;
    all.changed += one.changed;
    all.notThere += one.notThere;
    all.cannotMeasure += one.cannotMeasure;
    all.areasWithoutList += one.areasWithoutList;
    all.areasReadOnly += one.areasReadOnly;
    all.unreached += one.unreached;
    all.areasUnreached += one.areasUnreached;
    // The counters add up over the areas, but there is one text for the reason: that of the last
    // unreached area replaces earlier ones.
    if (!one.unreachedWhy.empty()) all.unreachedWhy = one.unreachedWhy;
  }
  return all;
}

Text describe(const SizeUpdate& update) {
  const Text quoted = "'" + update.name + "'";
  switch (update.outcome) {
    case SizeOutcome::updated: return "Updating size for " + quoted + "...";
    case SizeOutcome::notThere: return quoted + " not there...";
    case SizeOutcome::cannotMeasure: return "Cannot measure " + quoted + ": " + failureWords(update.failure) + ".";
    case SizeOutcome::tooLarge:
      return quoted + " is too large for the list (" + std::to_string(update.length) + " bytes).";
    case SizeOutcome::listReadOnly: return data::readOnlyWords(update.failure.path, update.failure.detail);
  }
  return {};
}

}  // namespace kav::files
