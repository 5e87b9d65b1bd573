// How the commands of the two levels are named to the operator: on the
// command reference that F1 shows (frame/command_reference.h) and on each
// level's hint line (frame/screen_frame.h).  Each level's command table
// (areas/area_browser.cpp, files/file_browser.cpp) gives one CommandLabel per
// command, in its own order; the frame draws them and knows nothing else of
// the commands.
//
//   CommandLabel{keyFor('a'), "Add File Record", ReferenceColumn::left, {"Add", color::hintKey}}
//   CommandLabel{keyFor('x'), "Edit Ext. Desc.", ReferenceColumn::middle, {}}  // no word on the hint line
//   setupScreen(CommandHelp{areaLevelLabels, fileLevelLabels});
//
// The reference shows each level in three columns; a column's keys take its
// lines from the top in the order of the level's table, each written as the
// reference names keys: a letter in capitals ("A"), an Alt key as "AltC",
// Esc as "ESC".  The hint line shows the words in the same order, the first
// letter of each word that is its key's letter (either case) in the word's
// key colour.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "kit/screen.h"
#include "platform/keys.h"
#include "platform/text.h"

namespace kav::frame {

// The column of the command reference a key is listed in (the first three
// number the columns from 0); `none`: the reference does not list it.
enum class ReferenceColumn { left, middle, right, none };

// A command's word on the hint line and the colour of its key's letter in
// it.  An empty word: the command has none.
struct HintWord {
  std::string_view word;
  kit::Attr keyAttr = 0;
};

struct CommandLabel {
  platform::KeyCode key;
  std::string_view label;  // "Add File Record"
  ReferenceColumn column;
  HintWord hint;
};

// The labels of both levels, each in its table's order.
struct CommandHelp {
  std::vector<CommandLabel> areaLevel;
  std::vector<CommandLabel> fileLevel;
};

// The key as the reference writes it: "A", "[", "AltC", "ESC".
Text referenceKeyName(platform::KeyCode key);

// Where the key's letter stands in its hint word: its first place there,
// in either case; the word's length when the word does not hold it.
std::size_t hintKeyAt(const CommandLabel& command);

}  // namespace kav::frame
