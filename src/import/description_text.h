// A description as an archive carries it (FILE_ID.DIZ, DESC.SDI), made fit
// for the board's files: code page 437, lines separated by CR LF, no
// control characters, at most 10,240 bytes.  The raw bytes are never
// stored.
//
//   CleanDescription d = cleanDescription(rawDiz);
//   record.description <- d.firstLine;              // cut to the field
//   if (d.lines > 1) ...store d.text as the extended description...
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text.h"

namespace kav::importjob {

// The longest text an extended description may hold (the editor's and the
// lookup's buffer).
inline constexpr std::size_t kLongestDescription = 10240;
// The one-line description holds at most this many characters.
inline constexpr std::size_t kLongestDescriptionLine = 58;

struct CleanDescription {
  Text text;       // the cleaned lines, CR LF between them, no trailing break
  Text firstLine;  // the first line, cut to kLongestDescriptionLine
  std::size_t lines = 0;
  bool fromUtf8 = false;         // the text was UTF-8 and was converted
  bool unmappable = false;       // ... and some characters had no CP437 form ('?')
  bool controlsRemoved = false;  // control characters, escape sequences or tabs were taken out
  bool cut = false;              // the text was longer than kLongestDescription
};

// `raw` is the member's content (perhaps only its start: `rawCut` says the
// member went on).  Text ends at a Ctrl-Z; a UTF-8 byte-order mark, or valid
// UTF-8 holding characters beyond ASCII, is taken as UTF-8, anything else as
// code page 437.  Escape sequences (ESC [ ... letter) and control
// characters go, a tab becomes blanks to the next multiple of 8, blanks at
// line ends and empty lines before and after the text go, and the text is
// cut at the last whole line that fits.
CleanDescription cleanDescription(std::string_view raw, bool rawCut = false);

}  // namespace kav::importjob
