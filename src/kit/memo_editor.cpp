/*
 * Holds the text as a vector of lines without their breaks, together with a cursor and a scroll
 * position, and edits it in a loop of drawing, reading a key and carrying it out. editMemo cuts
 * the text out of the caller's buffer, looks keys up in the shared table and hands commands to
 * apply and printable characters to type. Both answer false for a refused change, which then
 * beeps. The buffer is written once, after the loop, and only if the lines differ from those at
 * the start.
 */
#include "kit/memo_editor.h"

#include <algorithm>
#include <vector>

#include "platform/screen_console.h"

namespace kav::kit {

namespace {

KeyTable standardMemoKeys() {
  KeyTable t;
  t.bind(platform::key::left, memo::left);
  t.bind(platform::key::right, memo::right);
  t.bind(platform::key::up, memo::up);
  t.bind(platform::key::down, memo::down);
  t.bind(platform::key::home, memo::home);
  t.bind(platform::key::end, memo::end);
  t.bind(platform::key::pgUp, memo::pageUp);
  t.bind(platform::key::pgDn, memo::pageDown);
  t.bind(platform::key::ctrlHome, memo::textStart);
  t.bind(platform::key::ctrlPgUp, memo::textStart);
  t.bind(platform::key::ctrlEnd, memo::textEnd);
  t.bind(platform::key::ctrlPgDn, memo::textEnd);
  t.bind(platform::key::ctrlLeft, memo::wordLeft);
  t.bind(platform::key::ctrlRight, memo::wordRight);
  t.bind(platform::key::enter, memo::newLine);
  t.bind(platform::key::backspace, memo::backspace);
  t.bind(platform::key::del, memo::del);
  t.bind(platform::key::ins, memo::toggleInsert);
  t.bind(platform::key::tab, memo::tab);
  t.bind(platform::ctrlKey('Y'), memo::deleteLine);
  t.bind(platform::ctrlKey('P'), memo::literal);
  t.bind(platform::key::esc, memo::exit);
  t.bind(platform::key::none, memo::exit);
  t.bind(platform::ctrlKey('K'), platform::ctrlKey('D'), memo::exit);
  return t;
}

// The text being edited, its cursor and its limits.
class Memo {
 public:
  Memo(const Text& text, const MemoOptions& o) : o_(o), insert_(o.insertMode) {
    for (std::string_view line : memoLines(text)) lines_.emplace_back(line);
    margin_ = o.rightMargin > 0 ? o.rightMargin : o.area.width();
  }

  Text text() const {
    Text out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (i > 0) out += o_.lineBreak;
      out += lines_[i];
    }
    return out;
  }

  // False when the command was refused.
  bool apply(int command);
  bool type(std::uint8_t ch);
  void draw();
  void placeCursor();
  bool insertMode() const { return insert_; }

 private:
  Text& line() { return lines_[static_cast<std::size_t>(row_)]; }
  int len() const { return static_cast<int>(lines_[static_cast<std::size_t>(row_)].size()); }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  int bytes() const {
    // Two lines of 3 and 4 bytes with CR LF between them count 1 + 2 + 7 = 10.
    int n = 1 + static_cast<int>(o_.lineBreak.size()) * (lineCount() - 1);  // end mark and line breaks
    for (const Text& l : lines_) n += static_cast<int>(l.size());
    return n;
  }
  bool roomFor(int moreBytes) const { return bytes() + moreBytes <= o_.bufferSize; }
  int wrapLimit() const { return o_.wordWrap ? std::min(margin_, o_.maxLineLength) : o_.maxLineLength; }
  void setColumn(int c) {
    col_ = std::clamp(c, 0, len());
    wantedCol_ = col_;
  }
  // Leaves wantedCol_ alone, so the column survives short lines: from column 20 down to a line of
  // 5 characters the cursor stands at 5, and one more step down to a line of 30 puts it back at
  // 20. setColumn, by contrast, sets a new wanted column.
  void moveToRow(int r) {
    row_ = std::clamp(r, 0, lineCount() - 1);
    col_ = std::min(wantedCol_, len());
  }
  bool insertText(const Text& s);
  bool splitLine();
  bool joinWithNext();

  const MemoOptions& o_;
  // Holds at least one line: memoLines gives one even for an empty text, and deleting the sole
  // line merely clears it. line() and the clamp in moveToRow need that.
  std::vector<Text> lines_;
  bool insert_;
  int margin_ = 0;
  int row_ = 0, col_ = 0, wantedCol_ = 0;
  int top_ = 0, leftCol_ = 0;
};

bool Memo::insertText(const Text& s) {
  auto n = static_cast<int>(s.size());
  Text& l = line();
  if (!insert_ && col_ + n <= len()) {
    l.replace(static_cast<std::size_t>(col_), s.size(), s);
    setColumn(col_ + n);
    return true;
  }
  int grow = insert_ ? n : col_ + n - len();
  if (!roomFor(grow)) return false;
  // A copy, so that a refusal further down leaves the line untouched.
  Text joined = l;
  if (insert_) {
    joined.insert(static_cast<std::size_t>(col_), s);
  } else {
    joined.replace(static_cast<std::size_t>(col_), Text::npos, s);
  }
  int newCol = col_ + n;
  // Within the limit, or no longer than the line already was (a text that
  // came in over the limit can still be typed over).
  if (static_cast<int>(joined.size()) <= wrapLimit() || static_cast<int>(joined.size()) <= len()) {
    l = joined;
    setColumn(newCol);
    return true;
  }
  if (!o_.wordWrap || lineCount() >= o_.maxLines) return false;
  // Carry the last word over: break at the last blank that leaves the first
  // part within the limit.
  std::size_t brk = joined.rfind(' ', static_cast<std::size_t>(wrapLimit()));
  // With no blank to break at, or just one in column 0 that would leave an empty line above, the
  // text is refused.
  if (brk == Text::npos || brk == 0) return false;
  Text rest = joined.substr(brk + 1);
  // The blank at the break is dropped and CR LF comes in, hence one byte more than grow. The
  // carried part is held to maxLineLength, not to the margin.
  if (static_cast<int>(rest.size()) > o_.maxLineLength || !roomFor(grow + 1)) return false;
  // Must come before the insertion below, which may move the lines in memory and leave l dangling.
  l = joined.substr(0, brk);
  lines_.insert(lines_.begin() + row_ + 1, rest);
  // With a limit of 10, typing d after "hello worl" gives 11 characters and a break at 5; the
  // cursor, due at 11, goes to the new line at 11 - 5 - 1 = 5. A cursor at or before the break
  // stays on the upper line.
  if (newCol > static_cast<int>(brk)) {
    ++row_;
    setColumn(newCol - static_cast<int>(brk) - 1);
  } else {
    setColumn(newCol);
  }
  return true;
}

bool Memo::splitLine() {
  if (lineCount() >= o_.maxLines || !roomFor(2)) return false;
  Text rest = line().substr(static_cast<std::size_t>(col_));
  int indent = 0;
  if (o_.autoIndent) {
    while (indent < len() && line()[static_cast<std::size_t>(indent)] == ' ') ++indent;
    // Blanks right of the cursor already travel with rest: splitting at column 2 of a line with 4
    // leading blanks adds 2, and the new line again starts with 4.
    indent = std::min(indent, col_);
    indent = std::min(indent, o_.maxLineLength - static_cast<int>(rest.size()));
    indent = std::min(indent, o_.bufferSize - bytes() - 2);
    // A line that came in over the limit can make the room for an indent negative.
    indent = std::max(indent, 0);
  }
  line().erase(static_cast<std::size_t>(col_));
  lines_.insert(lines_.begin() + row_ + 1, Text(static_cast<std::size_t>(indent), ' ') + rest);
  ++row_;
  setColumn(indent);
  return true;
}

bool Memo::joinWithNext() {
  // Having nothing to join counts as done, so Del at the end of the text does not beep.
  if (row_ + 1 >= lineCount()) return true;
  const Text& next = lines_[static_cast<std::size_t>(row_ + 1)];
  if (len() + static_cast<int>(next.size()) > o_.maxLineLength) return false;
  line() += next;
  lines_.erase(lines_.begin() + row_ + 1);
  return true;
}

bool Memo::type(std::uint8_t ch) {
  // A ^Z in the text would end it early at the next edit, and a line feed would come back as a
  // line break.
  if (ch == static_cast<std::uint8_t>(kMemoEndMark) || ch == '\n' || ch == '\r') return false;
  return insertText(Text(1, static_cast<char>(ch)));
}

bool Memo::apply(int command) {
  int rows = std::max(o_.area.height(), 1);
  switch (command) {
    case memo::left:
      if (col_ > 0) {
        setColumn(col_ - 1);
      } else if (row_ > 0) {
        --row_;
        setColumn(len());
      }
      return true;
    case memo::right:
      if (col_ < len()) {
        setColumn(col_ + 1);
      } else if (row_ + 1 < lineCount()) {
        ++row_;
        setColumn(0);
      }
      return true;
    case memo::up:
      moveToRow(row_ - 1);
      return true;
    case memo::down:
      moveToRow(row_ + 1);
      return true;
    case memo::pageUp:
      moveToRow(row_ - rows);
      return true;
    case memo::pageDown:
      moveToRow(row_ + rows);
      return true;
    case memo::home:
      setColumn(0);
      return true;
    case memo::end:
      setColumn(len());
      return true;
    case memo::textStart:
      row_ = 0;
      setColumn(0);
      return true;
    case memo::textEnd:
      row_ = lineCount() - 1;
      setColumn(len());
      return true;
    case memo::wordLeft: {
      int i = col_;
      while (i > 0 && line()[static_cast<std::size_t>(i - 1)] == ' ') --i;
      while (i > 0 && line()[static_cast<std::size_t>(i - 1)] != ' ') --i;
      setColumn(i);
      return true;
    }
    case memo::wordRight: {
      int i = col_;
      while (i < len() && line()[static_cast<std::size_t>(i)] != ' ') ++i;
      while (i < len() && line()[static_cast<std::size_t>(i)] == ' ') ++i;
      setColumn(i);
      return true;
    }
    case memo::newLine:
      return splitLine();
    case memo::backspace:
      if (col_ > 0) {
        line().erase(static_cast<std::size_t>(col_ - 1), 1);
        setColumn(col_ - 1);
        return true;
      }
      if (row_ == 0) return true;
      {
        // Taken before the join, since the cursor belongs where the two lines meet. row_ moves up
        // because joinWithNext works on the current line, and moves back if the join is refused.
        int joinAt = static_cast<int>(lines_[static_cast<std::size_t>(row_ - 1)].size());
        --row_;
        if (!joinWithNext()) {
          ++row_;
          return false;
        }
        setColumn(joinAt);
      }
      return true;
    case memo::del:
      if (col_ < len()) {
        line().erase(static_cast<std::size_t>(col_), 1);
        return true;
      }
      return joinWithNext();
    case memo::toggleInsert:
      insert_ = !insert_;
      return true;
    case memo::tab: {
      // With tabWidth 5, columns 5 and 7 both lead to 10, so a column already on a stop goes on to
      // the next. The max keeps a width of 0 from dividing by zero.
      int stop = (col_ / std::max(o_.tabWidth, 1) + 1) * std::max(o_.tabWidth, 1);
      if (!insert_ && stop <= len()) {
        setColumn(stop);
        return true;
      }
      return insertText(Text(static_cast<std::size_t>(stop - col_), ' '));
    }
    case memo::deleteLine:
      if (lineCount() == 1) {
        line().clear();
      } else {
        lines_.erase(lines_.begin() + row_);
        row_ = std::min(row_, lineCount() - 1);
      }
      setColumn(0);
      return true;
    // exit and literal are dealt with in editMemo; a number the program bound itself does nothing
    // here and does not beep.
    default:
      return true;
  }
}

void Memo::placeCursor() {
  int rows = o_.area.height(), width = o_.area.width();
  if (row_ < top_) top_ = row_;
  if (row_ >= top_ + rows) top_ = row_ - rows + 1;
  if (col_ < leftCol_) leftCol_ = col_;
  if (col_ >= leftCol_ + width) leftCol_ = col_ - width + 1;
  setCursor(o_.area.top + row_ - top_, o_.area.left + col_ - leftCol_);
  setCursorShape(insert_ ? platform::CursorShape::normal : platform::CursorShape::block);
}

void Memo::draw() {
  // Has to come first, as it may change top_ and leftCol_, which the loops below read.
  placeCursor();
  for (int r = 0; r < o_.area.height(); ++r) {
    int index = top_ + r;
    const Text* l = index < lineCount() ? &lines_[static_cast<std::size_t>(index)] : nullptr;
    for (int c = 0; c < o_.area.width(); ++c) {
      std::size_t at = static_cast<std::size_t>(leftCol_ + c);
      platform::Cell cell{' ', o_.textAttr};
      if (l && at < l->size()) {
        auto ch = static_cast<std::uint8_t>((*l)[at]);
        cell = {ch, ch < 0x20 ? o_.controlAttr : o_.textAttr};
      }
      putCell(o_.area.top + r, o_.area.left + c, cell);
    }
  }
}

}  // namespace

KeyTable& memoKeys() {
  static KeyTable table = standardMemoKeys();
  return table;
}

// Assigns to the same table, so references obtained from memoKeys() stay valid.
void resetMemoKeys() { memoKeys() = standardMemoKeys(); }

std::vector<std::string_view> memoLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      lines.push_back(text);
      return lines;
    }
    lines.push_back(text.substr(0, lf > 0 && text[lf - 1] == '\r' ? lf - 1 : lf));
    text.remove_prefix(lf + 1);
  }
}

MemoResult editMemo(std::string& buffer, const MemoOptions& options) {
  CursorKeeper keeper;
  std::size_t window = std::min(buffer.size(), static_cast<std::size_t>(std::max(options.bufferSize, 0)));
  std::size_t mark = buffer.find(kMemoEndMark);
  const Text original = mark != std::string::npos && mark < window ? buffer.substr(0, mark) : Text{};
  Memo memo(original, options);
  // Taken from the Memo rather than from original, so that both sides of the final comparison use
  // lineBreak: bare line feeds read in a CR LF edit do not count as a change.
  const Text start = memo.text();
  const KeyTable& keys = memoKeys();
  for (;;) {
    memo.draw();
    KeyStroke stroke = readKeyStroke(keys, [] { return platform::waitKey(); });
    bool ok = true;
    if (stroke.brokenSequence) {
      ok = false;
    } else if (stroke.command == memo::exit) {
      break;
    } else if (stroke.command == memo::literal) {
      // This key skips the table, so one bound to a command, such as Ctrl-Y, enters its character
      // instead.
      ok = memo.type(platform::keyChar(platform::waitKey()));
    } else if (stroke.command) {
      ok = memo.apply(*stroke.command);
    } else if (platform::isPrintableKey(stroke.key)) {
      ok = memo.type(platform::keyChar(stroke.key));
    }
    if (!ok) platform::beep();
  }
  Text text = memo.text();
  MemoResult result{text != start};
  if (result.changed) {
    if (buffer.size() < static_cast<std::size_t>(options.bufferSize))
      buffer.resize(static_cast<std::size_t>(options.bufferSize), ' ');
    // Replaces as many bytes as it writes, so in a buffer that is long enough the bytes after the
    // mark stay where they are.
    buffer.replace(0, text.size() + 1, text + kMemoEndMark);
  }
  return result;
}

}  // namespace kav::kit
