#include "areas/area_record_edit.h"

#include <algorithm>
#include <vector>

#include "areas/area_fields.h"
#include "data/area_list.h"
#include "platform/dos_file.h"
#include "platform/file_watch.h"

namespace kav::areas {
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
    case platform::FilePresence::there: return true;
    case platform::FilePresence::unknown:
      plan.refusal = "Cannot tell whether " + shownName + " is there: " + Text(failureReason(why)) +
                     "; file name not changed.";
      return false;
    default: return false;
  }
}

RenamePlan planRenames(const Text& oldName, const Text& newName) {
  RenamePlan plan;
  if (upCase(oldName) == upCase(newName)) return plan;
  const Text oldList = areaFilePath(oldName, ".DIR");
  // Without a list the .EXT keeps its name too.
  if (!thereToRename(oldList, oldName + ".DIR", plan)) return plan;
  plan.steps.push_back({oldList, areaFilePath(newName, ".DIR")});
  const Text oldDesc = areaFilePath(oldName, ".EXT");
  if (thereToRename(oldDesc, oldName + ".EXT", plan)) plan.steps.push_back({oldDesc, areaFilePath(newName, ".EXT")});
  if (!plan.refusal.empty()) {
    plan.steps.clear();
    return plan;
  }
  // Files of the new name would be overwritten, or (a lone .EXT) would be
  // taken over by this area without anybody knowing.
  for (const char* extension : {".DIR", ".EXT"}) {
    if (pathTaken(areaFilePath(newName, extension))) {
      plan.refusal = newName + extension + " already exists; file name not changed.";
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
    if (!platform::renameFile(step->to, step->from, OnError::lenient)) {
      clearPendingIo();
      told += " " + step->to.substr(step->to.find_last_of('\\') + 1) + " keeps its new name.";
    }
  }
  return told;
}

Text pathWithBackslash(const Text& typed) {
  Text path = trimmedAtBothEnds(typed);
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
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
  return v;
}

bool darFieldAccepts(const Text& typed, const Text& start) {
  return typed == start || darFromLetter(typed.empty() ? ' ' : typed[0]).has_value();
}

AreaChange saveAreaEdits(unsigned index, data::AreaRecord& record, const AreaFieldValues& start,
                         const AreaFieldValues& edited) {
  AreaChange change;
  // The record goes over the one the editor read: when another program
  // changed DIRS.DAT since, the operator is asked first.  Either way the
  // list is then read as it is on disk.
  IoFailure refusal;
  const bool mayWrite = platform::confirmOverwrite(data::areaListPath(), refusal);
  data::reopenAreaList();
  if (!mayWrite) {
    change.problem = "Area not saved: " + Text(data::kAreaListName) + " " + Text(failureReason(refusal)) + ".";
    return change;
  }
  data::AreaRecord updated = record;

  setChangedText(updated.name, edited.name, start.name);

  std::vector<Rename> renamed;
  if (edited.fileName != start.fileName) {
    // The field checks it; a name it would refuse never reaches the disk.
    if (!checkDirFileName(edited.fileName).accepted) {
      change.problem = "Not a valid filename.";
      return change;
    }
    const Text newName = trimmedAtBothEnds(edited.fileName);
    RenamePlan plan = planRenames(data::fieldText(record.fileName), newName);
    if (!plan.refusal.empty()) {
      change.problem = plan.refusal;
      return change;
    }
    for (const Rename& step : plan.steps) {
      if (!platform::renameFile(step.from, step.to, OnError::lenient)) {
        change.problem = undoRenames(renamed, "Cannot rename the area's files: " + takeFailureWords() + ".");
        return change;
      }
      renamed.push_back(step);
    }
    data::setFieldText(updated.fileName, newName);
  }

  data::setFieldText(updated.path, pathWithBackslash(edited.path));
  updated.dsl = static_cast<std::uint8_t>(std::min<std::uint32_t>(edited.dsl, 0xFF));
  updated.age = static_cast<std::uint8_t>(std::min<std::uint32_t>(edited.age, 0xFF));
  if (edited.dar != start.dar) {
    if (auto bits = darFromLetter(edited.dar.empty() ? ' ' : edited.dar[0])) updated.dar = *bits;
  }
  updated.maxFiles = static_cast<std::uint16_t>(std::min<std::uint32_t>(edited.maxFiles, 0xFFFF));
  updated.mask = static_cast<std::uint16_t>(std::min<std::uint32_t>(edited.mask, 0xFFFF));
  updated.type = static_cast<std::uint16_t>(std::min<std::uint32_t>(edited.type, 0xFFFF));

  if (!data::writeArea(index, updated, OnError::lenient)) {
    change.problem = undoRenames(renamed, "Cannot write the area record: " + takeFailureWords() + ".");
    return change;
  }
  record = updated;
  change.done = true;
  return change;
}

}  // namespace kav::areas
