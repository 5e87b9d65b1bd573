// Talking to the operator: messages, errors, yes/no questions and a line of
// input, in the shared message and prompt windows (one row of 62 columns in
// the middle of the screen).
//
//   showMessage("Working", "Sorting File Area...");  // stays up: the caller
//   ... work ...                                     // erases it with
//   kit::eraseTopWindow();                           // eraseTopWindow()
//   showError("No files in that area!");             // tone, any key, gone
//   if (askYesNo("Verify", "Remove This File?")) ... // only Y or y is yes
//   promptLine(title, "Choice : ", text);  // Esc keeps text as it was
//   tellError(describe(result));    // "Error!", a tone, one key per row
//   tellDone("Done", "12 records removed, 3 files deleted.");  // one key
//   showWorking("Adding a new file record...");  // stays up
//
// A title is written as "[ title ]" centred on the window's top frame row,
// over a fresh frame line; an empty title leaves the frame row as it was
// (the header "[ Message ]", or the last title written there).  The text is
// centred on the inside row.  A message is on the terminal as soon as
// showMessage returns.  These services read keys directly: the clock
// stands still while they wait and F1 is an ordinary key to them.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/text.h"

namespace kav::frame {

// The characters of the window's one row.
inline constexpr std::size_t kMessageRoom = 62;

void showMessage(const Text& title, const Text& text);

// "Error!", a 300 Hz tone for 100 ms, then any key; the window goes again.
void showError(const Text& text);

// True only when the key pressed is Y or y; Enter, Esc and all else are no.
bool askYesNo(const Text& title, const Text& question);

// The overwrite question for a board file another program changed since kav
// read it (platform/file_watch.h): "UP.DIR changed on disk since kav read
// it. Overwrite (Y/N)?" under "Verify".  It comes up in the middle of work,
// so it has a window of its own over the "Working" message, which is there
// as before afterwards.
bool askOverwriteChangedFile(const Text& dosPath);

// A Y/N question that Esc answers apart, for a question inside a batch
// (Esc stops the batch).  Like askOverwriteChangedFile it has a window of
// its own over the "Working" message.  Only Y or y is yes.
enum class Answer { yes, no, escape };
Answer askYesNoOrStop(const Text& title, const Text& question);

// Edits `value` on one line after `prompt`: upper case, insert mode, the
// first key typed replaces the whole text, at most 60 minus the prompt's
// length characters.  Enter keeps the edited text; Esc puts back `value` as
// it came.  True when Enter ended the editing.
bool promptLine(const Text& title, const Text& prompt, Text& value);

// Words that may be longer than the window's one row.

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

}  // namespace kav::frame
