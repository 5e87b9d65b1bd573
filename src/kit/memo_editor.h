// The memo editor: a multi-line text edited in a rectangle of the screen.
//
//   std::string buffer(10240, ' ');           // the text, then ^Z (1Ah)
//   MemoOptions o{.area = {17, 8, 64, 17}, .textAttr = 0x1F, .controlAttr = 0x1E,
//                 .tabWidth = 5, .maxLineLength = 47, .maxLines = 10, .bufferSize = 480};
//   memoKeys().unbind(key::pgDn);             // the key table is editable
//   MemoResult r = editMemo(buffer, o);
//   if (r.changed) ... the text is the bytes before the first ^Z ...
//
// The buffer: the text's lines, ended by the mark ^Z.  A line ends at CR LF
// or at a bare LF; the text is written back with `lineBreak` between its
// lines.  The editor looks for the mark within the first bufferSize bytes
// only; with no mark there the text starts empty.  When the text was changed
// it is written back to the start of the buffer followed by ^Z (the buffer
// grows to bufferSize if it is shorter); otherwise the buffer is left alone.
// `changed` tells whether the lines differ from those the edit began with:
// a text only read is never written back in other line breaks.
//
// Limits: no line longer than maxLineLength, no more than maxLines lines,
// text plus line breaks (as lineBreak writes them) plus the mark within
// bufferSize bytes.  A key that
// would break a limit is refused with a beep and changes nothing.  Texts
// that came in over a limit are kept as they are and can be shortened.
//
// Typing: insert or overwrite (Ins toggles; insertMode is the start);
// autoIndent gives a new line the leading blanks of the line it was split
// from; with wordWrap a character typed past the right margin (or past
// maxLineLength, whichever comes first) carries the last word over to a new
// line below; rightMargin 0 means the width of the area.  Tab moves to the
// next multiple of tabWidth, inserting blanks in insert mode.  Ctrl-P
// followed by a key enters that key's character literally (control
// characters show in controlAttr); ^Z, CR and a bare LF cannot be entered.
//
// Keys (memoKeys(), shared by every memo edit, editable): arrows, Home, End,
// PgUp, PgDn, Ctrl-Home / Ctrl-PgUp (start of text), Ctrl-End / Ctrl-PgDn
// (end of text), Ctrl-Left, Ctrl-Right (word), Enter (split the line),
// Backspace and Del (join lines at their ends), Ins, Tab, Ctrl-Y (delete the
// line), Ctrl-P (literal); Esc, the key code 0 and Ctrl-K Ctrl-D end the
// edit.  Keys are read with waitKey().  The cursor shows while editing and
// is put back afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/key_table.h"
#include "kit/screen.h"

namespace kav::kit {

struct MemoOptions {
  Rect area = {1, 1, 80, 25};
  Attr textAttr = 0x07;
  Attr controlAttr = 0x0F;
  bool insertMode = true;
  bool autoIndent = true;
  bool wordWrap = true;
  int rightMargin = 0;
  int tabWidth = 8;
  int maxLineLength = 127;
  int maxLines = 1000;
  int bufferSize = 65535;
  std::string_view lineBreak = "\r\n";  // CR LF or LF
};

struct MemoResult {
  bool changed = false;
};

namespace memo {
inline constexpr int left = 1200, right = 1201, up = 1202, down = 1203, home = 1204, end = 1205, pageUp = 1206,
                     pageDown = 1207, textStart = 1208, textEnd = 1209, wordLeft = 1210, wordRight = 1211,
                     newLine = 1212, backspace = 1213, del = 1214, toggleInsert = 1215, tab = 1216, deleteLine = 1217,
                     literal = 1218, exit = 1219;
}  // namespace memo

KeyTable& memoKeys();
void resetMemoKeys();

MemoResult editMemo(std::string& buffer, const MemoOptions& options);

// The lines of a memo text, each ended by CR LF or a bare LF (a text
// without either is one line).
std::vector<std::string_view> memoLines(std::string_view text);

// The end mark of a memo text.
inline constexpr char kMemoEndMark = 0x1A;

}  // namespace kav::kit
