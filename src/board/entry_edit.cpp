#include "board/entry_edit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "board/allow_index.h"
#include "board/entry_files.h"
#include "board/list_follow.h"
#include "board/upload_date.h"
#include "data/board_kind.h"
#include "data/entry_identity.h"
#include "data/ext_file.h"
#include "platform/clock.h"
#include "platform/directory_listings.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/io_errors.h"

namespace kav::board {
namespace {

// Keeps the words of the first problem only. With three failed erasures deleteFailures is 3, but
// the operator reads the reason for the first.
void noteProblem(RemovalSummary& summary, Text words) {
  if (summary.firstProblem.empty()) summary.firstProblem = std::move(words);
}

// Takes back the uploader's credit when the operator wants it.
void takeBackCredit(const data::FileRecord& entry, const RemovalOptions& options, RemovalSummary& summary) {
  // The operator is asked only about entries the credit applies to. confirmCredit is called
  // without a test here, so it must be set; disposeOfRemoved sees to that.
  if (!creditApplies(entry) || !options.confirmCredit(entry)) return;
  // With no startCredit callback the program counts as not found, so the entry goes into
  // creditFailures instead of being passed over silently.
  const DosError started =
      options.startCredit ? options.startCredit(kCreditProgram, creditCommandTail(entry)) : dos::fileNotFound;
  if (started == dos::ok) {
    ++summary.creditsRun;
    return;
  }
  ++summary.creditFailures;
  noteProblem(summary, Text(kCreditProgram) + " did not start: " + Text(platform::failureReason(started)) + ".");
}

void eraseEntryFile(const Text& directory, const data::FileRecord& entry, RemovalSummary& summary) {
  const Text path = platform::joinPlainName(directory, diskFileName(entry));
  IoFailure why;
  switch (platform::filePresence(path, &why)) {
    case platform::FilePresence::missing:
      ++summary.filesMissing;
      return;
    case platform::FilePresence::unknown:
      ++summary.deleteFailures;
      noteProblem(summary, "Cannot erase " + diskFileName(entry) + ": " + failureWords(why) + ".");
      return;
    default:
      break;
  }
  const IoStatus erased = platform::eraseFile(path);
  if (erased) {
    ++summary.filesDeleted;
    return;
  }
  ++summary.deleteFailures;
  noteProblem(summary, "Cannot erase " + diskFileName(entry) + ": " + platform::failureWords(erased.failure()) + ".");
}

// What the interactive form does for each removed entry, once the list no
// longer holds it: the credit first, then the file.
void disposeOfRemoved(data::Board& board, data::AreaNumber area, const std::vector<data::FileRecord>& removed,
                      const RemovalOptions& options, RemovalSummary& summary) {
  const std::uint32_t total = static_cast<std::uint32_t>(removed.size());
  const std::uint32_t every = std::max<std::uint32_t>(options.progressEvery, 1);
  auto report = [&](std::uint32_t done) {
    if (options.progress) options.progress(done, total);
  };
  report(0);
  if (options.interactive) {
    // The entries leave the board (a move keeps them on it): the board may
    // take an upload of those names again.
    if (const IoStatus kept = updateAllowIndex(board, {.removed = removed}); !kept)
      noteProblem(summary, Text(kAllowIndexName) +
                               " still holds the names: " + Text(platform::failureWords(kept.failure())) + ".");
    const Text directory = board.areaDirectory(area);
    const bool credits = options.confirmCredit && creditProgramThere();
    for (std::uint32_t i = 0; i < total; ++i) {
      if (credits) takeBackCredit(removed[i], options, summary);
      if (options.deleteFromDisk) eraseEntryFile(directory, removed[i], summary);
      if ((i + 1) % every == 0 && i + 1 < total) report(i + 1);
    }
  }
  if (total > 0) report(total);
}

// WWIV 5.x drops a deleted file's long description with its entry (its
// repair tool reports one left behind); the DOS-era board's .EXT keeps it.
// Only descriptions whose name no entry left in the list has go, and only
// where a removed entry carries the board's mark, so a delete of entries
// without descriptions writes nothing more.
void dropDescriptionsOfRemoved(data::Board& board, data::OpenList& list, const std::vector<data::FileRecord>& removed,
                               RemovalSummary& summary) {
  const std::uint16_t mark = board.kind().descriptionFlag;
  std::unordered_set<Text> going;
  for (const data::FileRecord& entry : removed)
    if (entry.mask & mark) going.insert(data::nameKey(entry.fileName));
  for (const data::FileRecord& entry : list.entriesAsRead()) going.erase(data::nameKey(entry.fileName));
  const Text extPath = board.extDescPath(list.area());
  if (going.empty() || !platform::fileExists(extPath)) return;
  data::ExtRewrite plan;
  plan.keep = [&](const data::ExtEntry& old) -> std::optional<data::ExtEntry> {
    if (going.count(data::nameKey(old.name))) return std::nullopt;
    return old;
  };
  if (const platform::ReplaceResult rewritten = data::rewriteExtFile(board, extPath, plan); !rewritten.replaced)
    noteProblem(summary,
                "The descriptions stay in " + extPath + ": " + platform::failureWords(rewritten.failure) + ".");
}

// Removes `entries` (ascending, all within the header's count and the file)
// in one rewrite; `current` follows its entry.
EditResult removeEntries(data::Board& board, ListSession& session, std::vector<std::uint32_t> entries, bool batch,
                         std::uint32_t current, const RemovalOptions& options, RemovalSummary summary) {
  const data::AreaNumber area = session.list.area();
  // A copy: the rewrite reads the list again.
  const std::vector<data::FileRecord> before = session.list.entriesAsRead();
  EditResult result;
  result.currentEntry = current;
  result.summary = std::move(summary);
  // Files that cannot be reached cannot be erased: the entries stay listed
  // with them rather than leave files behind that nothing lists.
  if (options.interactive && options.deleteFromDisk) {
    const std::string unmapped = platform::unmappedDriveOf(board.areaDirectory(area));
    if (!unmapped.empty()) {
      result.status = EditStatus::unreachable;
      result.summary.firstProblem = platform::utf8ToCp437(unmapped);
      return result;
    }
  }
  ListEdit edit;
  edit.removals = std::move(entries);
  edit.skipLost = batch;
  result.rewrite = rewriteOpenList(session.list, edit);
  result.summary.entriesLost = result.rewrite.lost;
  if (!result.rewrite.changedList()) {
    result.status = EditStatus::failed;
    // The list kav shows is the one on disk now: the tags go with it.
    if (result.rewrite.status == RewriteStatus::allLost || result.rewrite.status == RewriteStatus::entryGone ||
        result.rewrite.status == RewriteStatus::entryAmbiguous)
      followChangedList(session, before, result.currentEntry);
    return result;
  }
  result.status = EditStatus::done;
  result.summary.entriesRemoved = static_cast<std::uint32_t>(result.rewrite.removed.size());
  // Every kept entry keeps its tag; the removed entry itself is followed by
  // the one after it; when none follows, the new last entry.
  session.tags.follow(result.rewrite.entryMap, -static_cast<std::int64_t>(result.summary.entriesRemoved));
  result.currentEntry = data::followCurrent(result.rewrite.entryMap, current, reachableEntries(session.list));
  disposeOfRemoved(board, area, result.rewrite.removed, options, result.summary);
  if (options.interactive && board.release() == data::BoardRelease::current)
    dropDescriptionsOfRemoved(board, session.list, result.rewrite.removed, result.summary);
  return result;
}

// A refusal: nothing was done, the highlight stays.
EditResult nothingDone(EditStatus status, std::uint32_t current, RemovalSummary summary = {}) {
  EditResult result;
  result.status = status;
  result.currentEntry = current;
  result.summary = std::move(summary);
  return result;
}

}  // namespace

data::FileRecord newFileEntry() {
  data::FileRecord e;
  // The name is padded with blanks to eight characters before the dot, giving 12 characters, which
  // with the NUL fill the 13 bytes of the field.
  data::setFieldText(e.fileName, "NEW     .ZIP");
  data::setFieldText(e.description, "New Record");
  data::setFieldText(e.date, "01/01/70");
  data::setFieldText(e.upBy, "Random #1 @1");
  e.fileType = 0;
  e.downloads = 0;
  e.ownerSystem = 1;
  e.ownerUser = 1;
  e.mask = 0;
  e.dateSeconds = 65536;
  e.size = 1024;
  return e;
}

data::FileRecord newFileEntry(data::Board& board, std::size_t recordSize, std::int64_t now) {
  data::FileRecord e = newFileEntry();
  if (board.release() != data::BoardRelease::current) return e;
  const UploadDate date = uploadDateAt(now);
  data::setFieldText(e.date, date.text);
  e.dateSeconds = date.seconds;
  if (recordSize == data::kShortFileRecordSize) data::setActualDate(e, date.text);
  return e;
}

namespace {

// The entries a command may name: those kav read (the board's software may
// have changed the file since), or the header's count when that is more.
std::uint32_t namedEntries(data::OpenList& list) {
  return std::max<std::uint32_t>(list.entryCount(), static_cast<std::uint32_t>(list.entriesAsRead().size()));
}

}  // namespace

EditResult insertFileEntry(data::Board& board, ListSession& session, std::uint32_t p) {
  const std::uint32_t count = namedEntries(session.list);
  if (count > kMaxCountForAdding) return nothingDone(EditStatus::listFull, p);
  if (p > count) return nothingDone(EditStatus::noSuchEntry, p);
  EditResult result;
  result.currentEntry = p;
  // A copy: the rewrite reads the list again.
  const std::vector<data::FileRecord> before = session.list.entriesAsRead();
  ListEdit edit;
  // WWIV 5.x keeps its lists newest first: the new entry, dated now, is
  // the first, as the board puts an upload.
  const bool first = data::addsNewestFirst(board.release());
  edit.insertAfter = first ? 0 : p;
  edit.insertedDatesHeader = first;
  edit.inserted =
      newFileEntry(board, session.list.layout().recordSize, platform::secondsOfLocalTime(platform::clock().now()));
  result.rewrite = rewriteOpenList(session.list, edit);
  if (!result.rewrite.changedList()) {
    result.status = EditStatus::failed;
    if (result.rewrite.status == RewriteStatus::entryGone || result.rewrite.status == RewriteStatus::entryAmbiguous)
      followChangedList(session, before, result.currentEntry);
    return result;
  }
  session.tags.follow(result.rewrite.entryMap, 1);
  result.status = EditStatus::done;
  result.currentEntry = result.rewrite.insertedAt;
  return result;
}

EditResult removeFileEntry(data::Board& board, ListSession& session, std::uint32_t p, const RemovalOptions& options) {
  const std::uint32_t count = namedEntries(session.list);
  if (count == 0) return nothingDone(EditStatus::listEmpty, p);
  if (p < 1 || p > count) return nothingDone(EditStatus::noSuchEntry, p);
  return removeEntries(board, session, {p}, false, p, options, RemovalSummary{});
}

EditResult removeFileEntries(data::Board& board, ListSession& session, const std::vector<std::uint32_t>& entries,
                             std::uint32_t current, const RemovalOptions& options) {
  // Many lookups of names in one or two directories (platform/directory_listings.h).
  platform::ListingScope listings;
  const std::uint32_t count = namedEntries(session.list);
  if (count == 0) return nothingDone(EditStatus::listEmpty, current);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] < 1 || entries[i] > count || (i > 0 && entries[i] <= entries[i - 1]))
      return nothingDone(EditStatus::noSuchEntry, current);
  }
  // Entries the header counts but the file does not hold cannot be removed;
  // the summary tells how many there were.
  const auto inFile = static_cast<std::uint32_t>(session.list.entriesAsRead().size());
  std::vector<std::uint32_t> present;
  for (std::uint32_t e : entries) {
    if (e <= inFile) present.push_back(e);
  }
  RemovalSummary summary;
  summary.entriesNotInFile = static_cast<std::uint32_t>(entries.size() - present.size());
  if (present.empty()) return nothingDone(EditStatus::nothingSelected, current, std::move(summary));
  return removeEntries(board, session, std::move(present), entries.size() > 1, current, options, std::move(summary));
}

EditResult removeTaggedEntries(data::Board& board, ListSession& session, std::uint32_t current,
                               const RemovalOptions& options) {
  const std::uint32_t last = std::min<std::uint32_t>(namedEntries(session.list), TagTable::kLastTaggable);
  std::vector<std::uint32_t> tagged;
  for (std::uint32_t e = 1; e <= last; ++e) {
    if (session.tags.isTagged(e)) tagged.push_back(e);
  }
  if (tagged.empty())
    return nothingDone(namedEntries(session.list) == 0 ? EditStatus::listEmpty : EditStatus::nothingSelected, current);
  return removeFileEntries(board, session, tagged, current, options);
}

Text describe(const EditResult& result) {
  const RemovalSummary& s = result.summary;
  switch (result.status) {
    case EditStatus::listFull:
      return "The list holds " + std::to_string(data::kMaxEntries) + " entries or more; no more can be added.";
    case EditStatus::listEmpty:
      return "The list holds no entries.";
    case EditStatus::noSuchEntry:
      return "There is no such entry in the list.";
    case EditStatus::nothingSelected:
      return s.entriesNotInFile > 0 ? "The tagged entries are not in the list file." : "No entries are tagged.";
    case EditStatus::failed:
      return describe(result.rewrite);
    case EditStatus::unreachable:
      return s.firstProblem + ": nothing was deleted.";
    case EditStatus::done:
      break;
  }
  Text words = describe(result.rewrite);  // a failed reopen
  if (s.entriesLost > 0)
    words += (words.empty() ? "" : " ") + std::to_string(s.entriesLost) +
             (s.entriesLost == 1 ? " tagged entry was" : " tagged entries were") + " no longer in the list.";
  if (!s.firstProblem.empty()) words += (words.empty() ? "" : " ") + s.firstProblem;
  return words;
}

}  // namespace kav::board
