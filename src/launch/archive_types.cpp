/*
 * Finds the archive type for a file name and turns that type's command template into the two texts
 * a launch takes. The type number found by findArchiveType() goes to expandTemplate(), whose
 * result splitCommand() divides at the first blank. Nothing here keeps state; the settings are
 * only read.
 */
#include "launch/archive_types.h"

#include <string_view>

namespace kav::launch {
namespace {

const settings::ArchiveType* typeNumbered(unsigned type, const settings::Settings& settings) {
  // Types count from 1 and the array from 0, so 0 must be refused before the subtraction below.
  if (type < 1 || type > settings::kArchiveTypeCount) return nullptr;
  return &settings.archiveTypes[type - 1];
}

// Puts `value` in place of every `placeholder` of `text`, going on after
// each inserted value; keeps the text within kMaxCommandText.
void replaceEach(Text& text, std::string_view placeholder, const Text& value) {
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(placeholder, from);
    if (at == Text::npos) return;
    text.replace(at, placeholder.size(), value);
    if (text.size() > kMaxCommandText) text.resize(kMaxCommandText);
    // After a cut this can lie past the end of the text; find() then returns npos and the loop
    // ends.
    from = at + value.size();
  }
}

}  // namespace

ArchiveMatch findArchiveType(const Text& fileName, const settings::Settings& settings) {
  ArchiveMatch match;
  const std::size_t dot = fileName.find('.');
  if (dot == Text::npos) return match;
  const Text extension = platform::upCase(std::string_view(fileName).substr(dot + 1));
  for (unsigned i = 1; i <= settings::kArchiveTypeCount; ++i) {
    const Text& entry = settings.archiveTypes[i - 1].extension;
    // The loop does not stop at a match, so a later entry with the same extension replaces an
    // earlier one.
    if (!entry.empty() && entry == extension) match = {true, i};
  }
  return match;
}

Text expandTemplate(const Text& commandTemplate, const Text& archivePath, unsigned type,
                    const settings::Settings& settings) {
  const settings::ArchiveType* archiveType = typeNumbered(type, settings);
  const Text none;
  Text text = commandTemplate.substr(0, kMaxCommandText);
  // The path goes in first, so a "%1" or "%2" within it would be expanded by the next two calls;
  // isCommandLineSafe() lets a caller refuse such a path beforehand.
  replaceEach(text, "%3", archivePath);
  replaceEach(text, "%1", archiveType ? archiveType->packerPath : none);
  replaceEach(text, "%2", archiveType ? archiveType->unpackerPath : none);
  return text;
}

bool isCommandLineSafe(const Text& name) {
  if (name.find('"') != Text::npos) return false;
  for (const char* placeholder : {"%1", "%2", "%3"})
    if (name.find(placeholder) != Text::npos) return false;
  return true;
}

SplitCommand splitCommand(const Text& command) {
  const std::size_t blank = command.find(' ');
  if (blank == Text::npos) return {Text(), command};
  return {command.substr(0, blank + 1), command.substr(blank + 1)};
}

}  // namespace kav::launch
