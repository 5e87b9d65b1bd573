// A description as an archive carries it (FILE_ID.DIZ, DESC.SDI), made fit
// for the board's files: code page 437, no control characters, its lines
// kept as the board keeps a long description (DescriptionForm).  The raw
// bytes are never stored.
//
//   CleanDescription d = cleanDescription(rawDiz, false, descriptionFormOf(board.kind()));
//   record.description <- d.firstLine;              // cut to the field
//   if (d.lines > 1) ...store d.text as the extended description...
#pragma once

#include <cstddef>
#include <string_view>

#include "data/board_kind.h"
#include "platform/text.h"

namespace kav::importjob {

// The longest text an extended description may hold (the editor's and the
// lookup's buffer).
inline constexpr std::size_t kLongestDescription = 10240;
// WWIV 5.x skips a description of 10,000 bytes or more when it reads one.
inline constexpr std::size_t kLongestCurrentDescription = 9999;
// The one-line description holds at most this many characters.
inline constexpr std::size_t kLongestDescriptionLine = 58;

// How a board keeps the long description made from an archive's text.
struct DescriptionForm {
  std::string_view lineBreak = "\r\n";
  // The DOS-era way: the whole text, its first line too.  WWIV 5.x keeps the
  // first line as the one-line description alone and the long description
  // from the second line on (a first line longer than the one-line field
  // stays in it, so that none of it is lost).
  bool firstLineRepeated = true;
  bool lastLineEnded = false;  // WWIV 5.x ends the last line too
  std::size_t longest = kLongestDescription;
};
// The DOS-era board's form, or that of WWIV 5.x (LF, see
// BoardKind::descriptionLineBreak; the first line not repeated; every line
// ended; less than 10,000 bytes).
DescriptionForm descriptionFormOf(const data::BoardKind& kind);

struct CleanDescription {
  Text text;                     // the long description, as `form` keeps it
  Text firstLine;                // the first line, cut to kLongestDescriptionLine
  std::size_t lines = 0;         // the lines taken (those before a cut), the first among them
  bool fromUtf8 = false;         // the text was UTF-8 and was converted
  bool unmappable = false;       // ... and some characters had no CP437 form ('?')
  bool controlsRemoved = false;  // control characters, escape sequences or tabs were taken out
  bool cut = false;              // the text was longer than the form's longest
};

// `raw` is the member's content (perhaps only its start: `rawCut` says the
// member went on).  Text ends at a Ctrl-Z; a UTF-8 byte-order mark, or valid
// UTF-8 holding characters beyond ASCII, is taken as UTF-8, anything else as
// code page 437.  Escape sequences (ESC [ ... letter) and control
// characters go, a tab becomes blanks to the next multiple of 8, blanks at
// line ends and empty lines before and after the text go, and the text is
// cut at the last whole line that fits.
CleanDescription cleanDescription(std::string_view raw, bool rawCut = false, const DescriptionForm& form = {});

}  // namespace kav::importjob
