// The area list of WWIV 5.5 on: dirs.json in the data directory, which the
// board reads in place of DIRS.DAT (and writes DIRS.DAT from at each save).
//
//   {
//       "version": 1,
//       "dirs": [
//           {
//               "name": "Sysop",
//               "filename": "SYSOP",
//               "path": "dloads/sysop/",
//               "acs": "user.dsl >= 100",
//               "maxfiles": 50,
//               "mask": 0,
//               "area_tags": [],
//               "conf": ""
//           }
//       ]
//   }
//
// Each area is read into an AreaRecord: the fields DIRS.DAT has room for
// and, on areas of 5.6 on ("acs", "conf"), the access text and the
// conferences (AreaRecord::accessText); the areas of 5.5 have "dsl", "age"
// and "dar" in their place.  A text longer than its DIRS.DAT field is cut
// in the record and kept whole in the file unless it is changed.
//
// Written back (text()), each area that was in the list keeps its object:
// its keys in their order, those kav does not know ("area_tags" and any
// other) and every value kav did not change, as the board wrote it.  A new
// area gets the keys the board gives one, in its order.  The rest of the
// file stays as it was, and it is laid out as the board lays it out: four
// blanks of indent, no line break after the last brace (the board's own
// file's end is kept).  Texts are UTF-8 in the file and code page 437 in
// the records.
//
//   std::string problem;
//   std::optional<JsonAreaList> list = JsonAreaList::parse(bytes, problem);
//   list->areas()[0].name ...
//   std::string again = list->text(placed);   // placed: data/area_list.h
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/area_list.h"
#include "data/area_record.h"

namespace kav::data {

inline constexpr const char* kJsonAreaListName = "dirs.json";

class JsonAreaList {
 public:
  // The list `text` holds; nothing, with why in `problem` (for the
  // operator), when it is no JSON or holds no "dirs" list of objects.
  static std::optional<JsonAreaList> parse(std::string_view text, std::string& problem);

  const std::vector<AreaRecord>& areas() const { return areas_; }
  // The file's text with `placed` as its areas: an area taken `from` one of
  // this list keeps that one's object, with the fields kav changed set in
  // it; one from none is new.
  std::string text(const std::vector<PlacedArea>& placed) const;

 private:
  struct Document;
  std::shared_ptr<const Document> document_;
  std::vector<AreaRecord> areas_;
};

// The record of `area` in DIRS.DAT as the board writes it from dirs.json:
// nothing after the texts' NULs, and dsl, age and dar 0 for an area whose
// access is a text (5.6 on).
AreaRecord areaListDatRecord(const AreaRecord& area);

}  // namespace kav::data
