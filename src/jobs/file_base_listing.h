// The listing of the file base: every entry of the areas asked for, as a
// plain-text all-files list in the shape board users know (a heading per
// area; name, size, date and description per entry, the extended
// description's lines indented below), or every field of every entry as
// JSON or CSV for other programs.  JSON and CSV add each entry's upload
// day with its year in four digits ("uploadDate": "2010-03-04"), the day the
// sort by date goes by.
//
//   ListingOptions options{ListingFormat::text, ListingCharset::cp437};
//   writeListing(board, areas, options, std::cout, onEachArea);
//
// The text and CSV forms come in code page 437 with CR LF line ends, as a
// DOS board's users read them, or in UTF-8 with LF (CSV: CR LF, as its
// standard has it).  JSON is always UTF-8.  The board's texts are taken up
// to their NUL; the bytes after it mean nothing and are not listed.
// Read-only; areas without a list are listed without entries, and a file
// that cannot be read does not stop the listing: it is told in the summary.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::jobs {

enum class ListingFormat { text, json, csv };
enum class ListingCharset { utf8, cp437 };

struct ListingOptions {
  ListingFormat format = ListingFormat::text;
  ListingCharset charset = ListingCharset::utf8;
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
};

// Writes the listing to `out`, area by area (memory holds one area at a
// time).
ListingSummary writeListing(data::Board& board, const std::vector<data::AreaNumber>& areas,
                            const ListingOptions& options, std::ostream& out, const ListingProgressFn& progress = {});

}  // namespace kav::jobs
