/*
 * Edits a set of fields in place, one current field at a time. fixedPositions splits the work in
 * two: fields with literals are edited directly in their stored value, the others in buffer_,
 * which is copied back when the field is left. run() places the cursor, reads a keystroke, hands
 * unbound keys to handleFieldKey and turns commands into a move or an exit. beginEditing and
 * endEditing bracket the time a field is current, and leaveAllowed stands between them wherever
 * the value must pass its checks.
 */
#include "kit/entry_screen.h"

#include <algorithm>
#include <cassert>

#include "kit/date_picture.h"
#include "kit/window.h"
#include "platform/screen_console.h"

namespace kav::kit {

namespace {

bool isPictureSlot(char p) { return p == '!' || p == '9' || p == 'X'; }
bool isDateSlot(char p) { return p == 'm' || p == 'd' || p == 'y'; }
bool isDigit(std::uint8_t ch) { return ch >= '0' && ch <= '9'; }

Text trimmed(const Text& t) {
  std::size_t first = t.find_first_not_of(' ');
  if (first == Text::npos) return {};
  return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

Text charText(std::uint32_t ch) {
  if (ch == ' ') return "blank";
  return Text("'") + static_cast<char>(ch) + "'";
}

void showErrorWindow(const Text& message) {
  // A 20-character message on an 80-column screen gets a box 24 wide starting at column 29; a long
  // message is limited to two columns less than the screen.
  int width = std::min(screenColumns() - 2, static_cast<int>(message.size()) + 4);
  int left = 1 + (screenColumns() - width) / 2;
  int top = std::max(1, screenRows() / 2 - 1);
  Window box({left, top, left + width - 1, top + 2}, {.inside = 0x4F, .frame = 0x4F});
  box.display();
  box.writeCentered(1, message, 0x4F);
  platform::readKey();
  box.erase();
}

}  // namespace

EntryScreen::EntryScreen(const Rect& area) : area_(area) {
  keys_.bind(platform::key::tab, entry::nextField);
  keys_.bind(platform::key::enter, entry::nextField);
  keys_.bind(platform::key::down, entry::nextField);
  keys_.bind(platform::key::shiftTab, entry::previousField);
  keys_.bind(platform::key::up, entry::previousField);
  keys_.bind(platform::ctrlKey('K'), platform::ctrlKey('D'), entry::done);
  keys_.bind(platform::ctrlKey('K'), platform::ctrlKey('Q'), entry::done);
  keys_.bind(platform::key::ctrlEnter, entry::done);
  keys_.bind(platform::key::pgUp, entry::previousRecord);
  keys_.bind(platform::key::pgDn, entry::nextRecord);
  keys_.bind(platform::key::esc, entry::escape);
  keys_.bind(platform::key::none, entry::escape);
}

// The field is stored before setText runs, because setText works from the stored layout. Setting
// an empty text lays down the literals, so "mm/dd/yy" starts as blanks around two slashes.
int EntryScreen::addField(EntryField field) {
  field.width = std::max(field.width, 1);
  fields_.push_back({std::move(field), {}});
  int number = fieldCount();
  setText(number, {});
  return number;
}

// The reference points into the vector, so a later addField may invalidate it. Changing width or
// picture through it leaves the stored value in its old shape until setText is called.
EntryField& EntryScreen::field(int number) {
  assert(number >= 1 && number <= fieldCount());
  return fields_[static_cast<std::size_t>(number - 1)].layout;
}

namespace {
// A picture shorter than the field is continued with 'X', so the remaining positions take any
// character.
char pictureAt(const EntryField& f, int position) {
  if (position < static_cast<int>(f.picture.size())) return f.picture[static_cast<std::size_t>(position)];
  return 'X';
}
}  // namespace

// One literal is enough: "999" is edited freely, "99-99" in fixed positions.
bool EntryScreen::fixedPositions(const FieldState& f) const {
  if (f.layout.kind == FieldKind::date) return true;
  return std::any_of(f.layout.picture.begin(), f.layout.picture.end(), [](char p) { return !isPictureSlot(p); });
}

// The letters m, d and y are slots in a date field only; in other kinds they are literals.
bool EntryScreen::isFixedEditable(const FieldState& f, int position) const {
  char p = pictureAt(f.layout, position);
  return isPictureSlot(p) || (f.layout.kind == FieldKind::date && isDateSlot(p));
}

std::optional<std::uint8_t> EntryScreen::accepts(const FieldState& f, int position, std::uint8_t ch) const {
  char p = pictureAt(f.layout, position);
  // Upper-casing comes before the range test, so 'p' typed into a "!" field whose maximum is 'P'
  // is accepted as 'P'.
  if (p == '!') ch = platform::upCase(ch);
  if ((p == '9' || (f.layout.kind == FieldKind::date && isDateSlot(p))) && !isDigit(ch)) return std::nullopt;
  if (f.layout.kind == FieldKind::number && !isDigit(ch)) return std::nullopt;
  if (f.layout.kind == FieldKind::character && (ch < f.layout.min || ch > f.layout.max)) return std::nullopt;
  return ch;
}

void EntryScreen::setText(int number, Text value) {
  FieldState& f = fields_[static_cast<std::size_t>(number - 1)];
  auto width = static_cast<std::size_t>(f.layout.width);
  if (fixedPositions(f)) {
    // The value is laid over the picture position by position, and what falls on a literal is
    // dropped: "01-15-93" in "mm/dd/yy" becomes "01/15/93". Slots beyond the end of the value stay
    // blank.
    Text slots(width, ' ');
    for (std::size_t i = 0; i < width; ++i) {
      if (!isFixedEditable(f, static_cast<int>(i))) {
        slots[i] = pictureAt(f.layout, static_cast<int>(i));
      } else if (i < value.size()) {
        slots[i] = value[i];
      }
    }
    f.value = std::move(slots);
  } else {
    if (value.size() > width) value.resize(width);
    f.value = std::move(value);
  }
}

const Text& EntryScreen::text(int number) const { return fields_[static_cast<std::size_t>(number - 1)].value; }

void EntryScreen::setNumber(int number, std::uint32_t value) { setText(number, std::to_string(value)); }

std::uint32_t EntryScreen::number(int number) const {
  Text digits = trimmed(text(number));
  std::uint64_t n = 0;
  for (char c : digits) {
    if (!isDigit(static_cast<std::uint8_t>(c))) return 0;
    // Clamped after each digit, so a long row of digits stays at 4294967295 and neither this nor
    // the final cast wraps.
    n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c - '0'), 0xFFFFFFFFu);
  }
  return static_cast<std::uint32_t>(n);
}

FieldCheck EntryScreen::check(int number) const {
  const FieldState& f = fields_[static_cast<std::size_t>(number - 1)];
  const EntryField& layout = f.layout;
  bool empty = true;
  for (int i = 0; i < static_cast<int>(f.value.size()); ++i) {
    // Literals do not count as content; an untouched date is therefore empty despite its slashes.
    bool slot = !fixedPositions(f) || isFixedEditable(f, i);
    if (slot && f.value[static_cast<std::size_t>(i)] != ' ') empty = false;
  }
  if (empty && layout.required) return FieldCheck::refuse(1, "A value is required.");
  // An optional field left blank skips the checks of its kind, but its validate function below
  // still runs.
  if (!empty) {
    switch (layout.kind) {
      case FieldKind::number: {
        Text digits = trimmed(f.value);
        bool allDigits =
            std::all_of(digits.begin(), digits.end(), [](char c) { return isDigit(static_cast<std::uint8_t>(c)); });
        std::uint64_t n = 0;
        // The cap lies above any 32-bit maximum, so an overlong number still fails the range test
        // and the sum cannot wrap.
        for (char c : digits) n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c - '0'), 1ull << 40);
        if (!allDigits || n < layout.min || n > layout.max) {
          return FieldCheck::refuse(
              2, "Enter a number from " + std::to_string(layout.min) + " to " + std::to_string(layout.max) + ".");
        }
        break;
      }
      case FieldKind::character: {
        auto ch = static_cast<std::uint8_t>(f.value.empty() ? ' ' : f.value[0]);
        if (ch < layout.min || ch > layout.max) {
          return FieldCheck::refuse(
              2, "Enter a character from " + charText(layout.min) + " to " + charText(layout.max) + ".");
        }
        break;
      }
      case FieldKind::date:
        // A blank slot is no digit to parseDate, so a partly filled date is refused too.
        if (!parseDate(layout.picture, f.value))
          return FieldCheck::refuse(3, "Enter a valid date (" + layout.picture + ").");
        break;
      case FieldKind::text:
        break;
    }
  }
  if (layout.validate) return layout.validate(f.value);
  return FieldCheck::accept();
}

void EntryScreen::drawField(int number, bool editing) {
  const FieldState& f = fields_[static_cast<std::size_t>(number - 1)];
  auto width = static_cast<std::size_t>(f.layout.width);
  Text shown;
  // During free editing the current text is in buffer_, and f.value still holds what was last
  // stored.
  if (editing && !fixedPositions(f)) {
    shown = buffer_.text();
  } else if (!editing && f.layout.kind == FieldKind::number) {
    shown = trimmed(f.value);
    if (shown.size() < width) shown.insert(0, width - shown.size(), ' ');
  } else {
    shown = f.value;
  }
  // Padding to the full width wipes what a longer text left on the screen.
  shown.resize(width, ' ');
  // Area and field positions both count from 1, hence the subtraction: row 2 in an area whose top
  // is 5 is screen row 6.
  writeText(area_.top + f.layout.row - 1, area_.left + f.layout.col - 1, shown,
            editing ? options_.editingAttr : options_.normalAttr);
}

void EntryScreen::draw() {
  for (int i = 1; i <= fieldCount(); ++i) drawField(i, false);
}

// Returns `from` itself when it is a slot, else the next slot in the direction of `step`, or -1 at
// the edge. Going back from position 2 in "mm/dd/yy" passes the slash there and gives 1.
int EntryScreen::nextFixedSlot(const FieldState& f, int from, int step) const {
  for (int i = from; i >= 0 && i < f.layout.width; i += step) {
    if (isFixedEditable(f, i)) return i;
  }
  return -1;
}

void EntryScreen::beginEditing(int number) {
  FieldState& f = fields_[static_cast<std::size_t>(number - 1)];
  if (fixedPositions(f)) {
    // A picture of literals only has no slot, and the -1 becomes position 0.
    fixedCursor_ = std::max(0, nextFixedSlot(f, 0, 1));
    fixedArmed_ = options_.firstKeyReplaces;
  } else {
    Text start = f.layout.kind == FieldKind::number ? trimmed(f.value) : f.value;
    // Each free field gets a fresh buffer; insert_ carries the insert mode over from the field
    // edited before.
    buffer_ = EditBuffer(start, f.layout.width, insert_, false);
    buffer_.setCursor(0);
    if (options_.firstKeyReplaces) buffer_.armFirstKey();
  }
  drawField(number, true);
}

void EntryScreen::endEditing(int number) {
  FieldState& f = fields_[static_cast<std::size_t>(number - 1)];
  if (!fixedPositions(f)) {
    f.value = buffer_.text();
    insert_ = buffer_.insertMode();
  }
  drawField(number, false);
}

void EntryScreen::refuse(const FieldCheck& result) {
  if (options_.beep) platform::beep();
  // showErrors governs the program's own showError as well as the default window; the beep does
  // not depend on it.
  if (!options_.showErrors || result.message.empty()) return;
  if (options_.showError) {
    options_.showError(result.errorCode, result.message);
  } else {
    showErrorWindow(result.message);
  }
}

bool EntryScreen::leaveAllowed(int number) {
  FieldState& f = fields_[static_cast<std::size_t>(number - 1)];
  // check() reads the stored value, so the buffer must be copied first. After a refusal the buffer
  // is untouched and editing goes on from it.
  if (!fixedPositions(f)) f.value = buffer_.text();
  FieldCheck result = check(number);
  if (result.ok) return true;
  refuse(result);
  return false;
}

void EntryScreen::handleFixedKey(FieldState& f, platform::KeyCode key) {
  bool armed = fixedArmed_;
  // Whatever the first key is, it disarms the replacement; after a cursor key, typing overwrites
  // single positions.
  fixedArmed_ = false;
  auto at = [&](int i) -> char& { return f.value[static_cast<std::size_t>(i)]; };
  auto refused = [&] {
    if (options_.beep) platform::beep();
  };
  if (platform::isPrintableKey(key)) {
    // Fails when the picture has no slots, since the cursor otherwise moves from slot to slot.
    if (!isFixedEditable(f, fixedCursor_)) return refused();
    auto ch = accepts(f, fixedCursor_, platform::keyChar(key));
    if (!ch) return refused();
    // Wiping waits until the character is accepted, so a refused first key leaves the old content.
    // Typing 2 over "01/15/93" leaves the 2, the slashes and blanks.
    if (armed) {
      for (int i = 0; i < f.layout.width; ++i) {
        if (isFixedEditable(f, i)) at(i) = ' ';
      }
    }
    at(fixedCursor_) = static_cast<char>(*ch);
    int next = nextFixedSlot(f, fixedCursor_ + 1, 1);
    // On the last slot the cursor stays put, and a further character overwrites that slot.
    if (next >= 0) fixedCursor_ = next;
    return;
  }
  int moved = -1;
  switch (key) {
    case platform::key::left:
      moved = nextFixedSlot(f, fixedCursor_ - 1, -1);
      break;
    case platform::key::right:
      moved = nextFixedSlot(f, fixedCursor_ + 1, 1);
      break;
    case platform::key::home:
      moved = nextFixedSlot(f, 0, 1);
      break;
    case platform::key::end:
      moved = nextFixedSlot(f, f.layout.width - 1, -1);
      break;
    case platform::key::del:
      // Blanks the slot without pulling later characters left, as they belong to their positions.
      if (isFixedEditable(f, fixedCursor_)) at(fixedCursor_) = ' ';
      return;
    case platform::key::backspace: {
      int prev = nextFixedSlot(f, fixedCursor_ - 1, -1);
      if (prev >= 0) {
        fixedCursor_ = prev;
        at(prev) = ' ';
      }
      return;
    }
    default:
      return;
  }
  if (moved >= 0) fixedCursor_ = moved;
}

void EntryScreen::handleFieldKey(int number, platform::KeyCode key) {
  FieldState& f = fields_[static_cast<std::size_t>(number - 1)];
  if (fixedPositions(f)) {
    handleFixedKey(f, key);
  } else {
    auto filter = [&](int position, std::uint8_t ch) { return accepts(f, position, ch); };
    if (buffer_.handle(key, filter) == EditBuffer::Outcome::refused && options_.beep) platform::beep();
  }
  drawField(number, true);
}

EntryResult EntryScreen::run(int startField) {
  // Without fields the default result is returned: an escape with stopField 1.
  if (fields_.empty()) return {};
  int n = fieldCount();
  int current = startField >= 1 && startField <= n ? startField : 1;
  CursorKeeper keeper;
  draw();
  beginEditing(current);
  // Stores the text being edited on every exit, escape included, but checks nothing; callers that
  // need the checks run leaveAllowed first. `current` is captured by reference, so the result
  // names the field at the moment of leaving.
  auto finish = [&](EntryExit exit, int command = 0, int entered = 0) {
    endEditing(current);
    return EntryResult{exit, command, current, entered};
  };
  for (;;) {
    const FieldState& f = fields_[static_cast<std::size_t>(current - 1)];
    int cursorOffset = fixedPositions(f) ? fixedCursor_ : buffer_.cursor();
    setCursor(area_.top + f.layout.row - 1, area_.left + f.layout.col - 1 + cursorOffset);
    // Fixed positions have no insert mode, so they keep the normal shape; the block marks
    // overwriting in free fields.
    setCursorShape(fixedPositions(f) || buffer_.insertMode() ? platform::CursorShape::normal
                                                             : platform::CursorShape::block);

    KeyStroke stroke = readKeyStroke(keys_, [] { return platform::waitKey(); });
    if (stroke.brokenSequence) {
      if (options_.beep) platform::beep();
      continue;
    }
    if (!stroke.command) {
      handleFieldKey(current, stroke.key);
      continue;
    }
    int command = *stroke.command;
    switch (command) {
      case entry::nextField:
      case entry::previousField: {
        int target = current + (command == entry::nextField ? 1 : -1);
        // With 3 fields, moving on from the third gives 4, which wraps to 1, and moving back from
        // the first gives 0, which wraps to 3. Without wrapping both become 0, meaning no move.
        if (target > n) target = options_.wrap ? 1 : 0;
        if (target < 1) target = options_.wrap ? n : 0;
        // The edge is tested first, so a move that leads nowhere neither checks the value nor
        // reports an error.
        if (target == 0 || !leaveAllowed(current)) continue;
        // The target field never becomes current: the result gives it as enteredField, while
        // stopField remains the field just left.
        if (fields_[static_cast<std::size_t>(target - 1)].layout.endsScreen) {
          return finish(EntryExit::enteredField, 0, target);
        }
        endEditing(current);
        current = target;
        beginEditing(current);
        continue;
      }
      case entry::done:
      case entry::previousRecord:
      case entry::nextRecord:
        if (!leaveAllowed(current)) continue;
        return finish(command == entry::done             ? EntryExit::done
                      : command == entry::previousRecord ? EntryExit::previousRecord
                                                         : EntryExit::nextRecord);
      // Leaves without leaveAllowed, so a field holding an invalid value cannot keep the operator
      // on the screen.
      case entry::escape:
        return finish(EntryExit::escape);
      default:
        return finish(EntryExit::command, command);
    }
  }
}

}  // namespace kav::kit
