// Which board this is (data/board_kind.h) in JSON (UTF-8), for the
// listing's and the reports' readers:
//
//   {"release":"5.x","stated":false,"configJson":"config.json","configDat":"config.dat",
//    "areaListJson":"data\\dirs.json","areaListDat":"data\\dirs.dat","lists144":2,"lists146":0,
//    "descriptionFlag":2048,"described0800":2,"described8000":0,"listsNamedLower":2,
//    "listsNamedUpper":0,"contradictions":[]}
//
// "release" is "5.x" or "dos"; a file the board does not have is null.
#pragma once

#include <string>

#include "data/board_kind.h"

namespace kav::jobs {

std::string boardKindJson(const data::BoardKind& kind);

}  // namespace kav::jobs
