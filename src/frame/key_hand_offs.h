// The hand-offs from one command to the next that go through the keyboard's
// type-ahead queue on purpose.  A queued key is read by the next screen
// exactly as if the operator had typed it: after the keys already queued
// and before any key still to come from the terminal.  So the next screen
// runs the way the operator's own key would run it, and keys typed ahead
// reach it after the key handed over, where a direct call would jump them.
// These are the only keys the program puts into the queue itself; the one
// other writer, EscapeWatch (frame/escape_watch.h), puts back keys the
// operator typed.
//
//   handOffEnterToEditor();            // after adding an area or an entry
//   handOffSearchToAreaLevel('[');     // [ or ] typed at the file level
//   handOffReturnToArchiver();         // before running the comment archiver
#pragma once

namespace kav::frame {

// Enter, for the list that shows a record just added: the list is drawn
// with the highlight on the new record, reads the Enter as its next key and
// opens the record's editor as Enter does; keys typed ahead go to the
// editor.
void handOffEnterToEditor();

// Esc and `key` ([ or ]), for a search asked for at the file level: the
// file list reads the Esc and the file level ends as on the operator's Esc,
// then the area list reads the key and searches, so every search runs from
// the area level.
void handOffSearchToAreaLevel(char key);

// A carriage return, for the comment archiver, which asks for the new
// comment first (an empty line removes the old one): the program reads it
// from the keyboard as its first answer, before any key the operator types.
void handOffReturnToArchiver();

}  // namespace kav::frame
