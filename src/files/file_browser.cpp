#include <algorithm>

#include "files/file_browser.h"

#include "board/list_follow.h"
#include "board/list_rewrite.h"
#include "board/tag_table.h"
#include "data/file_list.h"
#include "extdesc/ext_desc_editor.h"
#include "external/launcher.h"
#include "external/shell_command.h"
#include "files/entry_commands.h"
#include "files/file_list_line.h"
#include "files/file_panel.h"
#include "files/file_record_editor.h"
#include "files/import_new_files.h"
#include "files/move_file.h"
#include "files/outside_commands.h"
#include "files/sort_area.h"
#include "files/tag_commands.h"
#include "frame/colors.h"
#include "frame/key_hand_offs.h"
#include "frame/messages.h"
#include "frame/run_context.h"
#include "frame/screen_frame.h"
#include "frame/search_text.h"
#include "kit/pick_list.h"
#include "kit/window.h"

namespace kav::files {

namespace {

// The commands the list ends with.  Enter and Esc keep the pick list's own
// numbers (select, escape).
enum Command {
  noCommand = 0,
  editCommand,
  addCommand,
  uncommentCommand,
  deleteCommand,
  moveCommand,
  sortCommand,
  peekCommand,
  searchSpecCommand,
  tagCommand,
  untagCommand,
  virusScanCommand,
  extDescCommand,
  sizeCommand,
  searchDownCommand,
  searchUpCommand,
  shellCommand,
  tagAllCommand,
  untagAllCommand,
  uncommentTaggedCommand,
  deleteTaggedCommand,
  moveTaggedCommand,
  virusScanTaggedCommand,
  sizeTaggedCommand,
  importCommand,
  // No key gives it: the list ends with it when the file changed on disk
  // while the highlight moved.
  listChangedCommand,
};

struct CommandKey {
  platform::KeyCode key;
  Command command;
};

const CommandKey kCommandKeys[] = {
    {platform::keyFor('e'), editCommand},
    {platform::keyFor('a'), addCommand},
    {platform::keyFor('c'), uncommentCommand},
    {platform::keyFor('d'), deleteCommand},
    {platform::keyFor('m'), moveCommand},
    {platform::keyFor('o'), sortCommand},
    {platform::keyFor('p'), peekCommand},
    {platform::keyFor('s'), searchSpecCommand},
    {platform::keyFor('t'), tagCommand},
    {platform::keyFor('u'), untagCommand},
    {platform::keyFor('v'), virusScanCommand},
    {platform::keyFor('x'), extDescCommand},
    {platform::keyFor('z'), sizeCommand},
    {platform::keyFor('['), searchDownCommand},
    {platform::keyFor(']'), searchUpCommand},
    {platform::altKey('S'), shellCommand},
    {platform::altKey('T'), tagAllCommand},
    {platform::altKey('U'), untagAllCommand},
    {platform::altKey('C'), uncommentTaggedCommand},
    {platform::altKey('D'), deleteTaggedCommand},
    {platform::altKey('M'), moveTaggedCommand},
    {platform::altKey('V'), virusScanTaggedCommand},
    {platform::altKey('Z'), sizeTaggedCommand},
    {platform::keyFor('i'), importCommand},
};

// The file list's own table: the list's moves, Enter and Esc, and the
// command keys.
kit::KeyTable fileLevelKeys() {
  kit::KeyTable keys = kit::standardPickKeys();
  for (const CommandKey& k : kCommandKeys) keys.bind(k.key, k.command);
  return keys;
}

// Entries the list can show: those the header counts and the file holds.
int entriesToShow() { return static_cast<int>(board::reachableEntries()); }

class FileBrowser {
 public:
  FileBrowser(frame::RunContext& run, data::AreaNumber area)
      : area_(area),
        current_(run.browse.filePos(area.number())),
        run_(run),
        tags_(run.tags),
        list_(frame::fileListWindow()) {
    list_.lineText = [this](int item) { return drawFileLine(tags_, static_cast<std::uint32_t>(item)); };
    list_.colors = {.normal = frame::color::listText, .highlight = frame::color::listHighlight};
    list_.keys = fileLevelKeys();
  }

  void run() {
    enter();
    int last = noCommand;
    for (;;) {
      // Every command starts from the list as it is on disk.
      followDisk();
      if (entriesToShow() == 0) break;
      if (last != kit::pick::select && last != editCommand) frame::fileListWindow().bringToTop();
      last = pick();
      if (last == kit::pick::escape) break;
      if (last == listChangedCommand) continue;
      carryOut(last);
    }
    leave();
  }

 private:
  void enter() {
    drawFileInfoFrame();
    tags_.clearAll();
    frame::drawHintLine(2);
    // The remembered position follows every move of the highlight.
    list_.onMove = [this](int item) {
      current_ = static_cast<std::uint16_t>(item);
      // A list the board's software changed is read again before the
      // operator picks from it.
      if (data::listChangedOnDisk() && !changeSignalled_) {
        changeSignalled_ = true;
        list_.endAfterTypeAhead(listChangedCommand);
        return;
      }
      if (item >= 1) showFileInfo(static_cast<std::uint32_t>(item));
    };
    frame::fileListWindow().display();
    drawFileListTitle(run_.board, area_);
    if (!data::currentListLayout.writable)
      frame::tellError(data::readOnlyWords(data::currentListPath, data::currentListLayout.why));
  }

  void leave() {
    kit::Window& window = frame::fileListWindow();
    window.bringToTop();
    window.clear();
    window.erase();
    frame::fileInfoWindow().erase();
  }

  int pick() {
    list_.itemCount = entriesToShow();
    int current = current_;
    int top = run_.fileListTop;
    const int command = list_.run(current, top);
    current_ = static_cast<std::uint16_t>(current);
    run_.fileListTop = static_cast<std::uint16_t>(top);
    return command;
  }

  // The list as it is on disk: read again when it changed there, the tags
  // and the highlight on their entries, and drawn again.
  void followDisk() {
    changeSignalled_ = false;
    std::uint32_t current = current_;
    const board::ListFollowed followed = board::followListOnDisk(tags_, current);
    if (!followed.changed) return;
    current_ = static_cast<std::uint16_t>(std::max<std::uint32_t>(current, 1));
    redrawAfterListChange();
    if (followed.tagsLost > 0)
      frame::tellError(
          std::to_string(followed.tagsLost) + (followed.tagsLost == 1 ? " tagged entry is" : " tagged entries are") +
          " no longer in the list; " + (followed.tagsLost == 1 ? "its tag is" : "their tags are") + " gone.");
  }

  // After the list changed under it: the window cleared, its top line and
  // the title with the new count drawn again.
  void redrawAfterListChange() {
    kit::Window& window = frame::fileListWindow();
    window.bringToTop();
    window.clear();
    drawFileListTitle(run_.board, area_);
  }

  // After a batch: the list as it is now, and its summary over it.
  void tellDoneOverTheList(const Text& summary) {
    redrawAfterListChange();
    if (summary.empty()) return;
    list_.itemCount = entriesToShow();
    int current = current_;
    int top = run_.fileListTop;
    list_.show(current, top);
    current_ = static_cast<std::uint16_t>(std::max(current, 0));
    run_.fileListTop = static_cast<std::uint16_t>(top);
    frame::tellDone("Done", summary);
  }

  void searchFromAreaLevel(char key) {
    if (frame::refusedWithoutSearchText(run_)) return;
    frame::handOffSearchToAreaLevel(key);
  }

  // The commands that write the list (or its descriptions, whose flags it
  // holds).
  static bool writesList(int command) {
    switch (command) {
      case kit::pick::select:
      case editCommand:
      case addCommand:
      case deleteCommand:
      case sizeCommand:
      case deleteTaggedCommand:
      case sizeTaggedCommand:
      case moveCommand:
      case moveTaggedCommand:
      case sortCommand:
      case extDescCommand:
        return true;
      default:
        return false;
    }
  }

  void carryOut(int command) {
    // A list whose record size cannot be told is read as it shows, and
    // never written.
    if (!data::currentListLayout.writable && writesList(command)) {
      frame::tellError(data::readOnlyWords(data::currentListPath, data::currentListLayout.why));
      return;
    }
    switch (command) {
      case kit::pick::select:
      case editCommand:
        editFileEntry(run_, area_, current_);
        drawFileListTitle(run_.board, area_);  // another program's version may have been taken in
        break;
      case addCommand:
        addFileEntry(tags_, current_);
        drawFileListTitle(run_.board, area_);
        break;
      case deleteCommand:
        if (frame::askYesNo("Verify", "Remove This File?")) {
          deleteFileEntry(run_.board, tags_, area_, true, current_);
          redrawAfterListChange();
        }
        break;
      case sizeCommand:
        updateFileSize(run_.board, area_, false, current_);
        break;
      case tagCommand:
        tagEntry(tags_, current_);
        break;
      case untagCommand:
        untagEntry(tags_, current_);
        break;
      case tagAllCommand:
        tagAllEntries(tags_);
        break;
      case untagAllCommand:
        untagAllEntries(tags_);
        break;
      case deleteTaggedCommand:
        tellDoneOverTheList(deleteTaggedEntries(run_.board, tags_, area_, current_));
        break;
      case sizeTaggedCommand:
        updateTaggedFileSizes(run_.board, tags_, area_);
        break;
      case searchSpecCommand:
        frame::askSearchText(run_);
        break;
      case searchDownCommand:
        searchFromAreaLevel('[');
        break;
      case searchUpCommand:
        searchFromAreaLevel(']');
        break;
      case shellCommand:
        external::shellCommand();
        frame::fileListWindow().bringToTop();
        break;
      case moveCommand:
        moveFile(run_.board, tags_, area_, current_);
        redrawAfterListChange();
        break;
      case moveTaggedCommand:
        tellDoneOverTheList(moveTaggedFiles(run_.board, tags_, area_, current_));
        break;
      case sortCommand: {
        // The tags move with their entries; the highlight keeps its place.
        const std::vector<data::FileRecord> before = data::entriesAsRead();
        sortAreaCommand(run_.board, area_);
        std::uint32_t place = current_;
        board::followChangedList(tags_, before, place);
        drawFileListTitle(run_.board, area_);  // another program's version may have been kept
        break;
      }
      case extDescCommand:
        extdesc::editExtDesc(run_.board, area_, current_);
        break;
      case uncommentCommand:
        uncommentEntry(run_.board, area_, current_);
        break;
      case peekCommand:
        peekIntoEntry(run_.board, area_, current_);
        break;
      case virusScanCommand:
        virusScanEntry(run_.board, area_, current_);
        break;
      case uncommentTaggedCommand:
        uncommentTaggedEntries(run_.board, tags_, area_);
        break;
      case virusScanTaggedCommand:
        virusScanTaggedEntries(run_.board, tags_, area_);
        break;
      case importCommand:
        importNewFiles(run_.board, area_);
        redrawAfterListChange();
        break;
      default:
        break;
    }
  }

  data::AreaNumber area_;
  std::uint16_t& current_;  // the area's remembered position
  frame::RunContext& run_;
  board::TagTable& tags_;         // the open list's tags
  bool changeSignalled_ = false;  // the list is to end with listChangedCommand
  kit::PickList list_;
};

}  // namespace

void fileBrowser(frame::RunContext& run, data::AreaNumber area) {
  FileBrowser browser(run, area);
  browser.run();
}

}  // namespace kav::files
