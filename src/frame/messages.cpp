/*
 * Shows one-line texts in the shared message and prompt windows and reads the operator's answers.
 * Each text passes through openLine, which raises the window and clears its row; messages and
 * questions are then fitted and sent to the terminal by showLine. Functions that wait for a key
 * take the window away afterwards, while a plain message stays for its caller to erase. Longer
 * words are split into rows first.
 */
#include "frame/messages.h"

#include <algorithm>

#include "frame/colors.h"
#include "frame/message_fit.h"
#include "frame/screen_frame.h"
#include "kit/line_editor.h"
#include "platform/screen_console.h"

namespace kav::frame {

namespace {

constexpr kit::Attr kInside = color::message;
constexpr kit::Attr kFrameLine = color::messageFrame;
constexpr kit::Attr kTitle = color::messageTitle;
constexpr int kLineWidth = static_cast<int>(kMessageRoom);
constexpr int kPromptRoom = 60;

void writeTitle(kit::Window& window, const Text& title) {
  if (title.empty()) return;
  // A fresh frame line goes down first, or the ends of a longer earlier title would show beside a
  // shorter one.
  window.fill(0, 1, 1, kLineWidth, kit::frame::horizontal, kFrameLine);
  window.writeCentered(0, "[ " + title + " ]", kTitle);
}

void openLine(kit::Window& window, const Text& title) {
  // Raising the window is what lets callers remove it with eraseTopWindow; otherwise that call
  // would hit another window.
  window.bringToTop();
  writeTitle(window, title);
  window.fill(1, 1, 1, kLineWidth, ' ', kInside);
}

}  // namespace

namespace {

// The text centred on the window's line, on the terminal at once.
void showLine(kit::Window& window, const Text& title, const Text& text) {
  openLine(window, title);
  window.writeCentered(1, fitMessage(text, kLineWidth), kInside);
  // A message usually announces work that follows without waiting for a
  // key, so it must reach the terminal now, not at the next key wait.
  platform::showNow();
}

bool askIn(kit::Window& window, const Text& title, const Text& question) {
  showLine(window, title, question);
  const bool yes = platform::upCase(platform::keyChar(platform::readKey())) == 'Y';
  kit::eraseTopWindow();
  return yes;
}

}  // namespace

void showMessage(const Text& title, const Text& text) { showLine(messageWindow(), title, text); }

void showError(const Text& text) {
  showMessage("Error!", text);
  platform::tone(300, 100);
  platform::readKey();
  kit::eraseTopWindow();
}

// Asks in the message window itself, so a message standing there is overwritten and gone after the
// answer.
bool askYesNo(const Text& title, const Text& question) { return askIn(messageWindow(), title, question); }

bool askOverwriteChangedFile(const Text& dosPath) {
  // With no separator, npos + 1 wraps to 0 and the whole text is the name; C:\FILES\UP.DIR is cut
  // at 9.
  const Text name = dosPath.substr(dosPath.find_last_of("\\/:") + 1);
  // One wording, which fits the line with any 8.3 name.
  return askIn(promptWindow(), "Verify", name + " changed since kav read it. Overwrite (Y/N)?");
}

Answer askYesNoOrStop(const Text& title, const Text& question) {
  showLine(promptWindow(), title, question);
  const platform::KeyCode key = platform::readKey();
  kit::eraseTopWindow();
  if (key == platform::key::esc) return Answer::escape;
  return platform::upCase(platform::keyChar(key)) == 'Y' ? Answer::yes : Answer::no;
}

bool promptLine(const Text& title, const Text& prompt, Text& value) {
  kit::Window& window = promptWindow();
  openLine(window, title);
  window.write(1, 2, prompt, kInside);
  // Subtracting as int lets an overlong prompt go negative and become 0 instead of wrapping; a
  // prompt of 9 characters leaves 51.
  const int room = std::max(0, kPromptRoom - static_cast<int>(prompt.size()));
  kit::LineEditEnd end = kit::editLine(window.screenRow(1), window.screenCol(2), prompt, value,
                                       {.promptAttr = kTitle,
                                        .textAttr = kInside,
                                        .maxLength = room,
                                        .upperCase = true,
                                        .insertMode = true,
                                        .firstKeyReplaces = true});
  kit::eraseTopWindow();
  return end == kit::LineEditEnd::accepted;
}

namespace {
// Shows each row under `title` and waits for a key after each.
void showRows(const Text& title, const std::vector<Text>& rows, std::size_t from) {
  for (std::size_t i = from; i < rows.size(); ++i) {
    showMessage(title, rows[i]);
    platform::readKey();
    messageWindow().erase();
  }
}
}  // namespace

std::vector<Text> messageRows(const Text& words) {
  std::vector<Text> rows;
  std::size_t start = 0;
  while (start < words.size()) {
    while (start < words.size() && words[start] == ' ') ++start;
    // Trailing blanks make no row of their own, and words of blanks alone give no rows.
    if (start >= words.size()) break;
    std::size_t end = start + kMessageRoom;
    if (end >= words.size()) {
      rows.push_back(words.substr(start));
      break;
    }
    // The search includes the character just past the row, so a word ending exactly at the row's
    // edge stays whole.
    const std::size_t blank = words.rfind(' ', end);
    // A blank counts only in the row's second half. From start 0, a blank at 40 gives a row of 40
    // characters, but one at 20 is passed over and the row is cut at 62. The test also rejects a
    // blank before start, so every pass moves forward.
    if (blank != Text::npos && blank > start + kMessageRoom / 2) end = blank;
    rows.push_back(words.substr(start, end - start));
    start = end;
  }
  return rows;
}

void tellError(const Text& words) {
  const std::vector<Text> rows = messageRows(words);
  if (rows.empty()) return;
  showError(rows[0]);
  showRows("Error!", rows, 1);
}

void tellDone(const Text& title, const Text& words) {
  std::vector<Text> rows = messageRows(words);
  // Empty words still get one blank row, so the title is seen and a key awaited.
  if (rows.empty()) rows.push_back({});
  showRows(title, rows, 0);
}

void showWorking(const Text& text) { showMessage("Working", text); }

}  // namespace kav::frame
