#include "frame/command_reference.h"

#include <string_view>
#include <vector>

#include "frame/clock_display.h"
#include "frame/colors.h"
#include "frame/command_help.h"
#include "frame/screen_frame.h"
#include "kit/window.h"
#include "platform/screen_console.h"

namespace kav::frame {

namespace {

constexpr kit::Attr kInside = color::referenceInside;
constexpr kit::Attr kFrame = color::referenceFrame;
constexpr kit::Attr kKey = color::referenceKey;
constexpr kit::Attr kLabel = color::referenceLabel;

// One level's section: its title's row and the row of its first line.
struct Section {
  int titleRow;
  std::string_view title;
  int firstLine;
};
constexpr Section kAreaSection{2, "Directory Level Commands", 4};
constexpr Section kFileSection{9, "File Level Commands", 11};

// The window column a key starts at.  The keys of each column end at 3, at
// 26 and at 49 (a longer key starts further left); a one-character key of
// the right column stands at 48, two columns before its label.
int keyColumn(ReferenceColumn column, std::string_view key) {
  const int length = static_cast<int>(key.size());
  switch (column) {
    case ReferenceColumn::left:
      return 4 - length;
    case ReferenceColumn::middle:
      return 27 - length;
    case ReferenceColumn::right:
      return length == 1 ? 48 : 50 - length;
    case ReferenceColumn::none:
      break;
  }
  return 0;
}

// Labels start two columns after their column's keys: at 5, 28 and 51.
int labelColumn(ReferenceColumn column) {
  switch (column) {
    case ReferenceColumn::left:
      return 5;
    case ReferenceColumn::middle:
      return 28;
    case ReferenceColumn::right:
      return 51;
    case ReferenceColumn::none:
      break;
  }
  return 0;
}

// A level's keys, each column filled from the section's first line down in
// the order of the level's table.
void writeSection(kit::Window& window, const Section& section, const std::vector<CommandLabel>& labels) {
  window.writeCentered(section.titleRow, section.title, kInside);
  int nextLine[3] = {section.firstLine, section.firstLine, section.firstLine};
  for (const CommandLabel& c : labels) {
    if (c.column == ReferenceColumn::none) continue;
    int& row = nextLine[static_cast<int>(c.column)];
    const Text key = referenceKeyName(c.key);
    window.write(row, keyColumn(c.column, key), key, kKey);
    window.write(row, labelColumn(c.column), c.label, kLabel);
    ++row;
  }
}

}  // namespace

// The window is 21 rows tall whatever the screen: 25 rows give 12 - 9 = 3 to 12 + 11 = 23. A
// screen of fewer than 21 rows cannot hold it.
kit::Rect commandReferenceRect(int rows) { return {5, rows / 2 - 9, 74, rows / 2 + 11}; }

void showCommandReference() {
  kit::Window window(
      commandReferenceRect(kit::screenRows()),
      {.framed = true, .header = "[ Available Commands ]", .inside = kInside, .frame = kFrame, .headerAttr = kFrame});
  window.display();
  const CommandHelp& help = commandHelp();
  writeSection(window, kAreaSection, help.areaLevel);
  writeSection(window, kFileSection, help.fileLevel);
  window.writeCentered(window.insideHeight() + 1, "[ Press a Key ]", kFrame);
  waitShowingClock();
  platform::readKey();
  window.erase();
}

}  // namespace kav::frame
