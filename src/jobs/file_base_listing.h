// The listing of the file base: every entry of the areas asked for, as a
// plain-text all-files list in the shape board users know (a heading per
// area; name, size, date and description per entry, the extended
// description's lines indented below), or every field of every entry as
// JSON or CSV for other programs, or as the FILES.BBS of each area
// (jobs/files_bbs_lines.h).  JSON and CSV add each entry's upload day with
// its year in four digits ("uploadDate": "2010-03-04"), the day the sort by
// date goes by.
//
// With a day to list from (`since`), only the entries uploaded on that day
// or later are listed (board::uploadDayOf), and only the areas that have
// one; an entry without an upload date is not listed then, and told in the
// summary's notes.
//
//   ListingOptions options{ListingFormat::text, ListingCharset::cp437};
//   writeListing(board, areas, options, std::cout, onEachArea);
//
// The text and CSV forms come in code page 437 with CR LF line ends, as a
// DOS board's users read them, or in UTF-8 with LF (CSV: CR LF, as its
// standard has it).  JSON is always UTF-8; a FILES.BBS always CP437 with
// CR LF, and where several areas are asked for, each area's list comes after
// a heading line, with an empty line before every heading but the first.  The board's texts are taken up
// to their NUL; the bytes after it mean nothing and are not listed.
// Read-only; areas without a list are listed without entries, and a file
// that cannot be read does not stop the listing: it is told in the summary.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "board/upload_date.h"
#include "data/area_number.h"
#include "data/board.h"
#include "jobs/files_bbs_lines.h"
#include "platform/text.h"

namespace kav::jobs {

enum class ListingFormat { text, json, csv, filesBbs };
enum class ListingCharset { utf8, cp437 };

struct ListingOptions {
  ListingFormat format = ListingFormat::text;
  ListingCharset charset = ListingCharset::utf8;
  std::optional<board::UploadDay> since;                     // only the entries uploaded on this day or later
  ContinuationMark continuation = ContinuationMark::indent;  // of a FILES.BBS
};

struct ListingProgress {
  unsigned done = 0;
  unsigned total = 0;
  Text title;
};
using ListingProgressFn = std::function<void(const ListingProgress&)>;

struct ListingSummary {
  unsigned areas = 0;
  std::size_t entries = 0;
  // A list or .EXT file that could not be read to its end, one line each
  // ("Uploads #0: the list cannot be read to its end: ..."): its area is
  // listed as far as it was read.
  std::vector<Text> problems;
  // What the sysop should know of what was left out, one line each
  // ("Uploads #0: 1 entry has no upload date (entry 3, BAD.ZIP) and is not
  // listed as new").
  std::vector<Text> notes;
};

// Writes the listing to `out`, area by area (memory holds one area at a
// time).
ListingSummary writeListing(data::Board& board, const std::vector<data::AreaNumber>& areas,
                            const ListingOptions& options, std::ostream& out, const ListingProgressFn& progress = {});

}  // namespace kav::jobs
