/*
 * Composes the lines of the file list and draws the list's title. drawFileLine reads an entry
 * through the session's list and passes it, with its tag state, to fileLineText, which only builds
 * text. The title is built from counts taken at the call, so it must be drawn again when the
 * number of entries changes.
 */
#include "files/file_list_line.h"

#include <string>

#include "board/list_rewrite.h"
#include "board/tag_table.h"
#include "data/area_list.h"
#include "data/open_list.h"
#include "frame/colors.h"
#include "frame/panel.h"
#include "frame/screen_frame.h"
#include "kit/window.h"
#include "platform/io_errors.h"

namespace kav::files {

namespace {
constexpr int kTitleRule = 72;
constexpr kit::Attr kRuleAttr = frame::color::fileListRule;
constexpr kit::Attr kTitleAttr = frame::color::fileListTitle;
}  // namespace

Text fileLineText(std::uint32_t entry, const data::FileRecord& record, bool tagged) {
  Text line = frame::padLeft(std::to_string(entry), 5) + " " + data::fieldText(record.fileName) + "   " +
              data::fieldText(record.description);
  // The mark replaces a character, so the columns stay in place: entry 12 loses a leading blank,
  // entry 12345 keeps its last four digits.
  if (tagged) line[0] = kTagMark;
  if (line.size() > kFileLineLength) line.resize(kFileLineLength);
  return line;
}

Text drawFileLine(board::ListSession& session, std::uint32_t entry) {
  data::FileRecord record;
  if (!session.list.shownEntry(entry, record)) platform::runtimeError(session.list.file().lastFailure());
  return fileLineText(entry, record, session.tags.isTagged(entry));
}

void drawFileListTitle(data::Board& board, data::OpenList& list) {
  kit::Window& window = frame::fileListWindow();
  // The rule goes first because the title is written over its middle.
  window.writeCentered(0, Text(kTitleRule, static_cast<char>(kit::frame::horizontal)), kRuleAttr);
  // The count is of the entries listed; a header that counts otherwise
  // than the file holds says so, rather than promise entries that are not
  // there.
  const std::uint32_t listed = board::reachableEntries(list);
  const std::uint32_t counted = list.entryCount();
  const std::uint32_t inFile = board::entriesInFile(list);
  Text count = std::to_string(listed) + " Records";
  // A header count of 12 with 10 in the file adds "(header: 12)"; 10 with 12 adds "(12 in the
  // file)".
  if (counted > inFile) count += " (header: " + std::to_string(counted) + ")";
  if (counted < inFile) count += " (" + std::to_string(inFile) + " in the file)";
  window.writeCentered(0, "[ File Listing: " + board.areaTitle(list.area()) + ", " + count + " ]", kTitleAttr);
}

}  // namespace kav::files
