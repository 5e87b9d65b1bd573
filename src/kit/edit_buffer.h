// The text and cursor of one line being edited, and what the editing keys do
// to them.  Shared by the line editor and the entry screen's fields; it draws
// nothing.
//
//   EditBuffer b("OLD", 10);
//   b.armFirstKey();                 // a printable first key replaces all
//   b.handle(keyFor('x'), filter);   // Outcome::changed, text "x"
//
// Keys: printable characters (insert or overwrite at the cursor), Left,
// Right, Home, End, Ctrl-Left, Ctrl-Right (word), Del, Backspace, Ins
// (toggles insert mode), Ctrl-Y (clears the text).  A character is offered
// to `filter` with its position first: the filter returns the character to
// store (e.g. upper-cased) or nothing to refuse it.  A key that would make
// the text longer than the limit is refused and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/keys.h"
#include "platform/text.h"

namespace kav::kit {

class EditBuffer {
 public:
  using Filter = std::function<std::optional<std::uint8_t>(int position, std::uint8_t ch)>;
  enum class Outcome { changed, moved, refused, notMine };

  // `cursorPastEnd`: the cursor may stand after a full text (a line editor);
  // otherwise it stops on the last position (a fixed-width field).
  EditBuffer(Text text = {}, int maxLength = 255, bool insertMode = true, bool cursorPastEnd = true);

  Outcome handle(platform::KeyCode key, const Filter& filter = {});

  const Text& text() const { return text_; }
  int cursor() const { return cursor_; }
  int maxLength() const { return maxLength_; }
  bool insertMode() const { return insert_; }
  void setInsertMode(bool on) { insert_ = on; }
  void setText(Text text);  // cut to the limit; cursor at its end
  void setCursor(int position);
  void armFirstKey() { firstKeyArmed_ = true; }

 private:
  int lastCursorPosition() const;
  bool typeChar(std::uint8_t ch, const Filter& filter);

  Text text_;
  int maxLength_;
  bool insert_;
  bool cursorPastEnd_;
  int cursor_ = 0;
  bool firstKeyArmed_ = false;
};

}  // namespace kav::kit
