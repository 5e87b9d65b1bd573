/*
 * Fits texts of any length into the message window by breaking them into rows shown one after
 * another. tellError and tellDone both wrap through messageRows and page through showRows, which
 * waits for a key after each row.
 */
#include "files/operator_words.h"

#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/screen_console.h"

namespace kav::files {

namespace {
// Shows each row under `title` and waits for a key after each.
void showRows(const Text& title, const std::vector<Text>& rows, std::size_t from) {
  for (std::size_t i = from; i < rows.size(); ++i) {
    frame::showMessage(title, rows[i]);
    readKey();
    frame::messageWindow().erase();
  }
}
}  // namespace

std::vector<Text> messageRows(const Text& words) {
  std::vector<Text> rows;
  std::size_t start = 0;
  while (start < words.size()) {
    while (start < words.size() && words[start] == ' ') ++start;
    if (start >= words.size()) break;
    std::size_t end = start + kMessageRoom;
    if (end >= words.size()) {
      rows.push_back(words.substr(start));
      break;
    }
    // The search includes the position just past the room, so a row may fill it exactly. A blank
    // in the first half is ignored and the word is cut instead. With room for 10, "one two three"
    // breaks at position 7 into "one two" and "three".
    const std::size_t blank = words.rfind(' ', end);
    if (blank != Text::npos && blank > start + kMessageRoom / 2) end = blank;
    rows.push_back(words.substr(start, end - start));
    start = end;
  }
  return rows;
}

void tellError(const Text& words) {
  const std::vector<Text> rows = messageRows(words);
  if (rows.empty()) return;
  frame::showError(rows[0]);
  showRows("Error!", rows, 1);
}

void tellDone(const Text& title, const Text& words) {
  std::vector<Text> rows = messageRows(words);
  // Empty words still give one row, so the title appears and a key is awaited.
  if (rows.empty()) rows.push_back({});
  showRows(title, rows, 0);
}

}  // namespace kav::files

namespace kav::files {

void showWorking(const Text& text) {
  frame::showMessage("Working", text);
}

}  // namespace kav::files
