// Entry screens: a set of fields edited in place on the screen.
//
//   EntryScreen form({.left = 4, .top = rows - 12, .right = 75, .bottom = rows - 4});
//   form.options().normalAttr = 0x70;
//   form.options().editingAttr = 0x9E;
//   int name = form.addField({.row = 2, .col = 11, .width = 40, .required = true});
//   int dsl = form.addField({.row = 6, .col = 11, .width = 3, .picture = "999",
//                            .kind = FieldKind::number, .min = 0, .max = 255});
//   int dar = form.addField({.row = 6, .col = 66, .width = 1, .picture = "!",
//                            .kind = FieldKind::character, .min = ' ', .max = 'P'});
//   int when = form.addField({.row = 8, .col = 10, .width = 8, .picture = "mm/dd/yy",
//                             .kind = FieldKind::date, .required = true});
//   form.field(name).validate = [](const Text& t) { return FieldCheck::accept(); };
//   form.keys().bind(altKey('B'), 1);          // an extra exit command
//   form.setText(name, "SYSOP"); form.setNumber(dsl, 10);
//   EntryResult r = form.run(startField);       // 0 or 1: the first field
//   if (r.exit == EntryExit::done) save(form.text(name), form.number(dsl));
//   lastField = r.stopField;
//
// Field positions are relative to the screen's area: row 1, column 1 is its
// top-left cell.  Fields are numbered from 1 in the order they were added.
// Fields are drawn straight onto the screen, so the window that holds them
// should be on top while the screen runs; when run() ends every field shows
// its value in the normal attribute.
//
// Pictures: "!" any character, letters turned to upper case; "9" a digit;
// "X" any character; an empty picture is "X" over the whole width.  A
// picture with other characters (literals), and every date picture
// ("mm/dd/yy": m, d, y are digits), is edited in fixed positions: the
// literals stand where they are and the cursor skips them; a picture of
// literals only can be entered but not typed into.
//
// Kinds: text; number (unsigned, edited as digits, checked against
// min..max, shown right-aligned when not being edited); character (one
// character, checked against min..max while typing); date (a real date for
// the picture's order, a two-digit year meaning 19yy from 80 on and 20yy
// below).  A field that is
// `required` refuses a value of blanks only.  A field's `validate` runs
// after these checks.  Every check runs when the cursor leaves the field
// and before done, PgUp and PgDn end the screen; not before Esc or an extra
// command.  A refused key or value beeps while options().beep is on, and a
// refused value's message is shown (options().showErrors) through
// options().showError (default: a small window, any key closes it).  The
// built-in refusals: code 1 "A value is required.", code 2 for a number or
// character out of range, code 3 for a date that does not exist.
//
// Keys (keys(), per entry screen, editable):
//   Tab, Enter, Down  next field      Shift-Tab, Up  previous field
//   Ctrl-K Ctrl-D, Ctrl-K Ctrl-Q, Ctrl-J (Ctrl-Enter)   done
//   PgUp  previous record      PgDn  next record
//   Esc and the key code 0     escape
// and in a field: characters, Left, Right, Home, End, Ctrl-Left,
// Ctrl-Right, Del, Backspace, Ins, Ctrl-Y (see kit/edit_buffer.h).  Past the
// last field the cursor wraps to the first and back (options().wrap).  A
// field with `endsScreen` set ends the screen with EntryExit::enteredField
// when the cursor moves into it; stopField is then the field it came from.
// The first printable key typed in a field replaces its whole content
// (options().firstKeyReplaces).  Keys are read with waitKey().
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "kit/edit_buffer.h"
#include "kit/key_table.h"
#include "kit/screen.h"

namespace kav::kit {

struct FieldCheck {
  bool ok = true;
  int errorCode = 0;
  Text message = {};
  static FieldCheck accept() { return {}; }
  static FieldCheck refuse(int code = 0, Text message = {}) { return {false, code, std::move(message)}; }
};

enum class FieldKind { text, number, character, date };

struct EntryField {
  int row = 1;
  int col = 1;
  int width = 1;
  Text picture = {};
  FieldKind kind = FieldKind::text;
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  bool required = false;
  std::function<FieldCheck(const Text& value)> validate = {};
  int helpIndex = 0;
  bool endsScreen = false;
};

namespace entry {
// Commands of the entry screen's own; the program's extra commands are 1
// to 999.
inline constexpr int nextField = 1100;
inline constexpr int previousField = 1101;
inline constexpr int done = 1102;
inline constexpr int previousRecord = 1103;
inline constexpr int nextRecord = 1104;
inline constexpr int escape = 1105;
}  // namespace entry

enum class EntryExit { escape, done, previousRecord, nextRecord, command, enteredField };

struct EntryResult {
  EntryExit exit = EntryExit::escape;
  int command = 0;       // the extra command, for EntryExit::command
  int stopField = 1;     // the field the cursor was in
  int enteredField = 0;  // the field entered, for EntryExit::enteredField
};

struct EntryOptions {
  Attr normalAttr = 0x70;
  Attr editingAttr = 0x1F;
  bool firstKeyReplaces = true;
  bool wrap = true;
  bool beep = true;
  bool showErrors = false;
  std::function<void(int code, const Text& message)> showError = {};  // empty: the default window
};

class EntryScreen {
 public:
  explicit EntryScreen(const Rect& area);

  int addField(EntryField field);
  EntryField& field(int number);
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  EntryOptions& options() { return options_; }
  KeyTable& keys() { return keys_; }

  void setText(int field, Text value);
  const Text& text(int field) const;
  void setNumber(int field, std::uint32_t value);
  std::uint32_t number(int field) const;  // 0 when empty

  // Draws every field in the normal attribute.
  void draw();
  EntryResult run(int startField);

  // The checks of leaving a field, on its current value.
  FieldCheck check(int field) const;

 private:
  struct FieldState {
    EntryField layout;
    Text value;
  };
  bool fixedPositions(const FieldState& f) const;
  std::optional<std::uint8_t> accepts(const FieldState& f, int position, std::uint8_t ch) const;
  void drawField(int number, bool editing);
  void beginEditing(int number);
  void endEditing(int number);
  bool leaveAllowed(int number);
  void refuse(const FieldCheck& check);
  void handleFieldKey(int number, platform::KeyCode key);
  void handleFixedKey(FieldState& f, platform::KeyCode key);
  bool isFixedEditable(const FieldState& f, int position) const;
  int nextFixedSlot(const FieldState& f, int from, int step) const;

  Rect area_;
  std::vector<FieldState> fields_;
  EntryOptions options_;
  KeyTable keys_;
  // The field being edited.
  EditBuffer buffer_;
  bool insert_ = true;
  int fixedCursor_ = 0;
  bool fixedArmed_ = false;
};

}  // namespace kav::kit
