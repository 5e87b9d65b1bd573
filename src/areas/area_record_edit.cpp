#include "areas/area_record_edit.h"

#include <algorithm>
#include <vector>

#include "areas/area_fields.h"
#include "data/area_list.h"
#include "platform/dos_file.h"

namespace kav::areas {
namespace {

// Characters up to the blank cut from both ends, as checkDirFileName does.
Text trimmedBlanks(const Text& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

struct Rename {
  Text from, to;
};

// The renames a new file name asks for, in their order, or a refusal.
struct RenamePlan {
  std::vector<Rename> steps;
  Text refusal;
};

RenamePlan planRenames(const Text& oldName, const Text& newName) {
  RenamePlan plan;
  if (upCase(oldName) == upCase(newName)) return plan;
  const Text oldList = areaFilePath(oldName, ".DIR");
  if (!platform::fileExists(oldList)) return plan;  // then the .EXT keeps its name too
  plan.steps.push_back({oldList, areaFilePath(newName, ".DIR")});
  const Text oldDesc = areaFilePath(oldName, ".EXT");
  if (platform::fileExists(oldDesc)) plan.steps.push_back({oldDesc, areaFilePath(newName, ".EXT")});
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

// Puts back the renames done so far, last first.
void undoRenames(const std::vector<Rename>& done) {
  const bool failurePending = ioPending();
  for (auto step = done.rbegin(); step != done.rend(); ++step) platform::renameFile(step->to, step->from, OnError::lenient);
  if (!failurePending) clearPendingIo();
}

Text pathWithBackslash(const Text& typed) {
  Text path = trimmedBlanks(typed);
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
  v.dar = Text(1, darLetter(area.dar).value_or(kSeveralDarLetters));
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
  data::AreaRecord updated = record;

  setChangedText(updated.name, edited.name, start.name);

  std::vector<Rename> renamed;
  if (edited.fileName != start.fileName) {
    const Text newName = trimmedBlanks(edited.fileName);
    RenamePlan plan = planRenames(data::fieldText(record.fileName), newName);
    if (!plan.refusal.empty()) {
      change.problem = plan.refusal;
      return change;
    }
    for (const Rename& step : plan.steps) {
      if (!platform::renameFile(step.from, step.to, OnError::lenient)) {
        change.problem = "Cannot rename the area's files: " + takeFailureWords() + ".";
        undoRenames(renamed);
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
    change.problem = "Cannot write the area record: " + takeFailureWords() + ".";
    undoRenames(renamed);
    return change;
  }
  record = updated;
  change.done = true;
  return change;
}

}  // namespace kav::areas
