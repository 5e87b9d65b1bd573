/*
 * Runs the full-screen program from start to end and gives its exit status. The configuration is
 * read and the board made ready for writing before the screen is opened, so that these failures
 * are told as plain lines and end with 1. Only then do the session, the run context and the area
 * level start, each resting on the one before.
 */
#include "app/startup.h"

#include "areas/area_browser.h"
#include "data/bbs_config.h"
#include "data/board.h"
#include "data/board_writes.h"
#include "frame/lifecycle.h"
#include "frame/run_context.h"
#include "frame/screen_frame.h"
#include "kit/session.h"
#include "platform/standard_output.h"

namespace kav::app {

Text bannerLine() { return "KAV v1.00\xE1 - file area manager for WWIV bulletin boards"; }

Text noticeLine() { return "CONFIG.DAT not found: start KAV in the board's main directory."; }

int runKav(const ScreenOpener& openScreen) {
  // The board's configuration comes first, before anything is drawn.
  std::optional<data::BbsConfig> config = data::readBbsConfig();
  if (!config) {
    platform::printLine("");
    platform::printLine(bannerLine());
    platform::printLine(noticeLine());
    return 1;
  }
  if (!config->problem.empty()) {
    platform::printErrorLine("kav: " + config->problem);
    return 1;
  }
  data::Board board(std::move(*config));
  // Must succeed before any level can change a list; a failure here ends the run with the screen
  // untouched.
  if (const IoStatus ready = data::prepareBoardWrites(board); !ready) {
    platform::printErrorLine("kav: " + data::unfinishedRewriteWords(ready.failure()));
    return 1;
  }
  ScreenOpening screen = openScreen();
  if (!screen.device) {
    platform::printErrorLine(screen.error);
    return 1;
  }
  kit::Session session(*screen.device);
  // The board moves into the run context here, so from this line on it is reached as run.board
  // only.
  frame::RunContext run(std::move(board));
  frame::beginRun();
  frame::setupScreen(areas::commandHelp());
  frame::openAreaListOrEnd(run.board);  // without DIRS.DAT: shutdown, status 1
  areas::AreaLevel areaLevel(run);
  areaLevel.run();
  frame::shutdown(run.board);
  return 0;
}

}  // namespace kav::app
