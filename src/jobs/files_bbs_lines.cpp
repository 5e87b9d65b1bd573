#include "jobs/files_bbs_lines.h"

#include <cstdio>
#include <string>

#include "jobs/report_words.h"

namespace kav::jobs {
namespace {

constexpr std::size_t kNameWidth = 12, kSizeWidth = 8, kDateWidth = 8;
// Where the description starts: name, a blank, size, two blanks, date, two
// blanks.
constexpr std::size_t kDescriptionColumn = kNameWidth + 1 + kSizeWidth + 2 + kDateWidth + 2;
static_assert(kDescriptionColumn == 33);

Text withoutTrailingBlanks(Text text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

Text dateWords(const std::optional<board::UploadDay>& day) {
  if (!day) return "00-00-00";
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", day->month, day->day, (day->year % 100 + 100) % 100);
  return text;
}

// `text` after `lead` on the first line and after `further` on every line
// it is carried to, each line within the width: broken at the last blank
// that keeps the part before it on the line, or at the edge when there is
// none.
void appendWrapped(std::vector<Text>& lines, Text lead, const Text& further, const Text& text) {
  Text rest = withoutTrailingBlanks(platform::withControlsShown(text));
  for (;;) {
    const std::size_t room = kFilesBbsWidth - lead.size();
    if (rest.size() <= room) {
      lines.push_back(withoutTrailingBlanks(lead + rest));
      return;
    }
    std::size_t cut = rest.rfind(' ', room);
    if (cut == Text::npos || cut == 0) cut = room;
    lines.push_back(withoutTrailingBlanks(lead + rest.substr(0, cut)));
    rest.erase(0, rest.find_first_not_of(' ', cut));
    if (rest.empty()) return;
    lead = further;
  }
}

}  // namespace

std::vector<Text> filesBbsLines(const FilesBbsEntry& entry, ContinuationMark mark) {
  const Text further =
      mark == ContinuationMark::pipe ? Text(kDescriptionColumn - 2, ' ') + "| " : Text(kDescriptionColumn, ' ');
  const Text lead = padded(platform::withControlsShown(entry.name), kNameWidth) + " " +
                    rightAligned(std::to_string(entry.size), kSizeWidth) + "  " +
                    padded(dateWords(entry.uploaded), kDateWidth) + "  ";
  std::vector<Text> lines;
  appendWrapped(lines, lead, further, entry.description);
  for (const Text& line : entry.longDescription) {
    if (withoutTrailingBlanks(line).empty() && mark == ContinuationMark::indent) continue;
    appendWrapped(lines, further, further, line);
  }
  return lines;
}

Text filesBbsHeading(const Text& title) {
  Text heading = "-- " + platform::withControlsShown(title) + " ";
  if (heading.size() < kFilesBbsWidth) heading.append(kFilesBbsWidth - heading.size(), '-');
  return heading.substr(0, kFilesBbsWidth);
}

}  // namespace kav::jobs
