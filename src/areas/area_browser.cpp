#include "areas/area_browser.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "areas/area_add_delete.h"
#include "areas/area_editor.h"
#include "areas/area_panel.h"
#include "areas/area_search.h"
#include "areas/area_wide_commands.h"
#include "areas/board_check_window.h"
#include "data/area_list.h"
#include "data/area_number.h"
#include "data/area_record.h"
#include "data/file_list.h"
#include "external/launcher.h"
#include "external/shell_command.h"
#include "files/file_browser.h"
#include "frame/area_pick_line.h"
#include "frame/colors.h"
#include "frame/messages.h"
#include "frame/run_context.h"
#include "frame/screen_frame.h"
#include "frame/search_text.h"
#include "kit/pick_list.h"
#include "kit/window.h"

namespace kav::areas {

namespace {

static_assert(data::kMaxAreas == 64, "kTooManyAreas names the limit of areas");

// The commands the list ends with.  Enter and Esc keep the pick list's own
// numbers (select, escape), which every list shares.
enum Command {
  editCommand = 1,
  addCommand,
  deleteCommand,
  filesCommand,
  searchSpecCommand,
  searchDownCommand,
  searchUpCommand,
  sortAllCommand,
  sizesCommand,
  shellCommand,
  checkCommand,
  // No key gives it: the list ends with it when DIRS.DAT changed while the
  // highlight moved.
  listChangedCommand,
};

struct CommandKey {
  platform::KeyCode key;
  Command command;
};

const CommandKey kCommandKeys[] = {
    {platform::keyFor('a'), addCommand},        {platform::keyFor('d'), deleteCommand},
    {platform::keyFor('e'), editCommand},       {platform::keyFor('f'), filesCommand},
    {platform::keyFor('s'), searchSpecCommand}, {platform::keyFor('['), searchDownCommand},
    {platform::keyFor(']'), searchUpCommand},   {platform::keyFor('o'), sortAllCommand},
    {platform::keyFor('z'), sizesCommand},      {platform::keyFor('c'), checkCommand},
    {platform::altKey('S'), shellCommand},
};

// The area list's own table: the list's moves, Enter and Esc, and the
// command keys.  The file level has a table of its own, so these stay bound
// while it runs and after.
kit::KeyTable areaLevelKeys() {
  kit::KeyTable keys = kit::standardPickKeys();
  for (const CommandKey& k : kCommandKeys) keys.bind(k.key, k.command);
  return keys;
}

class AreaBrowser {
 public:
  explicit AreaBrowser(frame::RunContext& run)
      : run_(run),
        listWindow_(areaListRect(kit::screenRows()), {.framed = true,
                                                      .header = "[ Directory Listing ]",
                                                      .inside = frame::color::listText,
                                                      .frame = frame::color::listFrame,
                                                      .headerAttr = frame::color::listTitle}),
        list_(listWindow_) {
    list_.lineText = [this](int item) { return frame::areaPickLine(run_.board, item); };
    list_.colors = {.normal = frame::color::listText, .highlight = frame::color::listHighlight};
    list_.keys = areaLevelKeys();
  }

  void run() {
    drawAreaPanelFrame();
    list_.onMove = onMove();
    listWindow_.display();
    for (;;) {
      followDisk();
      const int command = pick();
      if (command == listChangedCommand) continue;
      if (command == kit::pick::escape) {
        if (frame::askYesNo("Verify", "Leave KAV Now (Y/N)?")) return;
        continue;
      }
      carryOut(command);
    }
  }

 private:
  // The panel follows the highlight; a DIRS.DAT the board's software
  // changed meanwhile ends the list, to be read again before the operator
  // picks from it.
  std::function<void(int item)> onMove() {
    return [this](int item) {
      if (run_.board.areaListChangedOnDisk() && !changeSignalled_) {
        changeSignalled_ = true;
        list_.endAfterTypeAhead(listChangedCommand);
        return;
      }
      drawAreaPanel(run_.board, item);
    };
  }

  // DIRS.DAT as it is on disk: the board's software may have added,
  // dropped or replaced areas since kav read it.  The highlight stays on
  // its area.
  void followDisk() {
    changeSignalled_ = false;
    data::Board& board = run_.board;
    if (!board.areaListChangedOnDisk()) return;
    const std::vector<data::AreaRecord> before = board.areasAsRead();
    {
      // A list that cannot be read shows empty; the next command tells why.
      platform::FailureCatch shownEmpty(platform::OlderFailure::takenToo);
      board.reopenAreaList();
      shownEmpty.take();
    }
    frame::BrowseState& state = run_.browse;
    const unsigned current = state.currentArea;
    if (current >= 1 && current <= before.size()) {
      const unsigned index = data::AreaNumber::fromNumber(current).index();
      if (const auto at = data::locateArea(board.areasAsRead(), index, before[index]))
        state.currentArea = data::AreaNumber::fromIndex(*at).number();
    }
    const unsigned count = board.areaCount();
    if (state.currentArea > count) state.currentArea = static_cast<std::uint16_t>(count);
    if (state.currentArea == 0 && count > 0) state.currentArea = 1;
    listWindow_.bringToTop();
    listWindow_.clear();
  }

  // Runs the list from the current area; the list hands back the area it
  // left highlighted and its first row.
  int pick() {
    frame::BrowseState& state = run_.browse;
    list_.itemCount = run_.board.areaCount();
    int current = state.currentArea;
    int top = run_.areaListTop;
    const int command = list_.run(current, top);
    state.currentArea = static_cast<std::uint16_t>(current);
    run_.areaListTop = static_cast<std::uint16_t>(top);
    return command;
  }

  void carryOut(int command) {
    frame::BrowseState& state = run_.browse;
    switch (command) {
      case kit::pick::select:
      case editCommand:
        if (state.currentArea >= 1) editArea(run_, data::AreaNumber::fromNumber(state.currentArea));
        break;
      case addCommand:
        if (run_.board.areaCount() >= data::kMaxAreas) {
          frame::showError(kTooManyAreas);
        } else if (frame::askYesNo("Verify", "Insert New File Area (Y/N)?")) {
          addArea(run_.board, state.currentArea);
        }
        break;
      case deleteCommand:
        if (run_.board.areaCount() <= 1) {
          frame::showError(kLastArea);
        } else if (frame::askYesNo("Verify", "Delete This File Area (Y/N)?")) {
          deleteArea(run_.board, state.currentArea);
          listWindow_.bringToTop();
          listWindow_.clear();
        }
        break;
      case filesCommand:
        enterFileLevel();
        break;
      case searchSpecCommand:
        frame::askSearchText(run_);
        break;
      case searchDownCommand:
        search(board::SearchDirection::down);
        break;
      case searchUpCommand:
        search(board::SearchDirection::up);
        break;
      case sortAllCommand:
        sortAllAreas(run_.board);
        break;
      case sizesCommand:
        updateAllAreaSizes(run_.board);
        break;
      case checkCommand:
        showBoardCheck(run_.board);
        break;
      case shellCommand:
        external::shellCommand();
        listWindow_.bringToTop();
        break;
      default:
        break;
    }
  }

  void enterFileLevel() {
    const data::AreaNumber area = data::AreaNumber::fromNumber(run_.browse.currentArea);
    if (run_.browse.currentArea >= 1 && data::openFileList(run_.board, area) && data::entryCount() >= 1) {
      kit::eraseTopWindow();  // the area list
      kit::eraseTopWindow();  // the area panel
      files::fileBrowser(run_, area);
      data::closeFileList();
      restoreAfterFileLevel();
      return;
    }
    frame::showError(kNoFiles);
    data::closeFileList();
  }

  void search(board::SearchDirection direction) {
    if (frame::refusedWithoutSearchText(run_)) return;
    const std::optional<board::FoundEntry> hit = searchAcrossAreas(run_, direction);
    if (!hit) return;
    frame::BrowseState& state = run_.browse;
    // The search has made the found area current; the file level opens on
    // the found entry.
    state.filePos(state.currentArea) = hit->entry;
    const data::AreaNumber found = data::AreaNumber::fromNumber(state.currentArea);
    if (data::openFileList(run_.board, found)) {
      files::fileBrowser(run_, found);
      data::closeFileList();
    }
    restoreAfterFileLevel();
  }

  // The file level covers the area windows: show them again.
  void restoreAfterFileLevel() {
    listWindow_.display();
    frame::areaInfoWindow().display();
    list_.onMove = onMove();
    frame::drawHintLine(1);
  }

  frame::RunContext& run_;
  kit::Window listWindow_;
  bool changeSignalled_ = false;  // the list is to end with listChangedCommand
  kit::PickList list_;
};

}  // namespace

kit::Rect areaListRect(int rows) { return {17, 3, 64, rows - 16}; }

void areaBrowser(frame::RunContext& run) {
  // The browser, with its list window, stays after it returns: the list is
  // one of the windows shutdown() takes off the screen.
  static std::unique_ptr<AreaBrowser> browser;
  browser = std::make_unique<AreaBrowser>(run);
  browser->run();
}

}  // namespace kav::areas
