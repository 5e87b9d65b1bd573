#include "app/startup.h"

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "platform/standard_output.h"

namespace kav::app {

Text bannerLine() { return "KAV v1.00\xE1 - file area manager for WWIV bulletin boards"; }

Text noticeLine() { return "CONFIG.DAT not found: start KAV in the board's main directory."; }

int runKav() {
  // The board's configuration comes first, before anything is drawn.
  if (!data::readBbsConfig()) {
    platform::printLine("");
    platform::printLine(bannerLine());
    platform::printLine(noticeLine());
    return 1;
  }
  // The screen is set up here.
  data::openAreaList();  // ends the run with status 1 when DIRS.DAT is missing
  data::areaCount();
  // The area browser runs here, until the operator leaves.
  data::runShutdownRoutine();
  return 0;
}

}  // namespace kav::app
