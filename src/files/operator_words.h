// Telling the operator what happened, in the shared message window, when
// the words may be longer than its one row of 62 columns.
//
//   tellError(describe(result));    // "Error!", a tone, one key per row
//   tellDone("Done", "12 records removed, 3 files deleted.");  // one key
//   showWorking("Adding a new file record...");  // stays up
#pragma once

#include <vector>

#include "platform/text.h"

namespace kav::files {

inline constexpr std::size_t kMessageRoom = 62;

// The words in rows of at most kMessageRoom characters, broken at blanks
// where one is near (a word longer than a row is cut).
std::vector<Text> messageRows(const Text& words);

// showError for the first row; each further row stays until a key too.
// Nothing for empty words.
void tellError(const Text& words);

// The words under `title`; waits for a key, then the window goes.
void tellDone(const Text& title, const Text& words);

// A "Working" message, on the terminal at once, before long work starts.
// It stays up: the caller takes it away with frame::messageWindow().erase()
// (which does nothing when a question asked meanwhile took it away).
void showWorking(const Text& text);

}  // namespace kav::files
