// The lines of a FILES.BBS, the list of an area's files that DOS boards
// keep in the area's directory and their users read, in the layout most
// such lists have (PCBoard's and the readers of its dialect):
//
//   columns  1-12  the file's name, NAME.EXT
//           14-21  its size in bytes, right-aligned
//           24-31  its upload date, MM-DD-YY
//           34-79  its description
//
//   FOO.ZIP         12345  01-04-27  The one-line description
//                                    a line of its long description
//                                  | the same in PCBoard's form (ContinuationMark::pipe)
//
// A line is never longer than 79 characters, so that an 80-column screen
// shows each on one row: text beyond that is carried, from its last blank
// before the edge, to a continuation line of its own, and nothing of a
// description is lost.  The texts are the board's CP437 bytes; a control
// character in them is shown as \xHH, so it cannot split a line.  Lines come
// without their line end; the writer adds CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/upload_date.h"
#include "platform/text.h"

namespace kav::jobs {

// How the further lines of a description are told from a new file's line:
// blanks up to the description's column, or those with PCBoard's '|' in
// column 32.  In the indented form an empty line of the long description is
// left out, since a blank line ends an entry for some readers.
enum class ContinuationMark { indent, pipe };

inline constexpr std::size_t kFilesBbsWidth = 79;

struct FilesBbsEntry {
  Text name;  // as the board stores it, blanks removed: "FOO.ZIP"
  std::int64_t size = 0;
  std::optional<board::UploadDay> uploaded;  // "00-00-00" without one
  Text description;
  std::vector<Text> longDescription;  // its lines
};

std::vector<Text> filesBbsLines(const FilesBbsEntry& entry, ContinuationMark mark);

// The line that heads an area's files where several areas' lists follow one
// another: "-- Uploads (area 0) ----...", dashes to the width.
Text filesBbsHeading(const Text& title);

}  // namespace kav::jobs
