#include "areas/area_search.h"

namespace kav::areas {

// Not built yet: the search engine comes here with the progress and
// not-found messages; until then nothing is found.
std::uint32_t searchAcrossAreas(SearchDirection) { return 0; }

}  // namespace kav::areas
