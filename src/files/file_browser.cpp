#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "files/file_browser.h"

#include "board/list_follow.h"
#include "board/list_rewrite.h"
#include "board/tag_table.h"
#include "data/open_list.h"
#include "extdesc/ext_desc_editor.h"
#include "external/launcher.h"
#include "external/shell_command.h"
#include "files/duplicates_command.h"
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
#include "frame/command_table.h"
#include "frame/key_hand_offs.h"
#include "frame/messages.h"
#include "frame/run_context.h"
#include "frame/screen_frame.h"
#include "frame/search_text.h"
#include "kit/pick_list.h"
#include "kit/window.h"

namespace kav::files {

namespace {

// Whether a command writes the open list (or its descriptions, whose flags
// the list holds).  A list whose record size cannot be told is read as it
// shows and never written: a command that `writes` is refused on it before
// it asks anything.
enum class ListUse {
  reads,
  writes,
  // Writes the list too, but tells on its own why it will not on such a
  // list, in words of its own: the import (nothing is imported) and the
  // comment removal (the archive changes, its new size is not recorded).
  writesCheckingItself,
};

class FileBrowser;

// One command of the file level: its keys, how the reference and the hint
// line name it (frame/command_help.h), whether it writes the list, and what
// it does (frame/command_table.h makes the list's keys of them).
struct FileCommand {
  std::array<platform::KeyCode, 2> keys;  // the one the reference names, and another one, if any
  std::string_view label;
  frame::ReferenceColumn column;
  frame::HintWord hint;
  ListUse list;
  void (FileBrowser::*run)();
};

// The row of the table below that a list's result stands for.
const FileCommand* commandOf(int number);

// The file list's own table: the list's moves and the command keys.
kit::KeyTable fileLevelKeys();

class FileBrowser {
 public:
  explicit FileBrowser(frame::RunContext& run)
      : current_(run.browse.filePos(run.session.list.area())),
        run_(run),
        session_(run.session),
        list_(frame::fileListWindow()) {
    list_.lineText = [this](int item) { return drawFileLine(session_, static_cast<std::uint32_t>(item)); };
    list_.colors = {.normal = frame::color::listText, .highlight = frame::color::listHighlight};
    list_.keys = fileLevelKeys();
  }

  void run() {
    enter();
    const FileCommand* last = nullptr;
    while (!backToAreaLevel_) {
      // Every command starts from the list as it is on disk.
      followDisk();
      if (entriesToShow() == 0) break;
      // The last command's messages may cover the list; the record editor
      // works in the panel and leaves the list uncovered.
      if (!last || last->run != &FileBrowser::editRecord) frame::fileListWindow().bringToTop();
      const int picked = pick();
      if (picked == frame::kListChangedCommand) {
        last = nullptr;
        continue;
      }
      last = commandOf(picked);
      if (last) carryOut(*last);
    }
    leave();
  }

  // The commands, as the table below gives them their keys.
  void editRecord() {
    editFileEntry(run_, current_);
    drawTitle();  // another program's version may have been taken in
  }
  void addRecord() {
    addFileEntry(run_.board, session_, current_);
    drawTitle();
  }
  void deleteFile() {
    if (!frame::askYesNo("Verify", "Remove This File?")) return;
    deleteFileEntry(run_.board, session_, true, current_);
    redrawAfterListChange();
  }
  void moveEntry() {
    moveFile(run_.board, session_, current_);
    redrawAfterListChange();
  }
  void sortTheArea() {
    // The tags move with their entries; the highlight keeps its place.  A
    // copy: the sort reads the list again.
    const std::vector<data::FileRecord> before = session_.list.entriesAsRead();
    sortAreaCommand(run_.board, session_.list);
    std::uint32_t place = current_;
    board::followChangedList(session_, before, place);
    drawTitle();  // another program's version may have been kept
  }
  void updateSize() { updateFileSize(run_.board, session_.list, false, current_); }
  void editDescription() { extdesc::editExtDesc(run_.board, session_.list, current_); }
  void uncomment() { uncommentEntry(run_.board, session_.list, current_); }
  void peek() { peekIntoEntry(run_.board, session_.list, current_); }
  void virusScan() { virusScanEntry(run_.board, session_.list, current_); }
  void importFiles() {
    importNewFiles(run_.board, session_.list);
    redrawAfterListChange();
  }
  void tag() { tagEntry(session_.tags, current_); }
  void untag() { untagEntry(session_.tags, current_); }
  void tagAll() { tagAllEntries(session_); }
  void untagAll() { untagAllEntries(session_); }
  void uncommentTagged() { uncommentTaggedEntries(run_.board, session_); }
  void deleteTagged() { tellDoneOverTheList(deleteTaggedEntries(run_.board, session_, current_)); }
  void moveTagged() { tellDoneOverTheList(moveTaggedFiles(run_.board, session_, current_)); }
  void virusScanTagged() { virusScanTaggedEntries(run_.board, session_); }
  void updateTaggedSizes() { updateTaggedFileSizes(run_.board, session_); }
  void showDuplicates() {
    const std::optional<board::FoundEntry> picked = pickDuplicate(run_.board, session_.list, current_);
    if (!picked) return;
    if (picked->area == session_.list.area()) {
      current_ = picked->entry;
      return;
    }
    // The area level opens the other area, as it opens a search's find.
    run_.browse.goTo = picked;
    backToAreaLevel_ = true;
  }
  void askSearchSpec() { frame::askSearchText(run_); }
  void searchDown() { searchFromAreaLevel('['); }
  void searchUp() { searchFromAreaLevel(']'); }
  void shell() {
    external::shellCommand();
    frame::fileListWindow().bringToTop();
  }
  void leaveForAreaLevel() { backToAreaLevel_ = true; }

 private:
  // Entries the list can show: those the header counts and the file holds.
  int entriesToShow() { return static_cast<int>(board::reachableEntries(session_.list)); }
  void drawTitle() { drawFileListTitle(run_.board, session_.list); }

  void enter() {
    drawFileInfoFrame();
    session_.tags.clearAll();
    frame::drawHintLine(2);
    // The remembered position follows every move of the highlight.
    list_.onMove = [this](int item) {
      current_ = static_cast<std::uint16_t>(item);
      // A list the board's software changed is read again before the
      // operator picks from it.
      if (session_.list.changedOnDisk() && !changeSignalled_) {
        changeSignalled_ = true;
        list_.endAfterTypeAhead(frame::kListChangedCommand);
        return;
      }
      if (item >= 1) showFileInfo(run_.board, session_.list, static_cast<std::uint32_t>(item));
    };
    frame::fileListWindow().display();
    drawTitle();
    if (!session_.list.layout().writable) tellListIsReadOnly();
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
    const board::ListFollowed followed = board::followListOnDisk(session_, current);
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
    drawTitle();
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

  void carryOut(const FileCommand& command) {
    // A list whose record size cannot be told is read as it shows, and
    // never written.
    if (command.list == ListUse::writes && !session_.list.layout().writable) {
      tellListIsReadOnly();
      return;
    }
    (this->*command.run)();
  }

  void tellListIsReadOnly() { frame::tellError(data::readOnlyWords(session_.list.path(), session_.list.layout().why)); }

  std::uint16_t& current_;  // the area's remembered position
  frame::RunContext& run_;
  board::ListSession& session_;   // the open list and its tags
  bool changeSignalled_ = false;  // the list is to end with kListChangedCommand
  bool backToAreaLevel_ = false;  // Esc was pressed
  kit::PickList list_;
};

using Use = ListUse;
using Column = frame::ReferenceColumn;
constexpr kit::Attr kHintKey = frame::color::hintKey;
constexpr kit::Attr kHintFileKey = frame::color::hintFileKey;
platform::KeyCode k(char c) { return platform::keyFor(c); }
platform::KeyCode alt(char c) { return platform::altKey(c); }

// Adding a command is adding its row here.  The reference lists each
// column's keys from the top in this order, the hint line its words.
const FileCommand kFileCommands[] = {
    {{k('a')}, "Add File Record", Column::left, {"Add", kHintKey}, Use::writes, &FileBrowser::addRecord},
    {{k('c')},
     "UnComment Archive",
     Column::left,
     {"UnComment", kHintFileKey},
     Use::writesCheckingItself,
     &FileBrowser::uncomment},
    {{k('d')}, "Delete File", Column::left, {"Del", kHintFileKey}, Use::writes, &FileBrowser::deleteFile},
    {{k('e'), platform::key::enter},
     "Edit File Record",
     Column::left,
     {"Edit", kHintKey},
     Use::writes,
     &FileBrowser::editRecord},
    {{k('i')}, "Import New Files", Column::none, {}, Use::writesCheckingItself, &FileBrowser::importFiles},
    {{k('m')}, "Move File", Column::left, {"Move", kHintFileKey}, Use::writes, &FileBrowser::moveEntry},
    {{k('o')}, "Sort Area", Column::left, {"Order", kHintKey}, Use::writes, &FileBrowser::sortTheArea},
    {{k('p')}, "Peek Into Archive", Column::left, {"Peek", kHintKey}, Use::reads, &FileBrowser::peek},
    {{k('s')}, "SearchSpec", Column::left, {"Search", kHintKey}, Use::reads, &FileBrowser::askSearchSpec},
    {{k('w')}, "Twins (Duplicates)", Column::left, {}, Use::reads, &FileBrowser::showDuplicates},
    {{k('t')}, "Tag File", Column::middle, {"Tag", kHintFileKey}, Use::reads, &FileBrowser::tag},
    {{k('u')}, "UnTag File", Column::middle, {"UnTag", kHintFileKey}, Use::reads, &FileBrowser::untag},
    {{k('v')}, "VirusScan File", Column::middle, {"VirCheck", kHintFileKey}, Use::reads, &FileBrowser::virusScan},
    {{k('x')}, "Edit Ext. Desc.", Column::middle, {}, Use::writes, &FileBrowser::editDescription},
    {{k('z')}, "Update FileSize", Column::middle, {"SiZe", kHintFileKey}, Use::writes, &FileBrowser::updateSize},
    {{k('[')}, "Search Down", Column::middle, {}, Use::reads, &FileBrowser::searchDown},
    {{k(']')}, "Search Up", Column::middle, {}, Use::reads, &FileBrowser::searchUp},
    {{platform::key::esc}, "Dir Level", Column::middle, {}, Use::reads, &FileBrowser::leaveForAreaLevel},
    {{alt('C')}, "UnComment Tagged", Column::right, {}, Use::writesCheckingItself, &FileBrowser::uncommentTagged},
    {{alt('D')}, "Delete Tagged", Column::right, {}, Use::writes, &FileBrowser::deleteTagged},
    {{alt('M')}, "Move Tagged", Column::right, {}, Use::writes, &FileBrowser::moveTagged},
    {{alt('S')}, "Shell To Dos", Column::right, {}, Use::reads, &FileBrowser::shell},
    {{alt('T')}, "Tag All Files", Column::right, {}, Use::reads, &FileBrowser::tagAll},
    {{alt('U')}, "UnTag All Files", Column::right, {}, Use::reads, &FileBrowser::untagAll},
    {{alt('V')}, "VirusScan Tagged", Column::right, {}, Use::reads, &FileBrowser::virusScanTagged},
    {{alt('Z')}, "SizeUpdate Tagged", Column::right, {}, Use::writes, &FileBrowser::updateTaggedSizes},
};
const FileCommand* commandOf(int number) { return frame::commandOf(kFileCommands, number); }

kit::KeyTable fileLevelKeys() { return frame::commandKeys(kFileCommands); }

}  // namespace

std::vector<frame::CommandLabel> fileLevelLabels() { return frame::commandLabels(kFileCommands); }

std::vector<platform::KeyCode> keysRefusedOnAReadOnlyList() {
  std::vector<platform::KeyCode> keys;
  for (const FileCommand& command : kFileCommands) {
    if (command.list != ListUse::writes) continue;
    for (platform::KeyCode key : command.keys)
      if (key != platform::key::none) keys.push_back(key);
  }
  return keys;
}

void fileBrowser(frame::RunContext& run) {
  FileBrowser browser(run);
  browser.run();
}

}  // namespace kav::files
