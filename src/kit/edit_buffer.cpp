/*
 * Applies editing keys to one line of text while keeping the text within its limit and the cursor
 * between 0 and lastCursorPosition. handle sends printable keys through typeChar, which may refuse
 * them, and deals with the other editing keys itself. A refused key leaves text, cursor and
 * first-key state as they were.
 */
#include "kit/edit_buffer.h"

#include <algorithm>

namespace kav::kit {

// A limit of at least 1 keeps the last cursor position from going below 0. setText runs in the
// body because it needs the limit and cursorPastEnd_ already set.
EditBuffer::EditBuffer(Text text, int maxLength, bool insertMode, bool cursorPastEnd)
    : maxLength_(std::max(maxLength, 1)), insert_(insertMode), cursorPastEnd_(cursorPastEnd) {
  setText(std::move(text));
}

void EditBuffer::setText(Text text) {
  if (static_cast<int>(text.size()) > maxLength_) text.resize(static_cast<std::size_t>(maxLength_));
  text_ = std::move(text);
  cursor_ = lastCursorPosition();
}

// With a limit of 8, a full text lets the cursor reach 8 in a line editor but 7 in a fixed-width
// field; a text of 3 allows 3 in both.
int EditBuffer::lastCursorPosition() const {
  int len = static_cast<int>(text_.size());
  return cursorPastEnd_ ? len : std::min(len, maxLength_ - 1);
}

void EditBuffer::setCursor(int position) { cursor_ = std::clamp(position, 0, lastCursorPosition()); }

bool EditBuffer::typeChar(std::uint8_t ch, const Filter& filter) {
  Text before = text_;
  int len = static_cast<int>(text_.size());
  auto pos = static_cast<std::size_t>(cursor_);
  // At the end of the text there is nothing to overwrite, so overwrite mode appends and the limit
  // applies there too.
  if (insert_ || cursor_ >= len) {
    if (len >= maxLength_) return false;
    text_.insert(pos, 1, static_cast<char>(ch));
  } else {
    text_[pos] = static_cast<char>(ch);
  }
  if (filter) {
    // Every position from the cursor on is offered again: an insert moves
    // the characters after it to positions with perhaps other rules.
    for (std::size_t i = pos; i < text_.size(); ++i) {
      auto accepted = filter(static_cast<int>(i), static_cast<std::uint8_t>(text_[i]));
      if (!accepted) {
        text_ = before;
        return false;
      }
      text_[i] = static_cast<char>(*accepted);
      // Overwriting shifts nothing, so only the typed character needs the filter.
      if (!insert_ && i == pos) break;
    }
  }
  cursor_ = std::min(cursor_ + 1, lastCursorPosition());
  return true;
}

EditBuffer::Outcome EditBuffer::handle(platform::KeyCode key, const Filter& filter) {
  bool armed = firstKeyArmed_;
  // Any key uses up the armed state, so after a cursor key typing edits the old text instead of
  // replacing it.
  firstKeyArmed_ = false;
  int len = static_cast<int>(text_.size());
  if (platform::isPrintableKey(key)) {
    // Saved before the clear below; typeChar's own undo would only bring back the emptied text.
    Text before = text_;
    int cursorBefore = cursor_;
    if (armed) {
      text_.clear();
      cursor_ = 0;
    }
    if (typeChar(platform::keyChar(key), filter)) return Outcome::changed;
    text_ = before;
    cursor_ = cursorBefore;
    firstKeyArmed_ = armed;  // a refused key was not a first key
    return Outcome::refused;
  }
  auto isWordChar = [&](int i) { return text_[static_cast<std::size_t>(i)] != ' '; };
  switch (key) {
    case platform::key::left:
      if (cursor_ > 0) --cursor_;
      return Outcome::moved;
    case platform::key::right:
      setCursor(cursor_ + 1);
      return Outcome::moved;
    case platform::key::home:
      cursor_ = 0;
      return Outcome::moved;
    case platform::key::end:
      cursor_ = lastCursorPosition();
      return Outcome::moved;
    // Skips blanks, then the word before them: in "AB CD" the cursor goes from 5 to 3, then from 3
    // to 0.
    case platform::key::ctrlLeft: {
      int i = cursor_;
      while (i > 0 && !isWordChar(i - 1)) --i;
      while (i > 0 && isWordChar(i - 1)) --i;
      cursor_ = i;
      return Outcome::moved;
    }
    case platform::key::ctrlRight: {
      int i = cursor_;
      while (i < len && isWordChar(i)) ++i;
      while (i < len && !isWordChar(i)) ++i;
      // i may equal the text length, which a full fixed-width field does not allow, so setCursor
      // limits it.
      setCursor(i);
      return Outcome::moved;
    }
    case platform::key::ins:
      insert_ = !insert_;
      return Outcome::moved;
    case platform::key::del:
      // Nothing to delete, but the key still counts as handled.
      if (cursor_ >= len) return Outcome::moved;
      text_.erase(static_cast<std::size_t>(cursor_), 1);
      return Outcome::changed;
    case platform::key::backspace:
      if (cursor_ == 0) return Outcome::moved;
      // On the last position of a full field, Backspace takes the character
      // under the cursor, which is the one before a cursor past the end.
      if (!cursorPastEnd_ && cursor_ == len - 1 && len == maxLength_) {
        // The cursor stays put: "ABCD" with limit 4 and cursor 3 becomes "ABC" with the cursor
        // just after the C.
        text_.erase(static_cast<std::size_t>(cursor_), 1);
        return Outcome::changed;
      }
      --cursor_;
      text_.erase(static_cast<std::size_t>(cursor_), 1);
      return Outcome::changed;
    default:
      break;
  }
  if (key == platform::ctrlKey('Y')) {
    text_.clear();
    cursor_ = 0;
    return Outcome::changed;
  }
  return Outcome::notMine;
}

}  // namespace kav::kit
