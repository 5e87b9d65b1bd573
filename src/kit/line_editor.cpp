/*
 * Repeats a cycle of scrolling, drawing and reading one key, while an EditBuffer keeps the text
 * and its cursor. Enter and Esc are caught here and end the loop. The other keys go to the buffer,
 * with the upper-casing filter if one is set.
 */
#include "kit/line_editor.h"

#include <algorithm>

#include "kit/edit_buffer.h"
#include "platform/screen_console.h"

namespace kav::kit {

LineEditEnd editLine(int row, int col, std::string_view prompt, Text& value, const LineEditOptions& options) {
  CursorKeeper keeper;
  const Text original = value;
  EditBuffer buffer(value, options.maxLength, options.insertMode, true);
  if (options.firstKeyReplaces) buffer.armFirstKey();
  EditBuffer::Filter filter;
  if (options.upperCase)
    filter = [](int, std::uint8_t ch) -> std::optional<std::uint8_t> { return platform::upCase(ch); };

  writeText(row, col, prompt, options.promptAttr);
  int textCol = col + static_cast<int>(prompt.size());
  // The visible part: maxLength cells and one for the cursor after a full
  // text, as far as the screen reaches.
  int visible = std::max(1, std::min(options.maxLength + 1, screenColumns() - textCol + 1));
  int offset = 0;
  for (;;) {
    if (buffer.cursor() < offset) offset = buffer.cursor();
    // With 10 visible cells and offset 0, a cursor at 10 gives offset 1 and stands in the last
    // cell.
    if (buffer.cursor() >= offset + visible) offset = buffer.cursor() - visible + 1;
    Text shown = buffer.text().substr(std::min<std::size_t>(static_cast<std::size_t>(offset), buffer.text().size()));
    // Leaves out the extra cell meant for the cursor alone. Padding to this width wipes characters
    // left over from a longer text.
    int cells = std::min(visible, options.maxLength);
    shown.resize(static_cast<std::size_t>(cells), ' ');
    writeText(row, textCol, shown, options.textAttr);
    setCursor(row, textCol + buffer.cursor() - offset);
    setCursorShape(buffer.insertMode() ? platform::CursorShape::normal : platform::CursorShape::block);

    platform::KeyCode k = platform::readKey();
    if (k == platform::key::enter) {
      value = buffer.text();
      return LineEditEnd::accepted;
    }
    if (k == platform::key::esc) {
      value = original;
      return LineEditEnd::escaped;
    }
    if (buffer.handle(k, filter) == EditBuffer::Outcome::refused) platform::beep();
  }
}

}  // namespace kav::kit
