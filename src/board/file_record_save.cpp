#include "board/file_record_save.h"

#include <algorithm>
#include <optional>
#include <string>

#include "board/allow_index.h"
#include "board/area_list_change.h"
#include "board/entry_files.h"
#include "board/list_rewrite.h"
#include "board/upload_date.h"
#include "data/board_kind.h"
#include "data/entry_identity.h"
#include "data/ext_desc.h"
#include "data/list_in_place.h"
#include "data/open_list.h"
#include "data/text_cut.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_watch.h"
#include "platform/io_errors.h"

namespace kav::board {

namespace {

using F = FileEditField;

Text withoutBlanks(std::string_view text) { return data::stripChar('A', ' ', text); }

// A number field's value: its digits (0 when it is empty); nothing when it
// holds anything else, which the entry screen lets through only untouched.
std::optional<std::uint32_t> fieldNumber(const Text& text) {
  const Text digits = withoutBlanks(text);
  std::uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c - '0'), 0xFFFFFFFFu);
  }
  return static_cast<std::uint32_t>(n);
}

// The operator's number when the field was changed, else the stored one.
template <typename T>
void setChangedNumber(T& stored, F field, const FileEditValues& start, const FileEditValues& edited) {
  if (edited[field] == start[field]) return;
  if (auto n = fieldNumber(edited[field])) stored = static_cast<T>(*n);
}

template <std::size_t N>
void setChangedText(data::TextField<N>& stored, F field, const FileEditValues& start, const FileEditValues& edited) {
  if (edited[field] != start[field]) data::setFieldText(stored, edited[field]);
}

// Another entry of the list (as it is on disk now) whose name has the key
// `key`.
bool listedElsewhere(const std::vector<data::FileRecord>& entries, std::uint32_t entry, const Text& key) {
  for (std::uint32_t i = 1; i <= entries.size(); ++i) {
    if (i != entry && data::nameKey(entries[i - 1].fileName) == key) return true;
  }
  return false;
}

// What became of renaming an entry's file and description.
struct RenameOutcome {
  Text problem;                    // empty: both have the new name (or had nothing to rename)
  bool fileMoved = false;          // the file has the new name, though its description could
                                   // not follow and the file could not get its old name back
  platform::IoStatus ending = {};  // the file could not be renamed: the run ends on it
};

// Gives the entry's file and its description the new name.  Unless
// fileMoved, nothing is renamed when there is a problem.
RenameOutcome renameEntry(data::Board& board, data::OpenList& list, const std::vector<data::FileRecord>& entries,
                          std::uint32_t entry, const data::FileRecord& record, const Text& newName) {
  const Text plainNew = withoutBlanks(newName);
  if (listedElsewhere(entries, entry, data::nameKey(newName))) {
    return {plainNew + " is already listed in this area; nothing was saved."};
  }
  const Text from = board::entryFilePath(board, list.area(), record);
  const Text to = platform::joinPlainName(board.areaDirectory(list.area()), data::diskName(board.release(), plainNew));
  bool renamedOnDisk = false;
  IoFailure why;
  switch (platform::filePresence(from, &why)) {
    case platform::FilePresence::there:
      if (board::pathTaken(to) && !platform::sameExistingFile(from, to))
        return {plainNew + " already exists; nothing was saved."};
      if (platform::IoStatus renamed = platform::renameFile(from, to); !renamed) {
        RenameOutcome unrenamed;
        unrenamed.ending = std::move(renamed);
        return unrenamed;
      }
      renamedOnDisk = true;
      break;
    case platform::FilePresence::unknown:
      // A file that only could not be seen must not keep the old name while
      // the list gives the new one.
      return {"Cannot tell whether " + withoutBlanks(data::fieldText(record.fileName)) +
              " is there: " + Text(failureReason(why)) + "; nothing was saved."};
    default:
      break;
  }
  const Text oldName = data::fieldText(record.fileName);
  IoFailure failure;
  if (data::renameExtDesc(board, list, entry, oldName, newName, &failure) != data::ExtDescResult::failed) {
    // The description has the new name; a step after that which failed
    // (making the rename durable) is told, and must not end the run before
    // the list follows.
    if (failure.code != dos::ok) return {"Renamed, but: " + Text(failureReason(failure)) + ".", true, {}};
    return {};
  }
  const Text words = Text(failureReason(failure));
  // The list must go on naming the file: it gets its old name back, or
  // else the list takes the new one (why the name could not go back is
  // not told: the words say what matters, that the two names differ).
  if (renamedOnDisk && !platform::renameFile(to, from)) {
    return {"File renamed, description not: " + words + ".", true, {}};
  }
  return {"Description not renamed: " + words + "; name kept.", false, {}};
}

}  // namespace

FileEditValues fileEditValuesOf(const data::FileRecord& r) {
  FileEditValues v;
  v[F::name] = withoutBlanks(data::fieldText(r.fileName).substr(0, kEntryNameFieldWidth));
  v[F::upBy] = data::fieldText(r.upBy).substr(0, kUpByFieldWidth);
  v[F::description] = data::fieldText(r.description).substr(0, kDescriptionFieldWidth);
  v[F::ownerSystem] = std::to_string(r.ownerSystem);
  v[F::ownerUser] = std::to_string(r.ownerUser);
  v[F::downloads] = std::to_string(r.downloads);
  v[F::mask] = std::to_string(r.mask);
  v[F::date] = data::fieldText(r.date).substr(0, 8);
  v[F::fileType] = std::to_string(r.fileType);
  v[F::size] = std::to_string(r.size).substr(0, kSizeFieldWidth);
  return v;
}

FileEditSave saveFileEdits(data::Board& board, data::OpenList& list, std::uint32_t entry, data::FileRecord& record,
                           const FileEditValues& start, const FileEditValues& edited, data::ExtEditStatus status) {
  // The edits go into the entry as it is on disk now, found by identity:
  // the board's software may have moved it, or changed fields the operator
  // left alone, since the editor read it.
  const std::vector<data::FileRecord>& shown = list.entriesAsRead();
  data::EntryRef ref =
      entry >= 1 && entry <= shown.size() ? data::refTo(shown, entry) : data::EntryRef{entry, record, false};
  ref.asRead = record;
  const Text shownName = withoutBlanks(data::fieldText(record.fileName));
  data::ListInPlace inPlace(list.path());
  IoFailure unread;
  if (!inPlace.read(unread)) return {false, "Entry not saved: " + failureWords(unread) + "."};
  const data::Location at = data::locateEntry(inPlace.entries(), ref);
  if (at.found != data::Found::here) {
    data::InPlaceResult lost;
    lost.status = at.found == data::Found::gone ? data::InPlaceStatus::gone : data::InPlaceStatus::ambiguous;
    return {false, "Entry not saved: " + data::describe(lost, shownName)};
  }

  data::FileRecord updated = record;
  const Text newName = data::paddedFileName(withoutBlanks(edited[F::name])).substr(0, kEntryNameFieldWidth);
  data::setFieldText(updated.fileName, newName);
  setChangedText(updated.upBy, F::upBy, start, edited);
  setChangedText(updated.description, F::description, start, edited);
  setChangedText(updated.date, F::date, start, edited);
  updated.dateSeconds = dateSecondsBeside(data::fieldText(updated.date), record.dateSeconds);
  setChangedNumber(updated.ownerSystem, F::ownerSystem, start, edited);
  setChangedNumber(updated.ownerUser, F::ownerUser, start, edited);
  setChangedNumber(updated.downloads, F::downloads, start, edited);
  setChangedNumber(updated.mask, F::mask, start, edited);
  setChangedNumber(updated.fileType, F::fileType, start, edited);
  setChangedNumber(updated.size, F::size, start, edited);
  // The board's own mark; another bit kav did not set stays as it is.
  const std::uint16_t described = board.kind().descriptionFlag;
  if (status == data::ExtEditStatus::written) updated.mask |= described;
  if (status == data::ExtEditStatus::removed) updated.mask &= static_cast<std::uint16_t>(~described);

  // Fields both sides changed: the operator decides, and a no saves nothing.
  const data::MergedEntry merged = data::mergeEntryChange(record, updated, inPlace.entries()[at.number - 1]);
  if (merged.conflict && !platform::askOverwrite(shownName))
    return {false, "Entry not saved: " + shownName + " was changed on disk; kav kept that version."};

  RenameOutcome renamed;
  if (data::nameKey(data::fieldText(record.fileName)) != data::nameKey(newName)) {
    renamed = renameEntry(board, list, inPlace.entries(), at.number, record, newName);
    if (!renamed.ending) return {false, {}, renamed.ending};
    if (!renamed.problem.empty() && !renamed.fileMoved) return {false, renamed.problem, {}};
  }

  // The operator's answer stands: the edited fields go over the board's.
  const data::InPlaceResult written = inPlace.change(ref, [&](data::FileRecord& now) {
    now = data::mergeEntryChange(record, updated, now).record;
    return true;
  });
  const bool renamedAlready = data::nameKey(data::fieldText(record.fileName)) != data::nameKey(newName);
  // The files have the new name: a list that cannot take it ends the run,
  // as any failed write of the record does (the check afterwards accepts a
  // record with the old name beside files renamed).
  if (written.status == data::InPlaceStatus::failed && renamedAlready) return {false, {}, written.failure};
  if (written.status != data::InPlaceStatus::written && written.status != data::InPlaceStatus::unchanged)
    return {false, "Entry not saved: " + data::describe(written, shownName)};
  list.noteOwnEntryWrite(entry, written.record);
  Text problem = renamed.problem;
  if (renamedAlready) {
    // The board refuses an upload by its index of names: the new name is
    // the board's now, the old one free again.
    AllowChange change{.added = {written.record}};
    if (!withoutBlanks(data::fieldText(record.fileName)).empty()) change.removed.push_back(record);
    if (const platform::IoStatus kept = updateAllowIndex(board, change); !kept)
      problem += Text(problem.empty() ? "" : " ") + kAllowIndexName +
                 " still has the old name: " + Text(platform::failureWords(kept.failure())) + ".";
  }
  record = written.record;
  return {true, problem};
}

}  // namespace kav::board
