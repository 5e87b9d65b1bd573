// The area level under test: areas and file lists written into a board's
// data directory (the current directory: the data directory is empty while
// no CONFIG.DAT was read), the frame on a headless screen, the browser run
// on fed keys.
//
//   startBoard(numberedAreas(3));
//   feed({key::down, key::esc, keyFor('y')});
//   EXPECT_TRUE(browse());                  // it returned: the operator left
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "areas/area_browser.h"
#include "frame/run_context.h"
#include "frame/screen_fixture.h"
#include "support/board_bytes.h"

namespace kav::testing {

// The bytes of a .DIR file: the header counting `count` entries and that
// many entries "FILEn.ZIP".
std::string fileListBytes(int count);

class AreaFixture : public ScreenFixture {
 protected:
  AreaFixture() {
    useBoard(context.board);
    useList(context.session.list);
  }

  // The run's state as at program start, on the same board.
  void freshRunState() { context = frame::RunContext(std::move(context.board)); }
  // DIRS.DAT with `areas`, the frame on `rows` rows, DIRS.DAT opened; again
  // in the same test, a fresh screen on the new board.
  void startBoard(const std::vector<AreaSpec>& areas, int rows = 25);
  // Runs the area browser: true when it returned, false when it waited for
  // a key no test fed.
  bool browse();
  // The message window's inside row on a 25-row screen, as shown before
  // fed key `k`.
  Text messageBeforeKey(std::size_t k) const { return beforeKey(k).text(12, 9, 62); }

  // The run's state the browser works on, as at program start.
  frame::RunContext context;
  // The area level the last browse() ran: its list stays on the screen.
  std::unique_ptr<areas::AreaLevel> areaLevel;
};

}  // namespace kav::testing
