// The names that more than one area lists: the board check reports them,
// and `kav dupes` with the files that share their content.
//
//   NamesListed names;
//   for (each area, each entry) names.add(entry.key, DuplicatePlace{area.index(), entry.number, size});
//   for (const Duplicate& d : names.inSeveralAreas()) ...d.key, d.places...
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/file_record.h"
#include "platform/text.h"

namespace kav::jobs {

// An entry that lists a name.
struct DuplicatePlace {
  unsigned index = 0;        // its area's record index
  std::uint32_t number = 0;  // the entry number in its list
  std::int32_t size = 0;     // the recorded size
};
// A name that more than one area lists, with each place.
struct Duplicate {
  Text key;                            // the plain name, 'NEW.ZIP'
  std::vector<DuplicatePlace> places;  // in area order, one per area
  bool sameSizes() const;
};

// Every entry's name and place go into a flat table; finding those that
// more than one area lists then costs no allocation per name and no string
// comparison but within a group of equal hashes.
class NamesListed {
 public:
  // `key`: the name's key (data::nameKey).
  void add(const Text& key, const DuplicatePlace& place);
  // The names listed in more than one area, by name; a name listed twice
  // in one list is not a duplicate across areas (its first entry there
  // stands for the area).  Empties the table.
  std::vector<Duplicate> inSeveralAreas();

 private:
  struct Listed {
    std::uint64_t hash = 0;
    std::array<char, data::file_layout::fileNameSize> key{};
    DuplicatePlace place;
  };
  std::vector<Listed> listed_;
};

}  // namespace kav::jobs
