#include "frame/screen_frame.h"

#include <cassert>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/clock_display.h"
#include "kit/date_picture.h"
#include "kit/screen.h"
#include "platform/screen_console.h"

namespace kav::frame {

namespace {

struct SharedWindows {
  std::unique_ptr<kit::Window> main, fileList, areaInfo, fileInfo, message, prompt, output;
};

struct FrameState {
  std::unique_ptr<SharedWindows> windows;
  settings::Settings settings;
  Text datePicture;
  CommandHelp help;
};

FrameState& state() {
  // The terminal has one screen, and this is its frame: every screen and message of the process draws in it.
  static FrameState s;
  return s;
}

kit::Window& shared(std::unique_ptr<kit::Window> SharedWindows::*which) {
  assert(state().windows && "setupScreen() has not run");
  return *(state().windows.get()->*which);
}

kit::WindowStyle boxStyle(kit::Attr inside, kit::Attr frame, kit::Attr header, Text title = {}) {
  return {.framed = true, .header = std::move(title), .inside = inside, .frame = frame, .headerAttr = header};
}

// Writes on the main window's frame at a screen position (it lies at 1, 1,
// so its window-relative row and column are one less).
void writeOnFrame(int row, int col, std::string_view text, kit::Attr attr) {
  mainWindow().write(row - 1, col - 1, text, attr);
}

// The hint words of a level's commands, in its table's order, from `col`
// on with `gap` blanks between them.
void writeHints(int row, int col, const std::vector<CommandLabel>& labels, int gap) {
  bool first = true;
  for (const CommandLabel& command : labels) {
    const HintWord& w = command.hint;
    if (w.word.empty()) continue;
    // The blanks that separate the words are written with them, in the
    // words' own colour; the line's blanks before and after stay as laid.
    if (!first) writeOnFrame(row, col - gap, Text(static_cast<std::size_t>(gap), ' '), color::hintText);
    first = false;
    const std::size_t keyAt = hintKeyAt(command);
    for (std::size_t i = 0; i < w.word.size(); ++i) {
      writeOnFrame(row, col + static_cast<int>(i), w.word.substr(i, 1), i == keyAt ? w.keyAttr : color::hintText);
    }
    col += static_cast<int>(w.word.size()) + gap;
  }
}

void drawFrame() {
  kit::Window& main = mainWindow();
  const int rows = kit::screenRows();
  main.display();
  main.writeCentered(0, kFrameTitle, color::frameText);
  writeOnFrame(1, 2, "[        ]", color::frameText);
  writeOnFrame(1, 70, "[        ]", color::frameText);
  main.writeCentered(rows - 1, "[" + Text(76, ' ') + "]", color::frameText);
  drawHintLine(1);
}

}  // namespace

SharedWindowLayout sharedWindowLayout(int rows) {
  const int half = rows / 2;
  return {
      .main = {1, 1, 80, rows},
      .fileList = {3, 3, 76, rows - 16},
      .areaInfo = {3, rows - 13, 76, rows - 3},
      .fileInfo = {3, rows - 13, 76, rows - 3},
      .message = {8, half - 1, 71, half + 1},
      .prompt = {8, half - 1, 71, half + 1},
      .output = {1, 3, 80, rows - 2},
  };
}

Text datePictureFor(std::optional<platform::DateOrder> order) { return order ? kit::datePictureFor(*order) : Text(); }

void setupScreen(CommandHelp help) { setupScreen(platform::localDateOrder(), std::move(help)); }

void setupScreen(std::optional<platform::DateOrder> dateOrder, CommandHelp help) {
  FrameState& s = state();
  resetFrame();
  s.datePicture = datePictureFor(dateOrder);
  s.help = std::move(help);
  platform::setKeyWaitHook(waitKeyWithClock);
  settings::readSettings(s.settings);
  // Pick lists have no search by letter: a letter without a binding does
  // nothing.  Bright backgrounds are the terminal's only mode (no blinking).
  kit::setCursorShape(platform::CursorShape::hidden);
  kit::setWindowEffects({.exploding = s.settings.explodingWindows != 0,
                         .stageDelayMs = s.settings.explodeDelay,
                         .squeaky = s.settings.squeakyWindows != 0});

  const SharedWindowLayout layout = sharedWindowLayout(kit::screenRows());
  s.windows = std::make_unique<SharedWindows>();
  SharedWindows& w = *s.windows;
  kit::setShadows(false);
  w.main =
      std::make_unique<kit::Window>(layout.main, boxStyle(color::backdrop, color::backdropFrame, color::backdropTitle));
  drawFrame();

  kit::setShadows(true, color::shadow);
  w.fileList =
      std::make_unique<kit::Window>(layout.fileList, boxStyle(color::listText, color::listFrame, color::listTitle));
  w.areaInfo = std::make_unique<kit::Window>(
      layout.areaInfo,
      boxStyle(color::listText, color::listFrame, color::listTitle, "[ Current Directory Information ]"));
  w.fileInfo = std::make_unique<kit::Window>(
      layout.fileInfo, boxStyle(color::listText, color::listFrame, color::listTitle, "[ Current File Information ]"));
  w.message = std::make_unique<kit::Window>(
      layout.message, boxStyle(color::message, color::messageFrame, color::messageTitle, "[ Message ]"));
  w.prompt =
      std::make_unique<kit::Window>(layout.prompt, boxStyle(color::message, color::messageFrame, color::messageTitle));
  // The output window fills the screen's width, so it never has room for a
  // shadow.
  w.output = std::make_unique<kit::Window>(layout.output, kit::WindowStyle{.framed = false, .inside = color::output});
  drawClock();
}

void drawHintLine(int level) {
  const int row = kit::screenRows();
  writeOnFrame(row, 3, Text(76, ' '), color::hintKey);
  if (level == 2) {
    writeHints(row, 5, state().help.fileLevel, 1);
  } else {
    writeHints(row, 10, state().help.areaLevel, 5);
  }
}

kit::Window& mainWindow() { return shared(&SharedWindows::main); }
kit::Window& fileListWindow() { return shared(&SharedWindows::fileList); }
kit::Window& areaInfoWindow() { return shared(&SharedWindows::areaInfo); }
kit::Window& fileInfoWindow() { return shared(&SharedWindows::fileInfo); }
kit::Window& messageWindow() { return shared(&SharedWindows::message); }
kit::Window& promptWindow() { return shared(&SharedWindows::prompt); }
kit::Window& outputWindow() { return shared(&SharedWindows::output); }
bool frameIsSetUp() { return state().windows != nullptr; }

const settings::Settings& runSettings() { return state().settings; }
const Text& datePicture() { return state().datePicture; }
const CommandHelp& commandHelp() { return state().help; }

void resetFrame() {
  FrameState& s = state();
  // A window still shown is erased as it goes; windows of a session that
  // has ended were forgotten by it and go without a trace.
  s.windows.reset();
  resetClockTicker();
}

}  // namespace kav::frame
