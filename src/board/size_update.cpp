#include "board/size_update.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "board/entry_files.h"
#include "board/list_rewrite.h"
#include "board/list_session.h"
#include "board/tag_table.h"
#include "data/area_list.h"
#include "data/ext_entry.h"
#include "data/list_in_place.h"
#include "platform/directory_listings.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/io_errors.h"

namespace kav::board {
namespace {

using data::FileRecord;

// Measures the entry's file in `directory`: what its size update is (the
// record itself is not touched).
SizeUpdate measureEntry(const FileRecord& record, const Text& directory) {
  SizeUpdate update;
  update.name = diskFileName(record);
  update.oldSize = update.newSize = record.size;
  const Text path = platform::joinPlainName(directory, update.name);
  IoFailure why;
  switch (platform::filePresence(path, &why)) {
    case platform::FilePresence::there:
      break;
    case platform::FilePresence::missing:
      return update;
    case platform::FilePresence::other:
      update.outcome = SizeOutcome::cannotMeasure;
      update.failure =
          platform::directoryExists(path) ? IoFailure{dos::accessDenied, "open", path, "a directory"} : why;
      return update;
    case platform::FilePresence::unknown:  // e.g. a drive with no mapping: never "not there"
      update.outcome = SizeOutcome::cannotMeasure;
      update.failure = why;
      return update;
  }
  // In the result; the record stays as it was.
  if (const IoStatus measured = platform::measureFile(path, update.length); !measured) {
    update.outcome = SizeOutcome::cannotMeasure;
    update.failure = measured.failure();
    return update;
  }
  if (update.length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    update.outcome = SizeOutcome::tooLarge;
    return update;
  }
  update.outcome = SizeOutcome::updated;
  update.newSize = static_cast<std::int32_t>(update.length);
  return update;
}

// Measures the entry's file and, when that works, writes the entry's record
// as it is on disk now with the new size.
SizeUpdate updateSizeIn(data::ListInPlace& list, const Text& directory, const data::EntryRef& ref) {
  // The entry as kav read it, until the list as it is now is looked at.
  SizeUpdate update;
  // These values stay in the result if change returns without running the callback, so that the
  // message below can still name the entry.
  update.name = diskFileName(ref.asRead);
  update.oldSize = update.newSize = ref.asRead.size;
  const data::InPlaceResult written = list.change(ref, [&](FileRecord& now) {
    // Replaces the whole update, so name and oldSize come from the record as it stands now. If kav
    // read a size of 100 and the list has held 120 since, oldSize is 120, and count compares the
    // new size with that.
    update = measureEntry(now, directory);
    if (update.outcome == SizeOutcome::updated) now.size = update.newSize;
    return true;
  });
  // With either status the measured outcome stands, whether or not the file was there. For
  // unchanged, writtenAs stays empty, since there is no new record to report.
  if (written.status == data::InPlaceStatus::written || written.status == data::InPlaceStatus::unchanged) {
    if (written.status == data::InPlaceStatus::written) update.writtenAs = written.record;
    return update;
  }
  // From here a measured outcome is overridden, because the size did not reach the list. Only
  // failed becomes notWritten; each other status left becomes notInList, with the words from
  // data::describe.
  update.outcome = written.status == data::InPlaceStatus::failed ? SizeOutcome::notWritten : SizeOutcome::notInList;
  update.failure = written.failure;
  update.words = data::describe(written, data::nameKey(ref.asRead.fileName));
  if (update.outcome == SizeOutcome::notWritten)
    update.words = "The size of " + update.name + " was not written: " + failureWords(written.failure) + ".";
  return update;
}

void count(SizeSummary& summary, const SizeUpdate& update) {
  ++summary.entries;
  switch (update.outcome) {
    case SizeOutcome::updated:
      ++summary.updated;
      if (update.newSize != update.oldSize) ++summary.changed;
      break;
    case SizeOutcome::notThere:
      ++summary.notThere;
      break;
    case SizeOutcome::cannotMeasure:
    case SizeOutcome::tooLarge:
      ++summary.cannotMeasure;
      break;
    case SizeOutcome::notInList:
      ++summary.notInList;
      break;
    case SizeOutcome::notWritten:
      if (summary.notWritten++ == 0) summary.firstFailure = failureWords(update.failure);
      break;
    case SizeOutcome::listReadOnly:
      break;
  }
}

// An area whose directory lies on a drive with no mapping: its entries are
// counted as not reached, none is looked at, and the summary says why.
bool outOfReach(const Text& directory, std::uint32_t entries, SizeSummary& summary) {
  const std::string unmapped = platform::unmappedDriveOf(directory);
  if (unmapped.empty()) return false;
  ++summary.areasUnreached;
  summary.unreached += entries;
  summary.unreachedWhy = platform::utf8ToCp437(unmapped);
  return true;
}

// A list whose record size cannot be told is not written: the area is
// left out with its `entries`, and the progress says why.
bool leftOutReadOnly(data::AreaNumber area, const Text& path, const data::ListLayout& layout, std::uint32_t entries,
                     SizeSummary& summary, const SizeProgressFn& progress) {
  if (layout.writable) return false;
  ++summary.areasReadOnly;
  summary.readOnlyEntries += entries;
  if (progress) {
    SizeProgress turn{area, 0, 0, 0, nullptr};
    turn.readOnlyWords = data::readOnlyWords(path, layout.why);
    progress(turn);
  }
  return true;
}

// Every entry of the list at `path`, as the first reading finds them; a
// dry run reads the list only, and writes nothing.
void updateListSizes(data::Board& board, data::AreaNumber area, const Text& path, SizeSummary& summary,
                     const SizeProgressFn& progress, SizeWrites writes) {
  const Text directory = board.areaDirectory(area);
  data::ListInPlace list(path);
  data::ListImage image;
  IoFailure unread;
  const bool read = writes == SizeWrites::write ? list.read(unread) : data::readListImage(path, image, unread);
  const data::ListLayout& layout = writes == SizeWrites::write ? list.layout() : image.layout;
  // A list that is never written is read only to count what is left out.
  if (!layout.writable && writes == SizeWrites::write) data::readListImage(path, image, unread);
  if (leftOutReadOnly(area, path, layout, static_cast<std::uint32_t>(image.entries.size()), summary, progress)) return;
  if (!read) {
    SizeUpdate update;
    update.outcome = SizeOutcome::notWritten;
    update.failure = unread;
    update.words = "The sizes were not written: " + failureWords(unread) + ".";
    count(summary, update);
    // Handed on, so that a job's report refuses the area with it (a
    // read-only disk, a read error) instead of the area looking done.
    if (progress) {
      SizeProgress turn{area, 0, 0, 0, nullptr};
      const bool opened = unread.what != "open";
      turn.unreadWords = (opened                        ? "the list cannot be read: "
                          : writes == SizeWrites::write ? "the list cannot be opened to write its sizes: "
                                                        : "the list cannot be opened: ") +
                         failureWords(unread);
      progress(turn);
    }
    return;
  }
  const std::vector<FileRecord> entries = writes == SizeWrites::write ? list.entries() : image.entries;
  const auto total = static_cast<std::uint32_t>(entries.size());
  if (outOfReach(directory, total, summary)) {
    if (progress) progress(SizeProgress{area, 0, 0, 0, nullptr, true, &summary.unreachedWhy});
    return;
  }
  if (progress) progress(SizeProgress{area, 0, 0, total, nullptr});
  std::unordered_map<Text, std::uint32_t> uses;
  for (const FileRecord& e : entries) ++uses[data::nameKey(e.fileName)];
  for (std::uint32_t entry = 1; entry <= total; ++entry) {
    const FileRecord& record = entries[entry - 1];
    SizeUpdate update = writes == SizeWrites::write
                            ? updateSizeIn(list, directory, {entry, record, uses[data::nameKey(record.fileName)] > 1})
                            : measureEntry(record, directory);
    count(summary, update);
    if (progress) progress(SizeProgress{area, entry, entry, total, &update});
  }
}

// A size written into the open list: the entry is known by its new record
// from now on.
void noteWritten(data::OpenList& list, std::uint32_t entry, const SizeUpdate& update) {
  if (update.writtenAs) list.noteOwnEntryWrite(entry, *update.writtenAs);
}

}  // namespace

SizeUpdate updateEntrySize(data::Board& board, data::OpenList& list, std::uint32_t entry) {
  if (!list.layout().writable) {
    SizeUpdate refused;
    refused.outcome = SizeOutcome::listReadOnly;
    refused.failure = data::unknownLayoutFailure(list.path(), list.layout());
    return refused;
  }
  const std::vector<FileRecord>& shown = list.entriesAsRead();
  if (entry < 1 || entry > shown.size()) {
    SizeUpdate update;
    update.outcome = SizeOutcome::notInList;
    update.words = "There is no such entry in the list.";
    return update;
  }
  data::ListInPlace inPlace(list.path());
  SizeUpdate update = updateSizeIn(inPlace, board.areaDirectory(list.area()), data::refTo(shown, entry));
  noteWritten(list, entry, update);
  return update;
}

SizeSummary updateTaggedSizes(data::Board& board, ListSession& session, const SizeProgressFn& progress) {
  data::OpenList& list = session.list;
  const data::AreaNumber area = list.area();
  // Many lookups of names in one or two directories (platform/directory_listings.h).
  platform::ListingScope listings;
  SizeSummary summary;
  const Text directory = board.areaDirectory(area);
  const std::vector<FileRecord> shown = list.entriesAsRead();
  const std::uint32_t last = std::min<std::uint32_t>(static_cast<std::uint32_t>(shown.size()), TagTable::kLastTaggable);
  std::vector<std::uint32_t> tagged;
  for (std::uint32_t entry = 1; entry <= last; ++entry) {
    if (session.tags.isTagged(entry)) tagged.push_back(entry);
  }
  const auto total = static_cast<std::uint32_t>(tagged.size());
  if (leftOutReadOnly(area, list.path(), list.layout(), total, summary, progress)) return summary;
  if (outOfReach(directory, total, summary)) return summary;
  const std::vector<data::EntryRef> refs = data::refsTo(shown, tagged);
  data::ListInPlace inPlace(list.path());
  std::uint32_t done = 0;
  for (const data::EntryRef& ref : refs) {
    SizeUpdate update = updateSizeIn(inPlace, directory, ref);
    noteWritten(list, ref.number, update);
    count(summary, update);
    if (progress) progress(SizeProgress{area, ref.number, ++done, total, &update});
  }
  return summary;
}

SizeSummary updateAreaSizes(data::Board& board, data::AreaNumber area, const SizeProgressFn& progress,
                            SizeWrites writes) {
  // Every entry's name is looked up in the area's directory: listed once
  // for the area, not once for each name the disk spells otherwise or
  // does not hold (platform/directory_listings.h).
  platform::ListingScope listings;
  SizeSummary summary;
  const Text path = board.fileListPath(area);
  if (!platform::fileExists(path)) {
    ++summary.areasWithoutList;
    if (progress) progress(SizeProgress{area, 0, 0, 0, nullptr, false});
    return summary;
  }
  updateListSizes(board, area, path, summary, progress, writes);
  return summary;
}

SizeSummary updateAllAreaSizes(data::Board& board, const SizeProgressFn& progress) {
  // Many lookups of names in one or two directories (platform/directory_listings.h).
  platform::ListingScope listings;
  SizeSummary all;
  for (const data::AreaNumber area : board.allAreas()) {
    SizeSummary one = updateAreaSizes(board, area, progress);
    all.entries += one.entries;
    all.updated += one.updated;
    all.changed += one.changed;
    all.notThere += one.notThere;
    all.cannotMeasure += one.cannotMeasure;
    all.notInList += one.notInList;
    if (all.notWritten == 0) all.firstFailure = one.firstFailure;
    all.notWritten += one.notWritten;
    all.areasWithoutList += one.areasWithoutList;
    all.areasReadOnly += one.areasReadOnly;
    all.readOnlyEntries += one.readOnlyEntries;
    all.unreached += one.unreached;
    all.areasUnreached += one.areasUnreached;
    if (!one.unreachedWhy.empty()) all.unreachedWhy = one.unreachedWhy;
  }
  return all;
}

Text describe(const SizeUpdate& update) {
  const Text quoted = "'" + update.name + "'";
  switch (update.outcome) {
    case SizeOutcome::updated:
      return "Updating size for " + quoted + "...";
    case SizeOutcome::notThere:
      return quoted + " not there...";
    case SizeOutcome::cannotMeasure:
      return "Cannot measure " + quoted + ": " + failureWords(update.failure) + ".";
    case SizeOutcome::tooLarge:
      return quoted + " is too large for the list (" + std::to_string(update.length) + " bytes).";
    case SizeOutcome::notInList:
    case SizeOutcome::notWritten:
      return update.words;
    case SizeOutcome::listReadOnly:
      return data::readOnlyWords(update.failure.path, update.failure.detail);
  }
  return {};
}

}  // namespace kav::board
