/*
 * Puts a one-area board on disk and on a headless screen, then runs an editor or the browser over
 * it. startBoard has to come first: it writes the area and its list, opens the list and highlights
 * entry 1, and later calls work on that open list and the shared context. Each run reports by bool
 * whether the call returned or ran out of keys.
 */
#include "files/editor_board.h"

#include <filesystem>

#include "data/area_list.h"
#include "data/open_list.h"
#include "extdesc/ext_desc_editor.h"
#include "files/file_browser.h"
#include "files/file_panel.h"
#include "files/file_record_editor.h"
#include "frame/screen_frame.h"

namespace kav::files {

using namespace testing;  // the board's bytes

void EditorBoard::startBoard(const std::vector<std::string>& entries, int rows, const std::string& areaPath) {
  // A test may start over on another board, with the editors as at
  // start-up.
  openList().close();
  // Both are closed before the files under them are replaced, so a second start reads the new
  // bytes.
  bbs().closeAreaList();
  context.lastFileEditField = 0;
  described = data::ExtEditStatus::nothing;
  writeAreaRecords({textsOnlyAreaBytes("Uploads", "UP", areaPath)});
  std::filesystem::remove_all(hostPath("../FILES/UP"));
  std::filesystem::remove(hostPath("DATA/UP.EXT"));
  makeDirectories("../FILES/UP");
  writeBytes("DATA/UP.DIR", listBytes(static_cast<std::uint32_t>(entries.size()), entries));
  startScreen(rows);
  ASSERT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0)));
  context.browse.currentArea = 1;
  select(1);
  drawFileInfoFrame();
}

void EditorBoard::select(std::uint32_t entry) {
  context.browse.filePos(data::AreaNumber::fromNumber(1)) = static_cast<std::uint16_t>(entry);
}

bool EditorBoard::runs(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const platform::NoMoreKeys&) {
    // Only running out of keys becomes false; another exception goes on to the test and fails it.
    return false;
  }
}

bool EditorBoard::edit(std::uint32_t entry) {
  select(entry);
  return runs([this, entry] { editFileEntry(context, entry); });
}

bool EditorBoard::editDescription() {
  described = data::ExtEditStatus::nothing;
  return runs([this] {
    described = extdesc::editExtDesc(bbs(), openList(), context.browse.filePos(data::AreaNumber::fromNumber(1)));
  });
}

bool EditorBoard::browse() {
  return runs([this] { fileBrowser(context); });
}

std::string EditorBoard::entryNamed(const std::string& storedName, std::uint16_t mask) {
  std::string r = entryBytes({.name = storedName}, "A file");
  putU16At(r, 134, mask);
  return r;
}

// Record 0 is the header, so entry 1 starts at kRecord.
std::string EditorBoard::recordOnDisk(unsigned i) const { return listOnDisk().substr(i * kRecord, kRecord); }

std::uint16_t EditorBoard::maskOnDisk(unsigned i) const {
  const std::string r = recordOnDisk(i);
  // Low byte first, so 01h 80h gives 8001h. The casts keep a byte of 80h or more from being
  // sign-extended.
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(r[134]) | (static_cast<std::uint8_t>(r[135]) << 8));
}

}  // namespace kav::files
