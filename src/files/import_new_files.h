// The file level's i ("Import New Files"): every file in the area's
// directory that its list does not name becomes an entry, with the
// description its archive carries (import/import_job.h).  A "Working"
// message follows the files as they are read; a summary ends it.
#pragma once

#include "data/area_number.h"
#include "data/board.h"
#include "data/open_list.h"

namespace kav::files {

void importNewFiles(data::Board& board, data::OpenList& list);

}  // namespace kav::files
