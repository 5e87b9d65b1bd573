// A board with areas and file lists, for tests of the list commands.
//
//   class MyTest : public kav::testing::BoardListsFixture {};
//   TEST_F(MyTest, X) {
//     makeAreas({{"Uploads", "UP", "FILES\\UP\\"}, {"Games", "GAMES", "FILES\\GAMES\\"}});
//     writeList("UP", {entry("A.ZIP", "first"), entry("B.ZIP")});
//     ... listEntries("UP"), listHeader("UP"), readBytes(listFile("UP")) ...
//   }
// Tests on a board of their own make it in SetUp, with these calls.
// The data directory is DATA\ under the board's main directory; DIRS.DAT is
// open once makeAreas returns.  Records are written by board_bytes.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_record.h"
#include "support/board_bytes.h"
#include "support/board_fixture.h"

namespace kav::testing {

class BoardListsFixture : public BoardFixture {
 public:
  // Path of a list file relative to the main directory: "DATA/UP.DIR",
  // and of the description file beside it: "DATA/UP.EXT".
  static std::string listFile(std::string_view fileName);
  static std::string extFile(std::string_view fileName);

  // An entry: the name goes in blank-padded 8.3 form unless `padded` is
  // false (then as given, for names stored in lower case and the like).
  static data::FileRecord entry(std::string_view name, std::string_view description = "", std::uint16_t mask = 0,
                                std::uint32_t dateSeconds = 0, bool padded = true);
  static data::FileRecord header(std::int32_t count);

 protected:
  void SetUp() override;

  void makeAreas(const std::vector<AreaSpec>& areas);

  // Writes header (count = number of entries unless given) and entries.
  void writeList(std::string_view fileName, const std::vector<data::FileRecord>& entries,
                 std::int32_t count = -1) const;
  // Every record after the header, to the end of the file.
  std::vector<data::FileRecord> listEntries(std::string_view fileName) const;
  data::FileRecord listHeader(std::string_view fileName) const;
  // The stored names of the entries, blanks kept.
  std::vector<std::string> listNames(std::string_view fileName) const;
};

}  // namespace kav::testing
