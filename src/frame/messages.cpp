#include "frame/messages.h"

#include <algorithm>

#include "frame/message_fit.h"
#include "frame/screen_frame.h"
#include "kit/line_editor.h"
#include "platform/screen_console.h"

namespace kav::frame {

namespace {

constexpr kit::Attr kInside = 0x9F;
constexpr kit::Attr kFrameLine = 0x9B;
constexpr kit::Attr kTitle = 0x9E;
constexpr int kLineWidth = 62;
constexpr int kPromptRoom = 60;

void writeTitle(kit::Window& window, const Text& title) {
  if (title.empty()) return;
  window.fill(0, 1, 1, kLineWidth, kit::frame::horizontal, kFrameLine);
  window.writeCentered(0, "[ " + title + " ]", kTitle);
}

void openLine(kit::Window& window, const Text& title) {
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
  showNow();
}

bool askIn(kit::Window& window, const Text& title, const Text& question) {
  showLine(window, title, question);
  const bool yes = upCase(keyChar(readKey())) == 'Y';
  kit::eraseTopWindow();
  return yes;
}

}  // namespace

void showMessage(const Text& title, const Text& text) { showLine(messageWindow(), title, text); }

void showError(const Text& text) {
  showMessage("Error!", text);
  tone(300, 100);
  readKey();
  kit::eraseTopWindow();
}

bool askYesNo(const Text& title, const Text& question) { return askIn(messageWindow(), title, question); }

bool askOverwriteChangedFile(const Text& dosPath) {
  const Text name = dosPath.substr(dosPath.find_last_of("\\/:") + 1);
  // One wording, which fits the line with any 8.3 name.
  return askIn(promptWindow(), "Verify", name + " changed since kav read it. Overwrite (Y/N)?");
}

Answer askYesNoOrStop(const Text& title, const Text& question) {
  showLine(promptWindow(), title, question);
  const KeyCode key = readKey();
  kit::eraseTopWindow();
  if (key == key::esc) return Answer::escape;
  return upCase(keyChar(key)) == 'Y' ? Answer::yes : Answer::no;
}

bool promptLine(const Text& title, const Text& prompt, Text& value) {
  kit::Window& window = promptWindow();
  openLine(window, title);
  window.write(1, 2, prompt, kInside);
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

}  // namespace kav::frame
