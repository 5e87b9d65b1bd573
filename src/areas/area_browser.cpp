#include "areas/area_browser.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
#include "data/open_list.h"
#include "external/launcher.h"
#include "external/shell_command.h"
#include "files/file_browser.h"
#include "frame/area_pick_line.h"
#include "frame/colors.h"
#include "frame/command_table.h"
#include "frame/lifecycle.h"
#include "frame/messages.h"
#include "frame/run_context.h"
#include "frame/screen_frame.h"
#include "frame/search_text.h"
#include "kit/pick_list.h"
#include "kit/window.h"
#include "platform/io_errors.h"

namespace kav::areas {

namespace {

// One command of the area level: its keys, how the reference and the hint
// line name it (frame/command_help.h), and what it does
// (frame/command_table.h makes the list's keys of them).
struct AreaCommand {
  std::array<platform::KeyCode, 2> keys;  // the one the reference names, and another one, if any
  std::string_view label;
  frame::ReferenceColumn column;
  frame::HintWord hint;
  void (AreaBrowser::*run)();
};

// The row of the table below that a list's result stands for.
const AreaCommand* commandOf(int number);

// The area list's own table: the list's moves and the command keys.  The
// file level has a table of its own, so these stay bound while it runs and
// after.
kit::KeyTable areaLevelKeys();

}  // namespace

Text tooManyAreas(unsigned most) { return std::to_string(most) + " file areas max!"; }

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
    while (!leaving_) {
      followDisk();
      const int picked = pick();
      if (picked == frame::kListChangedCommand) continue;
      if (const AreaCommand* command = commandOf(picked)) (this->*command->run)();
    }
  }

  // The commands, as the table below gives them their keys.
  void editRecord() {
    frame::BrowseState& state = run_.browse;
    if (state.currentArea >= 1) editArea(run_, state.highlighted());
  }
  void addFileArea() {
    if (frame::areaCountOrEnd(run_.board) >= run_.board.maxAreas()) {
      frame::showError(tooManyAreas(run_.board.maxAreas()));
    } else if (frame::askYesNo("Verify", "Insert New File Area (Y/N)?")) {
      addArea(run_.board, run_.browse.currentArea);
    }
  }
  void deleteFileArea() {
    if (frame::areaCountOrEnd(run_.board) <= 1) {
      frame::showError(kLastArea);
    } else if (frame::askYesNo("Verify", "Delete This File Area (Y/N)?")) {
      deleteArea(run_.board, run_.browse.currentArea);
      listWindow_.bringToTop();
      listWindow_.clear();
    }
  }
  // Opens the area's list for the file level; a list that is there but
  // cannot be opened ends the run.
  bool openListOrEnd(data::OpenList& list, data::AreaNumber area) {
    if (list.open(run_.board, area)) return true;
    if (!list.openStatus()) platform::runtimeError(list.openStatus().failure());
    return false;
  }
  void enterFileLevel() {
    const data::AreaNumber area = run_.browse.highlighted();
    data::OpenList& list = run_.session.list;
    if (run_.browse.currentArea >= 1 && openListOrEnd(list, area) && list.entryCount() >= 1) {
      kit::eraseTopWindow();  // the area list
      kit::eraseTopWindow();  // the area panel
      files::fileBrowser(run_);
      list.close();
      goWhereTheFileLevelAsked();
      restoreAfterFileLevel();
      return;
    }
    frame::showError(kNoFiles);
    list.close();
  }

  void askSearchSpec() { frame::askSearchText(run_); }
  void searchDown() { search(board::SearchDirection::down); }
  void searchUp() { search(board::SearchDirection::up); }
  void sortAll() { sortAllAreas(run_.board); }
  void updateSizes() { updateAllAreaSizes(run_.board); }
  void checkTheBoard() { showBoardCheck(run_.board); }
  void shell() {
    external::shellCommand();
    listWindow_.bringToTop();
  }
  void quit() { leaving_ = frame::askYesNo("Verify", "Leave KAV Now (Y/N)?"); }

 private:
  // The panel follows the highlight; a DIRS.DAT the board's software
  // changed meanwhile ends the list, to be read again before the operator
  // picks from it.
  std::function<void(int item)> onMove() {
    return [this](int item) {
      if (run_.board.areaListChangedOnDisk() && !changeSignalled_) {
        changeSignalled_ = true;
        list_.endAfterTypeAhead(frame::kListChangedCommand);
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
    // A list that cannot be opened again ends the run below, where the
    // areas are counted, with the report of why.
    board.reopenAreaList();
    frame::BrowseState& state = run_.browse;
    const unsigned current = state.currentArea;
    if (current >= 1 && current <= before.size()) {
      const unsigned index = state.highlighted().index();
      if (const auto at = data::locateArea(board.areasAsRead(), index, before[index]))
        state.highlight(data::AreaNumber::fromIndex(*at));
    }
    const unsigned count = frame::areaCountOrEnd(board);
    if (state.currentArea > count) state.currentArea = static_cast<std::uint16_t>(count);
    if (state.currentArea == 0 && count > 0) state.currentArea = 1;
    listWindow_.bringToTop();
    listWindow_.clear();
  }

  // Runs the list from the current area; the list hands back the area it
  // left highlighted and its first row.
  int pick() {
    frame::BrowseState& state = run_.browse;
    list_.itemCount = static_cast<int>(frame::areaCountOrEnd(run_.board));
    int current = state.currentArea;
    int top = run_.areaListTop;
    const int command = list_.run(current, top);
    state.currentArea = static_cast<std::uint16_t>(current);
    run_.areaListTop = static_cast<std::uint16_t>(top);
    return command;
  }

  void search(board::SearchDirection direction) {
    if (frame::refusedWithoutSearchText(run_)) return;
    const std::optional<board::FoundEntry> hit = searchAcrossAreas(run_, direction);
    if (!hit) return;
    frame::BrowseState& state = run_.browse;
    // The search has made the found area current; the file level opens on
    // the found entry.
    state.filePos(hit->area) = hit->entry;
    data::OpenList& list = run_.session.list;
    if (openListOrEnd(list, hit->area)) {
      files::fileBrowser(run_);
      list.close();
    }
    goWhereTheFileLevelAsked();
    restoreAfterFileLevel();
  }

  // The file level ended to go to an entry of another area (a duplicate
  // picked there): that area opens on it, as on a search's find, for as
  // long as the file level asks for another.
  void goWhereTheFileLevelAsked() {
    frame::BrowseState& state = run_.browse;
    data::OpenList& list = run_.session.list;
    while (const std::optional<board::FoundEntry> to = std::exchange(state.goTo, std::nullopt)) {
      state.highlight(to->area);
      state.filePos(to->area) = to->entry;
      if (openListOrEnd(list, to->area) && list.entryCount() >= 1) {
        files::fileBrowser(run_);
      } else {
        frame::showError(kNoFiles);
      }
      list.close();
    }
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
  bool changeSignalled_ = false;  // the list is to end with kListChangedCommand
  bool leaving_ = false;          // "Leave KAV Now (Y/N)?" was answered Y
  kit::PickList list_;
};

namespace {

using Column = frame::ReferenceColumn;
constexpr kit::Attr kHintKey = frame::color::hintKey;
platform::KeyCode k(char c) { return platform::keyFor(c); }

// Adding a command is adding its row here.  The reference lists each
// column's keys from the top in this order, the hint line its words.
const AreaCommand kAreaCommands[] = {
    {{k('a')}, "Add File Area", Column::left, {"Add", kHintKey}, &AreaBrowser::addFileArea},
    {{k('c')}, "Check the Board", Column::none, {}, &AreaBrowser::checkTheBoard},
    {{k('d')}, "Del File Area", Column::left, {"Delete", kHintKey}, &AreaBrowser::deleteFileArea},
    {{k('e'), platform::key::enter}, "Edit Record", Column::left, {"Edit", kHintKey}, &AreaBrowser::editRecord},
    {{k('f')}, "File Level", Column::left, {"Files", kHintKey}, &AreaBrowser::enterFileLevel},
    {{k('o')}, "Sort All Areas", Column::middle, {"Order", kHintKey}, &AreaBrowser::sortAll},
    {{k('s')}, "SearchSpec", Column::middle, {"Search", kHintKey}, &AreaBrowser::askSearchSpec},
    {{k('z')}, "Update Sizes", Column::middle, {"SiZe", kHintKey}, &AreaBrowser::updateSizes},
    {{k('[')}, "Search Down", Column::right, {}, &AreaBrowser::searchDown},
    {{k(']')}, "Search Up", Column::right, {}, &AreaBrowser::searchUp},
    {{platform::key::esc}, "Quit KAV", Column::right, {}, &AreaBrowser::quit},
    {{platform::altKey('S')}, "Shell To Dos", Column::right, {}, &AreaBrowser::shell},
};

const AreaCommand* commandOf(int number) { return frame::commandOf(kAreaCommands, number); }

kit::KeyTable areaLevelKeys() { return frame::commandKeys(kAreaCommands); }

std::vector<frame::CommandLabel> areaLevelLabels() { return frame::commandLabels(kAreaCommands); }

}  // namespace

frame::CommandHelp commandHelp() { return {areaLevelLabels(), files::fileLevelLabels()}; }

kit::Rect areaListRect(int rows) { return {17, 3, 64, rows - 16}; }

AreaLevel::AreaLevel(frame::RunContext& run) : browser_(std::make_unique<AreaBrowser>(run)) {}

AreaLevel::~AreaLevel() = default;

void AreaLevel::run() { browser_->run(); }

}  // namespace kav::areas
