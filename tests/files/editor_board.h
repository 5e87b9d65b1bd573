// A board for the editors of the file level: the frame on a headless
// screen, one area with its list open and the information panel shown, as
// the file browser leaves them when it calls an editor.
//
// Area 1 "Uploads" keeps its list in DATA/UP.DIR and DATA/UP.EXT and its
// files in C:\FILES\UP\ (host: <drive C>/FILES/UP).  Records are the bytes
// of board_bytes.h, with junk after every NUL.
//
//   startBoard({entryNamed("OLD     .ZIP")});
//   feedText("readme.txt"); feed(key::pgDn);
//   EXPECT_TRUE(edit(1));                    // editFileEntry returned
//   EXPECT_EQ(recordOnDisk(1).substr(0, 13), ...);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "extdesc/ext_desc_editor.h"
#include "frame/run_context.h"
#include "frame/screen_fixture.h"
#include "support/board_bytes.h"

namespace kav::files {

class EditorBoard : public testing::ScreenFixture {
 protected:
  EditorBoard() {
    useBoard(context.board);
    useList(context.session.list);
  }
  // DIRS.DAT with the area (its path as given), the list with `entries`,
  // the frame on `rows` rows, the list open, entry 1 highlighted and the
  // panel's labels and boxes drawn; no UP.EXT and no files in the area's directory.
  // Again in the same test: a fresh screen on the new board, the editors'
  // run-wide state as at start-up.
  void startBoard(const std::vector<std::string>& entries, int rows = 25,
                  const std::string& areaPath = "C:\\FILES\\UP\\");
  // Makes `entry` the highlighted entry of the area.
  void select(std::uint32_t entry);

  // Runs the record editor on `entry` (selecting it) or the description
  // editor on the highlighted entry: true when it returned, false when it
  // waited for a key no test fed.  What the description editor said it
  // stored is kept in `described`.
  bool edit(std::uint32_t entry);
  bool editDescription();
  data::ExtEditStatus described = data::ExtEditStatus::nothing;
  // The run's state the editors and the browser work on.
  frame::RunContext context;
  // Runs the file browser on the area, from the highlighted entry.
  bool browse();

  // An entry of board_bytes.h with the name field's text and a mask.
  static std::string entryNamed(const std::string& storedName, std::uint16_t mask = 0);

  std::string recordOnDisk(unsigned i) const;
  std::string listOnDisk() const { return readBytes("DATA/UP.DIR"); }
  std::uint16_t maskOnDisk(unsigned i) const;
  void writeExt(const std::string& bytes) const { writeBytes("DATA/UP.EXT", bytes); }
  std::string extOnDisk() const { return readBytes("DATA/UP.EXT"); }
  bool extThere() const { return fileThere("DATA/UP.EXT"); }
  void areaFile(const std::string& name, const std::string& content = "data") const {
    writeBytes("../FILES/UP/" + name, content);
  }
  bool areaFileThere(const std::string& name) const { return fileThere("../FILES/UP/" + name); }
  std::string areaFileContent(const std::string& name) const { return readBytes("../FILES/UP/" + name); }

  Text messageBeforeKey(std::size_t k) const { return messageTextBeforeKey(k); }

 private:
  bool runs(const std::function<void()>& body);
};

}  // namespace kav::files
