#include "frame/command_reference.h"

#include <string_view>

#include "frame/clock_display.h"
#include "frame/colors.h"
#include "kit/window.h"
#include "platform/screen_console.h"

namespace kav::frame {

namespace {

constexpr kit::Attr kInside = color::referenceInside;
constexpr kit::Attr kFrame = color::referenceFrame;
constexpr kit::Attr kKey = color::referenceKey;
constexpr kit::Attr kLabel = color::referenceLabel;

// One key of the reference at its window-relative place.
struct Reference {
  int row;
  int keyCol;
  std::string_view key;
  int labelCol;
  std::string_view label;
};

// The three columns of each section: keys at 3, at 26 and ending at 49
// (a longer key starts further left), labels two columns after the group's
// keys, at 5, 28 and 51.
constexpr Reference kReferences[] = {
    // Directory level.
    {4, 3, "A", 5, "Add File Area"},
    {4, 26, "O", 28, "Sort All Areas"},
    {4, 48, "[", 51, "Search Down"},
    {5, 3, "D", 5, "Del File Area"},
    {5, 26, "S", 28, "SearchSpec"},
    {5, 48, "]", 51, "Search Up"},
    {6, 3, "E", 5, "Edit Record"},
    {6, 26, "Z", 28, "Update Sizes"},
    {6, 47, "ESC", 51, "Quit KAV"},
    {7, 3, "F", 5, "File Level"},
    {7, 46, "AltS", 51, "Shell To Dos"},
    // File level.
    {11, 3, "A", 5, "Add File Record"},
    {11, 26, "T", 28, "Tag File"},
    {11, 46, "AltC", 51, "UnComment Tagged"},
    {12, 3, "C", 5, "UnComment Archive"},
    {12, 26, "U", 28, "UnTag File"},
    {12, 46, "AltD", 51, "Delete Tagged"},
    {13, 3, "D", 5, "Delete File"},
    {13, 26, "V", 28, "VirusScan File"},
    {13, 46, "AltM", 51, "Move Tagged"},
    {14, 3, "E", 5, "Edit File Record"},
    {14, 26, "X", 28, "Edit Ext. Desc."},
    {14, 46, "AltS", 51, "Shell To Dos"},
    {15, 3, "M", 5, "Move File"},
    {15, 26, "Z", 28, "Update FileSize"},
    {15, 46, "AltT", 51, "Tag All Files"},
    {16, 3, "O", 5, "Sort Area"},
    {16, 26, "[", 28, "Search Down"},
    {16, 46, "AltU", 51, "UnTag All Files"},
    {17, 3, "P", 5, "Peek Into Archive"},
    {17, 26, "]", 28, "Search Up"},
    {17, 46, "AltV", 51, "VirusScan Tagged"},
    {18, 3, "S", 5, "SearchSpec"},
    {18, 24, "ESC", 28, "Dir Level"},
    {18, 46, "AltZ", 51, "SizeUpdate Tagged"},
};

}  // namespace

kit::Rect commandReferenceRect(int rows) { return {5, rows / 2 - 9, 74, rows / 2 + 11}; }

void showCommandReference() {
  kit::Window window(
      commandReferenceRect(kit::screenRows()),
      {.framed = true, .header = "[ Available Commands ]", .inside = kInside, .frame = kFrame, .headerAttr = kFrame});
  window.display();
  window.writeCentered(2, "Directory Level Commands", kInside);
  window.writeCentered(9, "File Level Commands", kInside);
  for (const Reference& r : kReferences) {
    window.write(r.row, r.keyCol, r.key, kKey);
    window.write(r.row, r.labelCol, r.label, kLabel);
  }
  window.writeCentered(window.insideHeight() + 1, "[ Press a Key ]", kFrame);
  waitShowingClock();
  platform::readKey();
  window.erase();
}

}  // namespace kav::frame
