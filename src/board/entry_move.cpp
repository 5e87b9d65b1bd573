#include "board/entry_move.h"

#include <algorithm>

#include "board/entry_edit.h"
#include "board/list_append.h"
#include "board/list_follow.h"
#include "board/list_rewrite.h"
#include "data/area_list.h"
#include "data/area_number.h"
#include "data/board_kind.h"
#include "data/entry_identity.h"
#include "data/ext_desc.h"
#include "platform/directory_listings.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_watch.h"

namespace kav::board {
namespace {

using data::FileRecord;

bool copyFailed(CopyResult result) { return result != CopyResult::copied && result != CopyResult::sameFile; }

bool keptOthersVersion(const IoFailure& failure) { return failure.code == dos::sharingViolation; }

// The entries move as they are on disk now: when the board's software
// changed the source list since kav read it, the list is read again and
// each entry is looked for there by identity (data/entry_identity.h); the
// tags and the highlight follow their entries.  An entry that is gone, or
// can no longer be told apart, does not move.
void followSourceList(std::vector<EntryMove>& entries, ListSession& source, std::uint32_t& current,
                      platform::IoStatus& ending) {
  // A copy: reading the list again replaces the entries it holds.
  const std::vector<FileRecord> before = source.list.entriesAsRead();
  std::vector<std::uint32_t> numbers;
  for (const EntryMove& m : entries)
    if (m.entry >= 1 && m.entry <= before.size()) numbers.push_back(m.entry);
  const std::vector<data::EntryRef> refs = data::refsTo(before, numbers);
  // A list that cannot be opened again ends the run, as at the file level's
  // start: it would make every entry look gone, without a word.
  if (!source.list.reopen()) {
    ending = source.list.openStatus();
    return;
  }
  followChangedList(source, before, current);
  std::size_t next = 0;
  for (EntryMove& m : entries) {
    if (m.entry < 1 || m.entry > before.size()) continue;
    const data::Location at = data::locateEntry(source.list.entriesAsRead(), refs[next++]);
    if (at.found == data::Found::here)
      m.entry = at.number;
    else
      m.outcome = MoveOutcome::sourceChanged;
  }
  std::sort(entries.begin(), entries.end(), [](const EntryMove& a, const EntryMove& b) { return a.entry < b.entry; });
}

// An entry on its way: where it stands in the summary, its record and
// where its file is.
struct Moving {
  EntryMove* move;
  FileRecord record;
  Text sourcePath;
  bool overwrote = false;  // the copy took the place of another file of that name
  bool copied() const { return move->fileFound && move->copy == CopyResult::copied; }
};

enum class CopyStep { takesPart, staysHere, stop };

// Whether the copy may go where it is to go: another file of that name in
// the destination directory is written over only when the operator says
// so.  The same file by another road is left to the copy (result 1).
CopyStep mayCopyOver(EntryMove& move, const Text& sourcePath, const OverwriteQuestion& overwrite, bool& overwrites) {
  overwrites = false;
  switch (platform::filePresence(move.destinationPath)) {
    case platform::FilePresence::missing:
      return CopyStep::takesPart;
    case platform::FilePresence::there:
      if (platform::upCase(sourcePath) == platform::upCase(move.destinationPath) ||
          platform::sameExistingFile(sourcePath, move.destinationPath))
        return CopyStep::takesPart;
      break;
    default:  // something else of that name, or cannot tell: the copy cannot go there safely
      move.copy = CopyResult::destinationNotCreated;
      move.outcome = MoveOutcome::copyFailed;
      return CopyStep::staysHere;
  }
  switch (overwrite ? overwrite(move.fileName) : OverwriteAnswer::no) {
    case OverwriteAnswer::yes:
      overwrites = true;
      return CopyStep::takesPart;
    case OverwriteAnswer::no:
      move.outcome = MoveOutcome::notOverwritten;
      return CopyStep::staysHere;
    case OverwriteAnswer::stop:
      break;
  }
  move.outcome = MoveOutcome::notReached;
  return CopyStep::stop;
}

// Step 1 for one entry: copies its file, if it has one, to the name the
// board looks it up by (`release`).  staysHere when the entry does not take
// part in the rest of the move.
CopyStep copyEntryFile(EntryMove& move, const Text& sourceDirectory, const Text& destinationDirectory,
                       data::BoardRelease release, Moving& moving, const OverwriteQuestion& overwrite,
                       platform::IoStatus& ending) {
  const Text sourcePath = platform::joinPlainName(sourceDirectory, move.fileName);
  move.destinationPath = platform::joinPlainName(destinationDirectory, data::diskName(release, move.fileName));
  // A file that only could not be seen must not be left behind, unlisted,
  // while its record moves: the entry stays, as after a failed copy.
  const platform::FilePresence presence = platform::filePresence(sourcePath);
  if (presence == platform::FilePresence::unknown) {
    move.fileFound = true;
    move.copy = CopyResult::sourceNotOpened;
    move.outcome = MoveOutcome::copyFailed;
    return CopyStep::staysHere;
  }
  move.fileFound = presence == platform::FilePresence::there;
  if (move.fileFound) {
    if (const CopyStep step = mayCopyOver(move, sourcePath, overwrite, moving.overwrote); step != CopyStep::takesPart)
      return step;
    IoFailure unread;
    move.copy = copyFile(sourcePath, move.destinationPath, &unread);
    if (move.copy == CopyResult::readFailed) {
      ending = unread;
      return CopyStep::stop;
    }
    if (copyFailed(move.copy)) {
      move.outcome = MoveOutcome::copyFailed;
      return CopyStep::staysHere;
    }
  }
  moving.move = &move;
  moving.sourcePath = sourcePath;
  return CopyStep::takesPart;
}

// The summary before anything is done: the entries asked for, ascending
// and each once, and the highlight where it is.
MoveSummary startSummary(const std::vector<std::uint32_t>& requested, std::uint32_t current) {
  MoveSummary summary;
  summary.currentEntry = current;
  std::vector<std::uint32_t> wanted(requested);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  for (std::uint32_t entry : wanted) {
    summary.entries.emplace_back();
    summary.entries.back().entry = entry;
  }
  return summary;
}

// The destination must be another area of the list; when it is not, every
// entry is told why it stays, and true is returned.
bool refuseDestination(data::Board& board, MoveSummary& summary, data::AreaNumber sourceArea,
                       data::AreaNumber destinationArea) {
  const unsigned areas = board.areaCount();
  const unsigned destination = destinationArea.number();
  const MoveOutcome refusal = destinationArea == sourceArea            ? MoveOutcome::sameArea
                              : destination < 1 || destination > areas ? MoveOutcome::noSuchArea
                                                                       : MoveOutcome::moved;
  if (refusal == MoveOutcome::moved) return false;
  for (EntryMove& m : summary.entries)
    m.outcome = m.entry >= 1 && m.entry <= summary.sourceEntries ? refusal : MoveOutcome::noSuchEntry;
  return true;
}

// The source list as it is on disk now (followSourceList), and the entries
// the header counts, as far as the file holds them.
void readSourceAfresh(MoveSummary& summary, ListSession& source) {
  if (source.list.changedOnDisk()) followSourceList(summary.entries, source, summary.currentEntry, summary.ending);
  summary.sourceEntries = reachableEntries(source.list);
}

struct MoveDirectories {
  Text source;
  Text destination;
};

// A directory out of reach would make every file look missing: the
// records would move and the files stay behind, unlisted.  True when one
// is, with every entry told so.
bool refuseUnreachable(MoveSummary& summary, const MoveDirectories& directories) {
  for (const Text& directory : {directories.source, directories.destination}) {
    const std::string unmapped = platform::unmappedDriveOf(directory);
    if (unmapped.empty()) continue;
    summary.unreachable = platform::utf8ToCp437(unmapped);
    for (EntryMove& m : summary.entries)
      m.outcome =
          m.entry >= 1 && m.entry <= summary.sourceEntries ? MoveOutcome::unreachable : MoveOutcome::noSuchEntry;
    return true;
  }
  return false;
}

// Nothing moves when the source's or the destination's record size cannot
// be told; true then, with the words that say why.
bool refuseReadOnly(MoveSummary& summary, const data::OpenList& source, const Text& destinationList,
                    const ListShape& destination) {
  if (source.layout().writable && destination.layout.writable) return false;
  summary.readOnlyWords = !source.layout().writable ? data::readOnlyWords(source.path(), source.layout().why)
                                                    : data::readOnlyWords(destinationList, destination.layout.why);
  for (EntryMove& m : summary.entries) m.outcome = MoveOutcome::listReadOnly;
  return true;
}

// Step 1: each file is copied into the destination directory; the source
// file stays.  Gives the entries that take part in the rest of the move,
// as many as the destination list has room for.
std::vector<Moving> copyFiles(data::OpenList& source, MoveSummary& summary, const MoveDirectories& directories,
                              data::BoardRelease release, std::uint16_t room, const MoveProgress& progress,
                              const OverwriteQuestion& overwrite) {
  const std::uint32_t count = summary.sourceEntries;
  std::vector<Moving> moving;
  for (std::size_t i = 0; i < summary.entries.size(); ++i) {
    EntryMove& m = summary.entries[i];
    if (m.outcome == MoveOutcome::sourceChanged) continue;
    if (m.entry < 1 || m.entry > count) {
      m.outcome = MoveOutcome::noSuchEntry;
      continue;
    }
    FileRecord record;
    if (!source.shownEntry(m.entry, record)) {
      summary.ending = source.file().lastFailure();
      break;
    }
    m.fileName = data::nameKey(record.fileName);
    if (progress && !progress(i, summary.entries.size(), m.fileName)) {
      summary.interrupted = true;
      break;
    }
    if (moving.size() >= room) {
      m.outcome = MoveOutcome::destinationFull;
      continue;
    }
    Moving next;
    const CopyStep step =
        copyEntryFile(m, directories.source, directories.destination, release, next, overwrite, summary.ending);
    if (!summary.ending) break;
    if (step == CopyStep::stop) {
      summary.interrupted = true;
      break;
    }
    if (step == CopyStep::staysHere) continue;
    next.record = record;
    moving.push_back(std::move(next));
  }
  return moving;
}

// Step 2: the records join the destination list, in one rewrite.  False
// when they could not; the copies are taken back then.
bool appendToDestination(data::Board& board, const data::OpenList& source, const std::vector<Moving>& moving,
                         const Text& destinationList, platform::IoStatus& ending) {
  std::vector<FileRecord> records;
  records.reserve(moving.size());
  for (const Moving& m : moving) records.push_back(m.record);
  IoFailure failure;
  // The records are as the source list holds them.
  if (addListEntries(board, destinationList, records, source.layout().recordSize, failure)) return true;
  // A copy that went over another file stays: erasing it would leave
  // neither that file nor the copy there.  A copy that cannot be erased
  // stays unlisted, one of the states a crash may leave.
  for (const Moving& m : moving)
    if (m.copied() && !m.overwrote) static_cast<void>(platform::eraseFile(m.move->destinationPath));
  if (!keptOthersVersion(failure)) {
    ending = failure;
    return false;
  }
  for (const Moving& m : moving) m.move->outcome = MoveOutcome::destinationChanged;
  return false;
}

// Step 3: the descriptions, found through the source list as it stands,
// in one rewrite of each description file.  An entry whose description
// stays here stays listed here as well, and leaves `moving`.
void moveDescriptions(data::Board& board, std::vector<Moving>& moving, data::OpenList& source,
                      data::AreaNumber destinationArea, platform::IoStatus& ending) {
  std::vector<std::uint32_t> entries;
  entries.reserve(moving.size());
  for (const Moving& m : moving) entries.push_back(m.move->entry);
  IoFailure failure;
  const std::vector<data::ExtDescResult> descriptions =
      data::moveExtDescs(board, source, entries, destinationArea, &failure);
  const bool anyFailed = std::count(descriptions.begin(), descriptions.end(), data::ExtDescResult::failed) > 0;
  const bool caught = failure.code != dos::ok;
  const bool othersVersionKept = anyFailed && caught && keptOthersVersion(failure);
  std::vector<Moving> described;
  for (std::size_t i = 0; i < moving.size(); ++i) {
    const Moving& m = moving[i];
    switch (descriptions[i]) {
      case data::ExtDescResult::failed:
        if (othersVersionKept) {
          m.move->outcome = MoveOutcome::listedInBoth;
          continue;
        }
        // The entry stays listed in both areas, its description where it was.
        ending = caught ? failure : IoFailure{dos::diskWriteError, "move", board.extDescPath(destinationArea), ""};
        return;
      case data::ExtDescResult::sourceKept:
        m.move->descriptionLeftInSource = true;
        break;
      default:
        break;
    }
    described.push_back(m);
  }
  moving.swap(described);
}

// Step 4: the entries leave the source list, in one quiet removal.  False
// when the list could not be rewritten: the entries stay listed in both.
bool removeFromSource(data::Board& board, MoveSummary& summary, const std::vector<Moving>& moving,
                      ListSession& source) {
  std::vector<std::uint32_t> numbers;
  numbers.reserve(moving.size());
  for (const Moving& m : moving) numbers.push_back(m.move->entry);
  const EditResult removal = removeFileEntries(board, source, numbers, summary.currentEntry, RemovalOptions{});
  if (!numbers.empty() && !removal.rewrite.changedList()) {
    // The board's software took an entry away meanwhile: told as listed
    // in both, with the source's file kept.
    const bool entryLost = removal.rewrite.status == RewriteStatus::entryGone ||
                           removal.rewrite.status == RewriteStatus::entryAmbiguous ||
                           removal.rewrite.status == RewriteStatus::allLost;
    if (!entryLost && !keptOthersVersion(removal.rewrite.failure)) {
      summary.ending = removal.rewrite.failure.code != dos::ok
                           ? removal.rewrite.failure
                           : IoFailure{dos::diskWriteError, "rewrite", source.list.path(), ""};
      return false;
    }
    for (const Moving& m : moving) m.move->outcome = MoveOutcome::listedInBoth;
    summary.sourceEntries = reachableEntries(source.list);
    return false;
  }
  summary.currentEntry = removal.currentEntry;
  return true;
}

// Step 5: the source files that now have their copy are erased.
void eraseSourceFiles(const std::vector<Moving>& moving) {
  for (const Moving& m : moving) {
    m.move->outcome = MoveOutcome::moved;
    // One that cannot be erased stays, told as a file left in the source.
    if (m.copied()) m.move->sourceErased = platform::eraseFile(m.sourcePath).ok();
  }
}

// The summary's counts once the entries moved.
void countMoved(MoveSummary& summary, data::OpenList& source, const std::vector<Moving>& moving) {
  summary.moved = static_cast<std::uint32_t>(moving.size());
  summary.sourceEntries = reachableEntries(source);
}

}  // namespace

Text EntryMove::errorMessage() const {
  if (!fileFound || copy == CopyResult::copied || outcome == MoveOutcome::notReached) return {};
  return "Error Copying to " + destinationPath + "!";
}

Text moveDirectory(data::Board& board, data::AreaNumber which) {
  data::AreaRecord area;
  // The destination was counted among the areas just before: a record of
  // it that cannot be read is one the open DIRS.DAT lost meanwhile, and its
  // directory is taken as blank, as it was when the failure stayed pending.
  (void)board.readArea(which.index(), area);
  Text directory = data::fieldText(area.path);
  if (!directory.empty() && directory.back() != '\\' && directory.back() != ':') directory += '\\';
  return directory;
}

MoveSummary moveEntries(data::Board& board, ListSession& source, const std::vector<std::uint32_t>& requested,
                        data::AreaNumber destinationArea, std::uint32_t current, const MoveProgress& progress,
                        const OverwriteQuestion& overwrite) {
  const data::AreaNumber sourceArea = source.list.area();
  // Many lookups of names in one or two directories (platform/directory_listings.h).
  platform::ListingScope listings;
  MoveSummary summary = startSummary(requested, current);
  summary.sourceEntries = reachableEntries(source.list);
  if (refuseDestination(board, summary, sourceArea, destinationArea)) return summary;
  readSourceAfresh(summary, source);
  if (!summary.ending) return summary;

  const MoveDirectories directories{moveDirectory(board, sourceArea), moveDirectory(board, destinationArea)};
  if (refuseUnreachable(summary, directories)) return summary;
  const Text destinationList = board.fileListPath(destinationArea);
  const ListShape destination = inspectList(destinationList);
  // A destination list that is there but cannot be read ends the run.
  if (!destination.read) {
    summary.ending = destination.read;
    return summary;
  }
  if (refuseReadOnly(summary, source.list, destinationList, destination)) return summary;

  std::vector<Moving> moving =
      copyFiles(source.list, summary, directories, board.release(), destination.room(), progress, overwrite);
  if (!summary.ending || moving.empty()) return summary;
  if (!appendToDestination(board, source.list, moving, destinationList, summary.ending)) return summary;
  moveDescriptions(board, moving, source.list, destinationArea, summary.ending);
  if (!summary.ending) return summary;
  if (!removeFromSource(board, summary, moving, source)) return summary;
  eraseSourceFiles(moving);
  countMoved(summary, source.list, moving);
  return summary;
}

MoveSummary moveEntry(data::Board& board, ListSession& source, std::uint32_t entry, data::AreaNumber destinationArea,
                      const OverwriteQuestion& overwrite) {
  return moveEntries(board, source, {entry}, destinationArea, entry, {}, overwrite);
}

MoveSummary moveTaggedEntries(data::Board& board, ListSession& source, data::AreaNumber destinationArea,
                              std::uint32_t current, const MoveProgress& progress, const OverwriteQuestion& overwrite) {
  std::vector<std::uint32_t> tagged;
  const std::uint32_t count = std::min<std::uint32_t>(reachableEntries(source.list), TagTable::kLastTaggable);
  for (std::uint32_t entry = 1; entry <= count; ++entry)
    if (source.tags.isTagged(entry)) tagged.push_back(entry);
  return moveEntries(board, source, tagged, destinationArea, current, progress, overwrite);
}

}  // namespace kav::board
