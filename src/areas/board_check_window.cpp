#include "areas/board_check_window.h"

#include <string>

#include "data/area_list.h"
#include "data/board_kind.h"
#include "extdesc/description_view.h"
#include "frame/colors.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "jobs/board_check.h"
#include "jobs/report_words.h"
#include "kit/window.h"

namespace kav::areas {
namespace {

constexpr kit::Attr kWindowAttr = frame::color::textWindow;
constexpr kit::Attr kTextAttr = frame::color::text;
constexpr kit::Attr kControlAttr = frame::color::controlChar;

// Columns 3 to 78 and rows 3 to R - 2: as much of the report as the screen
// holds beside the frame's top and bottom lines.
kit::Rect windowRect() { return {3, 3, 78, kit::screenRows() - 2}; }

}  // namespace

void showBoardCheck(data::Board& board) {
  // Told afresh on each opening, before the check reads the lists with it.
  const data::BoardKind& kind = board.retellKind();
  const jobs::CheckReport report = jobs::checkBoard(board, board.allAreas(), [](const jobs::CheckProgress& p) {
    frame::showWorking(jobs::areaProgress("Checking", p.title, p.done, p.total) + "...");
  });
  frame::messageWindow().erase();

  Text text;
  for (const Text& line : data::boardKindLines(kind)) text += line + "\r\n";
  for (const Text& line : jobs::checkReportLines(report)) text += line + "\r\n";
  kit::Window window(windowRect(),
                     {.header = report.foundSomething() ? "[ Check: Found Something ]" : "[ Check: All in Order ]",
                      .inside = kWindowAttr,
                      .frame = kWindowAttr,
                      .headerAttr = kWindowAttr});
  window.display();
  window.writeCentered(window.insideHeight() + 1, "[ Up, Down, PgUp, PgDn: scroll -- any other key: back ]",
                       kWindowAttr);
  extdesc::viewText(window.inner(), text, kTextAttr, kControlAttr);
  window.clear();
  window.erase();
}

}  // namespace kav::areas
