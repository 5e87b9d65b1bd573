#include "board/area_record_edit.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

#include "board/area_fields.h"
#include "data/area_list.h"
#include "data/board_kind.h"
#include "platform/dos_file.h"
#include "platform/file_watch.h"

namespace kav::board {
namespace {

struct Rename {
  Text from, to;
};

// The renames a new file name asks for, in their order, or a refusal.
struct RenamePlan {
  std::vector<Rename> steps;
  Text refusal;
};

// Whether the area's file is there to be renamed.  A file that only could
// not be seen must not stay behind under the old name: that is a refusal.
bool thereToRename(const Text& path, const Text& shownName, RenamePlan& plan) {
  IoFailure why;
  switch (platform::filePresence(path, &why)) {
    case platform::FilePresence::there:
      return true;
    case platform::FilePresence::unknown:
      plan.refusal =
          "Cannot tell whether " + shownName + " is there: " + Text(failureReason(why)) + "; nothing was saved.";
      return false;
    default:
      return false;
  }
}

RenamePlan planRenames(data::Board& board, const Text& oldName, const Text& newName) {
  RenamePlan plan;
  if (platform::upCase(oldName) == platform::upCase(newName)) return plan;
  // The old files are found in whatever case they have; the new names are
  // those the board's software opens.
  const auto [oldList, oldDesc] = areaFilesOf(board, oldName);
  const auto [newList, newDesc] = areaFilesOf(board, newName);
  // Without a list the .EXT keeps its name too.
  if (!thereToRename(oldList, oldName + ".DIR", plan)) return plan;
  plan.steps.push_back({oldList, newList});
  if (thereToRename(oldDesc, oldName + ".EXT", plan)) plan.steps.push_back({oldDesc, newDesc});
  if (!plan.refusal.empty()) {
    plan.steps.clear();
    return plan;
  }
  // Files of the new name would be overwritten, or (a lone .EXT) would be
  // taken over by this area without anybody knowing.
  for (const Text& path : {newList, newDesc}) {
    if (pathTaken(path)) {
      plan.refusal = path.substr(path.find_last_of("\\/:") + 1) + " already exists; nothing was saved.";
      plan.steps.clear();
      break;
    }
  }
  return plan;
}

// Puts back the renames done so far, last first; a file that keeps its new
// name is told after `problem`.
Text undoRenames(const std::vector<Rename>& done, const Text& problem) {
  Text told = problem;
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    // Why it failed is left out: the operator needs the file's name.
    if (!platform::renameFile(step->to, step->from)) {
      told += " " + step->to.substr(step->to.find_last_of('\\') + 1) + " keeps its new name.";
    }
  }
  return told;
}

// The path as typed, ended with `separator`: a path that already ends with
// either slash or with a drive's colon keeps its ending.
Text pathWithSeparator(const Text& typed, char separator) {
  Text path = trimmedAtBothEnds(typed);
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') path += separator;
  return path;
}

template <std::size_t N>
void setChangedText(data::TextField<N>& field, const Text& edited, const Text& start) {
  if (edited != start) data::setFieldText(field, edited);
}

}  // namespace

AreaFieldValues fieldValuesOf(const data::AreaRecord& area) {
  AreaFieldValues v;
  v.name = data::fieldText(area.name).substr(0, kNameFieldWidth);
  v.fileName = data::fieldText(area.fileName).substr(0, kFileNameFieldWidth);
  v.path = data::fieldText(area.path).substr(0, kPathFieldWidth);
  v.dsl = area.dsl;
  v.age = area.age;
  v.dar = Text(1, darShown(area.dar));
  v.maxFiles = area.maxFiles;
  v.mask = area.mask;
  v.type = area.type;
  if (area.accessText) {
    v.accessIsText = true;
    v.acs = area.accessText->acs.substr(0, kAcsFieldWidth);
    v.conferences = area.accessText->conferences.substr(0, kConferencesFieldWidth);
  }
  return v;
}

bool darFieldAccepts(const Text& typed, const Text& start) {
  return typed == start || darFromLetter(typed.empty() ? ' ' : typed[0]).has_value();
}

namespace {

// Whether the board's software changed a field the operator changed too,
// to another value: the one case the operator is asked about.
bool bothChanged(const AreaFieldValues& start, const AreaFieldValues& edited, const AreaFieldValues& board) {
  auto clash = [](const auto& s, const auto& e, const auto& b) { return e != s && b != s && b != e; };
  return clash(start.name, edited.name, board.name) || clash(start.fileName, edited.fileName, board.fileName) ||
         clash(start.path, edited.path, board.path) || clash(start.dsl, edited.dsl, board.dsl) ||
         clash(start.age, edited.age, board.age) || clash(start.dar, edited.dar, board.dar) ||
         clash(start.maxFiles, edited.maxFiles, board.maxFiles) || clash(start.mask, edited.mask, board.mask) ||
         clash(start.type, edited.type, board.type) || clash(start.acs, edited.acs, board.acs) ||
         clash(start.conferences, edited.conferences, board.conferences);
}

}  // namespace

AreaChange saveAreaEdits(data::Board& board, unsigned& index, data::AreaRecord& record, const AreaFieldValues& start,
                         const AreaFieldValues& edited) {
  AreaChange change;
  // The edits go into the area as it is in the area list now, found by its
  // record: the board's software may have added or dropped areas, or
  // changed fields the operator left alone, since the editor read it.
  std::vector<data::AreaRecord> now;
  if (const IoStatus read = board.readAreasNow(now); !read) {
    change.problem = "Area not saved: " + board.areaListName() + " " + Text(failureReason(read.failure())) + ".";
    return change;
  }
  const std::optional<unsigned> at = data::locateArea(now, index, record);
  const Text shownName = data::fieldText(record.name);
  if (!at) {
    board.reopenAreaList();
    change.problem = "Area not saved: " + shownName + " is no longer in the area list.";
    return change;
  }
  const data::AreaRecord& onDisk = now[*at];
  const AreaFieldValues boards = fieldValuesOf(onDisk);
  if (bothChanged(start, edited, boards) && !platform::askOverwrite(shownName)) {
    board.reopenAreaList();
    change.problem = "Area not saved: " + shownName + " changed on disk.";
    return change;
  }
  // What the operator changed goes over the board's record; the rest stays
  // as the board has it.
  data::AreaRecord updated = onDisk;

  setChangedText(updated.name, edited.name, start.name);

  std::vector<Rename> renamed;
  if (edited.fileName != start.fileName) {
    // The field checks it; a name it would refuse never reaches the disk.
    if (!checkDirFileName(edited.fileName).accepted) {
      change.problem = "Not a valid filename.";
      return change;
    }
    const Text newName = trimmedAtBothEnds(edited.fileName);
    const Text oldName = data::fieldText(onDisk.fileName);
    // WWIV 5.x opens the list by the name exactly as stored, where the file
    // system tells the cases apart; the rename below leaves a name in
    // another case alone, so such a change would part the area from its
    // files.
    if (newName != oldName && platform::upCase(newName) == platform::upCase(oldName) &&
        board.release() == data::BoardRelease::current) {
      change.problem = "Not saved: the board would not find " + oldName + ".dir as " + newName + ".";
      return change;
    }
    RenamePlan plan = planRenames(board, oldName, newName);
    if (!plan.refusal.empty()) {
      change.problem = plan.refusal;
      return change;
    }
    for (const Rename& step : plan.steps) {
      if (const IoStatus moved = platform::renameFile(step.from, step.to); !moved) {
        change.problem =
            undoRenames(renamed, "Cannot rename the area's files: " + Text(failureReason(moved.failure())) + ".");
        return change;
      }
      renamed.push_back(step);
    }
    data::setFieldText(updated.fileName, newName);
  }

  // A path is ended by its separator when the record is saved.  One the
  // operator left alone is kept whole (the field shows only its first 60
  // characters); WWIV 5.x reads it exactly as stored, so there it is not
  // touched at all, while the DOS-era board gets its backslash as on every
  // save.
  const bool current = board.release() == data::BoardRelease::current;
  if (edited.path != start.path)
    data::setFieldText(updated.path, pathWithSeparator(edited.path, current ? '/' : '\\'));
  else if (!current)
    data::setFieldText(updated.path, pathWithSeparator(data::fieldText(onDisk.path), '\\'));
  auto number = [](auto& field, std::uint32_t edited, std::uint32_t start, std::uint32_t most) {
    if (edited != start) field = static_cast<std::remove_reference_t<decltype(field)>>(std::min(edited, most));
  };
  number(updated.dsl, edited.dsl, start.dsl, 0xFF);
  number(updated.age, edited.age, start.age, 0xFF);
  if (edited.dar != start.dar) {
    if (auto bits = darFromLetter(edited.dar.empty() ? ' ' : edited.dar[0])) updated.dar = *bits;
  }
  number(updated.maxFiles, edited.maxFiles, start.maxFiles, 0xFFFF);
  number(updated.mask, edited.mask, start.mask, 0xFFFF);
  number(updated.type, edited.type, start.type, 0xFFFF);
  // The access text as typed, its blanks at the ends left out; one left
  // alone is kept whole.
  if (updated.accessText) {
    if (edited.acs != start.acs) updated.accessText->acs = trimmedAtBothEnds(edited.acs);
    if (edited.conferences != start.conferences)
      updated.accessText->conferences = trimmedAtBothEnds(edited.conferences);
  }

  IoFailure failure;
  if (!board.writeAreaNow(*at, updated, failure)) {
    const Text why = failure.code == dos::sharingViolation ? board.areaListName() + " changed while kav wrote it"
                                                           : Text(failureReason(failure));
    change.problem = undoRenames(renamed, "Area not saved: " + why + ".");
    return change;
  }
  index = *at;
  record = updated;
  change.done = true;
  if (!board.areaListOpen())
    change.problem = "Area saved, but " + board.areaListName() +
                     " cannot be opened again: " + Text(failureReason(board.areaListFailure())) + ".";
  else if (failure.code != dos::ok)
    change.problem = "Area saved, but: " + Text(failureReason(failure)) + ".";
  return change;
}

}  // namespace kav::board
