// The one-line editor: a prompt and an editable text on one screen row.
//
//   Text text = searchSpec;
//   LineEditEnd end = editLine(row, col, "Choice : ", text,
//                              {.promptAttr = 0x9E, .textAttr = 0x9F,
//                               .maxLength = 60 - 9, .upperCase = true});
//   if (end == LineEditEnd::accepted) searchSpec = text;
//
// The prompt is written at (row, col) in promptAttr, the text right after it
// in textAttr, padded with blanks to maxLength (clipped at the screen edge;
// a longer text scrolls sideways).  The cursor starts after the last
// character and shows while editing (block in overwrite mode).  The first
// key, if printable, replaces the whole text (firstKeyReplaces).  Letters
// are upper-cased when upperCase is set.  Enter accepts; Esc gives `value`
// back exactly as it came.  Editing keys: see kit/edit_buffer.h.  A
// refused key (the text is full) beeps.
//
// The editor reads keys with readKey() directly, not through the key-wait
// hook, so F1 does not open the command reference here.  A value longer
// than maxLength is shown and edited cut to maxLength.
#pragma once

#include <string_view>

#include "kit/screen.h"

namespace kav::kit {

struct LineEditOptions {
  Attr promptAttr = 0x07;
  Attr textAttr = 0x07;
  int maxLength = 255;
  bool upperCase = false;
  bool insertMode = true;
  bool firstKeyReplaces = true;
};

enum class LineEditEnd { accepted, escaped };

LineEditEnd editLine(int row, int col, std::string_view prompt, Text& value, const LineEditOptions& options);

}  // namespace kav::kit
