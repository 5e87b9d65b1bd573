// The program's colours: every screen attribute kav draws, named for what it
// is for.  A screen takes its colours from here, never as a number of its
// own, so that one look shows the whole palette and a change is made once.
//
// An attribute is the PC text mode's byte: background in the high four bits,
// foreground in the low four (0x1F: bright white on blue).  The screen kit
// keeps its own neutral defaults (kit/window.h, kit/entry_screen.h); these
// are what the program sets on top of them.
#pragma once

#include "kit/screen.h"

namespace kav::frame::color {

// The frame: the backdrop window, its title and bottom line, the clock.
inline constexpr kit::Attr backdrop = 0x9F;       // the main window's inside
inline constexpr kit::Attr backdropFrame = 0x1F;  // the main window's box
inline constexpr kit::Attr backdropTitle = 0x7F;  // the main window's header
inline constexpr kit::Attr frameText = 0x1F;      // title, boxes, bottom line brackets
inline constexpr kit::Attr clock = 0x1E;          // the date and the time
inline constexpr kit::Attr shadow = 0x08;         // the shadow beside a window

// The hint line at the bottom.
inline constexpr kit::Attr hintKey = 0x1B;      // a key letter, the blanks
inline constexpr kit::Attr hintText = 0x13;     // the rest of a word
inline constexpr kit::Attr hintFileKey = 0x70;  // a file-level letter

// The lists (areas, files, a move's destination) and the information boxes.
inline constexpr kit::Attr listText = 0x1F;           // a list's lines, an information box's inside
inline constexpr kit::Attr listFrame = 0x1B;          // a list's box
inline constexpr kit::Attr listTitle = 0x70;          // a list's header, an information box's title
inline constexpr kit::Attr listHighlight = 0x3F;      // the highlighted row
inline constexpr kit::Attr destinationInside = 0x1B;  // the inside of a move's destination list

// The file list's header line.
inline constexpr kit::Attr fileListRule = 0x1B;
inline constexpr kit::Attr fileListTitle = 0x70;

// The panel labels in the information boxes and the entry screens.
inline constexpr kit::Attr panel = 0x70;
inline constexpr kit::Attr panelShadow = 0x01;

// The message and prompt windows.
inline constexpr kit::Attr message = 0x9F;       // the inside and the text
inline constexpr kit::Attr messageFrame = 0x9B;  // the box
inline constexpr kit::Attr messageTitle = 0x9E;  // "[ Message ]", a prompt's question

// The entry screens (the area and the record editor).
inline constexpr kit::Attr fieldShown = 0x70;    // a field not being edited
inline constexpr kit::Attr fieldEditing = 0x9E;  // the field being edited

// The text windows: the long description editor and the board check.
inline constexpr kit::Attr textWindow = 0x70;   // the window's box
inline constexpr kit::Attr text = 0x1F;         // the text
inline constexpr kit::Attr controlChar = 0x1E;  // a control character in the text

// The command reference (F1).
inline constexpr kit::Attr referenceInside = 0x1F;
inline constexpr kit::Attr referenceFrame = 0x70;
inline constexpr kit::Attr referenceKey = 0x1B;
inline constexpr kit::Attr referenceLabel = 0x13;

// An outside program's output: the output window and the frame around it.
inline constexpr kit::Attr output = 0x0F;
inline constexpr kit::Attr outputFrameLine = 0x1F;
inline constexpr kit::Attr outputFrameTitle = 0x70;

}  // namespace kav::frame::color
