// What the two levels' command tables (areas/area_browser.cpp,
// files/file_browser.cpp) are made into: the pick list's key table, the
// command a list's result stands for, and the labels of the reference and
// the hint line.  A row is a struct of the level's own with at least
//
//   std::array<platform::KeyCode, 2> keys;  // the key the reference names, and another one or none
//   std::string_view label;                 // these three as in CommandLabel
//   ReferenceColumn column;
//   HintWord hint;
//
// and the level's handler.  The list ends with the number of the row whose
// key was pressed: its place in the table, from 1.
//
//   list.keys = commandKeys(kRows);
//   if (const Row* row = commandOf(kRows, list.run(current, top))) ...
#pragma once

#include <cstddef>
#include <vector>

#include "frame/command_help.h"
#include "kit/key_table.h"
#include "kit/pick_list.h"
#include "platform/keys.h"

namespace kav::frame {

// No key gives it: a list ends with it when its file changed on disk while
// the highlight moved.
inline constexpr int kListChangedCommand = 999;

template <class Row, std::size_t N>
kit::KeyTable commandKeys(const Row (&rows)[N]) {
  static_assert(N < kListChangedCommand, "the program's commands are 1 to 998");
  kit::KeyTable keys = kit::standardPickKeys();
  for (std::size_t row = 0; row < N; ++row) {
    for (platform::KeyCode key : rows[row].keys)
      if (key != platform::key::none) keys.bind(key, static_cast<int>(row) + 1);
  }
  return keys;
}

// The row a list's result stands for; none for the list's own results and
// kListChangedCommand.
template <class Row, std::size_t N>
const Row* commandOf(const Row (&rows)[N], int number) {
  if (number < 1 || static_cast<std::size_t>(number) > N) return nullptr;
  return &rows[number - 1];
}

template <class Row, std::size_t N>
std::vector<CommandLabel> commandLabels(const Row (&rows)[N]) {
  std::vector<CommandLabel> labels;
  for (const Row& row : rows) labels.push_back({row.keys[0], row.label, row.column, row.hint});
  return labels;
}

}  // namespace kav::frame
