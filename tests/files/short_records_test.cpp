// Lists written by the board's later releases: 144-byte records, the same
// fields up to byte 144 with the uploader field split into the uploader and
// the file's actual date, no reserved bytes.  Keys go to the file level; the
// list files are read back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "board/upload_date.h"
#include "file_level_board.h"
#include "files/file_browser.h"
#include "frame/area_state.h"

namespace kav::files {

using namespace testing;  // the board's bytes

namespace {

constexpr std::size_t kShort = 144;
constexpr platform::KeyCode kY = 0x1579;  // 'y'
constexpr platform::KeyCode kN = 0x316E;  // 'n'

platform::KeyCode k(char c) { return platform::keyFor(c); }

// In a list of keys: nothing typed while the batch before it runs.
constexpr platform::KeyCode kIdle = 0;

std::string nul(const std::string& text) { return text + std::string(1, '\0'); }

const std::uint32_t kNoonOfTheDate = *board::uploadDateSeconds("03/04/95");

// One entry of a 144-byte list, at the later layout's offsets, with junk
// after every NUL.
std::string shortEntry(const std::string& name, const std::string& description, std::int32_t size = 100) {
  std::string r(kShort, '#');
  putBytes(r, 0, nul(name));          // 13
  putBytes(r, 13, nul(description));  // 59
  putBytes(r, 72, nul("03/04/95"));   // 9
  putBytes(r, 81, nul("Sysop #1"));   // uploader, 37
  putBytes(r, 118, nul("12/24/93"));  // actual file date, 9
  r[127] = 7;
  putU16At(r, 128, 3);
  putU16At(r, 130, 1);
  putU16At(r, 132, 1);
  putU16At(r, 134, 0x0001);
  putU32At(r, 136, kNoonOfTheDate);
  putU32At(r, 140, static_cast<std::uint32_t>(size));
  return r;
}

std::string shortHeader(std::uint32_t count) { return headerBytes(count).substr(0, kShort); }

std::string withCount(std::string header, std::uint32_t count) {
  putU32At(header, 140, count);
  return header;
}

std::string joined(const std::vector<std::string>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += r;
  return bytes;
}

std::string fileName(unsigned i) { return "FILE" + std::to_string(i) + "   .ZIP"; }

class ShortRecordsTest : public FileLevelBoard {
 protected:
  // A 144-byte list of the given records after a header counting them.
  void writeShortList(const std::string& name, const std::vector<std::string>& entries) {
    writeBytes("DATA/" + name + ".DIR", shortHeader(static_cast<std::uint32_t>(entries.size())) + joined(entries));
  }
  // The records of a list, header first, cut at `size` bytes.
  std::vector<std::string> recordsOf(const std::string& name, std::size_t size) const {
    const std::string bytes = listOf(name);
    std::vector<std::string> records;
    for (std::size_t at = 0; at < bytes.size(); at += size) records.push_back(bytes.substr(at, size));
    return records;
  }
  void feedKeys(const std::vector<platform::KeyCode>& keys) {
    for (platform::KeyCode key : keys) key == kIdle ? feedIdle(1) : feed(key);
    feed(platform::key::esc);
  }
};

TEST_F(ShortRecordsTest, EveryWriteCommandKeepsTheRecordSizeAndEveryUntouchedByte) {
  using Records = std::vector<std::string>;
  const Records made = {shortHeader(4), shortEntry(fileName(3), "Third"), shortEntry(fileName(1), "First"),
                        shortEntry(fileName(4), "Fourth"), shortEntry(fileName(2), "Second")};
  const std::string games = shortEntry("GAME    .ZIP", "A game");
  const struct {
    const char* what;
    std::vector<platform::KeyCode> keys;                     // from entry 1; Esc then leaves the file level
    std::vector<std::pair<std::string, std::size_t>> files;  // in the area's directory: name, bytes
    std::function<Records()> up;                             // the list afterwards, header first
    std::function<Records()> gamesList = {};
  } cases[] = {
      {"a adds a new entry after the current one",
       {k('a'), platform::key::esc},
       {},
       [&] {
         return Records{
             withCount(made[0], 5), made[1], defaultEntryBytes().substr(0, kShort), made[2], made[3], made[4]};
       }},
      {"d removes the current entry",
       {k('d'), kY, kN},
       {},
       [&] {
         return Records{withCount(made[0], 3), made[2], made[3], made[4]};
       }},
      {"Alt-D removes the tagged entries",
       {k('t'), platform::key::down, platform::key::down, k('t'), platform::altKey('D'), kY, kN, platform::key::space},
       {},
       [&] {
         return Records{withCount(made[0], 2), made[2], made[4]};
       }},
      {"z updates the size",
       {k('z')},
       {{"FILE3.ZIP", 777}},
       [&] {
         Records r = made;
         putU32At(r[1], 140, 777);
         return r;
       }},
      {"Alt-Z updates the tagged sizes",
       {k('t'), platform::key::down, k('t'), platform::altKey('Z'), platform::key::space},
       {{"FILE3.ZIP", 555}, {"FILE1.ZIP", 0}},
       [&] {
         Records r = made;
         putU32At(r[1], 140, 555);
         putU32At(r[2], 140, 0);
         return r;
       }},
      {"the record editor stores the uploader; the actual date stays",
       {platform::key::enter, platform::key::down, k('N'), k('E'), k('D'), platform::key::pgDn},
       {},
       [&] {
         Records r = made;
         putBytes(r[1], 81, nul("NED"));
         return r;
       }},
      {"x writes a description and sets the flag in the record",
       {k('x'), kY, k('H'), k('i'), platform::key::esc},
       {},
       [&] {
         Records r = made;
         putU16At(r[1], 134, 0x8001);
         return r;
       }},
      {"o sorts by name, every record whole",
       {k('o'), k('a')},
       {},
       [&] {
         return Records{made[0], made[2], made[4], made[1], made[3]};
       }},
      {"m moves into another 144-byte list",
       {k('m'), platform::key::down, platform::key::enter},
       {},
       [&] {
         return Records{withCount(made[0], 3), made[2], made[3], made[4]};
       },
       [&] {
         return Records{shortHeader(2), games, made[1]};
       }},
      {"Alt-M moves the tagged entries into another 144-byte list",
       {k('t'), platform::key::down, platform::key::down, k('t'), platform::altKey('M'), platform::key::down,
        platform::key::enter, kIdle, platform::key::space},
       {},
       [&] {
         return Records{withCount(made[0], 2), made[2], made[4]};
       },
       [&] {
         return Records{shortHeader(3), games, made[1], made[3]};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes("DATA/UP.DIR", joined(made));
    writeShortList("GAMES", {games});
    for (const char* ext : {"DATA/UP.EXT", "DATA/GAMES.EXT"}) std::filesystem::remove(hostPath(ext));
    for (const auto& [name, bytes] : c.files) areaFile("UP", name, bytes);
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = 1;
    feedKeys(c.keys);
    enterArea(1);
    EXPECT_EQ(recordsOf("UP", kShort), c.up());
    EXPECT_EQ(listOf("UP").size() % kShort, 0u);
    if (c.gamesList) {
      EXPECT_EQ(recordsOf("GAMES", kShort), c.gamesList());
    }
  }
}

TEST_F(ShortRecordsTest, ThePanelShowsTheFieldsOfTheShortLayout) {
  writeShortList("UP", {shortEntry(fileName(1), "First"), shortEntry(fileName(2), "Second", 4321)});
  feed({platform::key::down, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(listRow(1, 2), "    2 FILE2   .ZIP   Second");
  EXPECT_EQ(panelText(1, 2, 35, 8), "Sysop #1");   // UpBy
  EXPECT_EQ(panelText(1, 4, 11, 6), "Second");     // Desc
  EXPECT_EQ(panelText(1, 8, 10, 8), "03/04/95");   // Dat
  EXPECT_EQ(panelText(1, 8, 42, 9), "     4321");  // Sz
  EXPECT_NE(titleLine(1).find("[ File Listing: Uploads #0, 2 Records ]"), Text::npos);
}

// `source` (either size) as a list of `size` records holds it after a move
// between the layouts: every field as it was, but the uploader field at 81
// (46 bytes up to the file type) holding `uploader`, its NUL and zeros, and
// the reserved bytes 0 when gained.
std::string movedAcross(const std::string& source, const std::string& uploader, std::size_t size) {
  std::string r = source.substr(0, kShort);
  putBytes(r, 81, std::string(46, '\0'));
  putBytes(r, 81, uploader);
  r.resize(size, '\0');
  return r;
}

// A record moving between the layouts keeps every field byte for byte but
// the uploader field, which is written clean: no padding of a 146-byte
// record becomes a 144-byte record's actual date, a 45-character uploader is
// cut to the 36 that leave room for its NUL and the actual date, which is
// its upload date (the board's repair fills an empty one), and a
// 144-byte record's actual date never becomes the tail of a 146-byte
// record's uploader.
TEST_F(ShortRecordsTest, AMoveBetweenTheLayoutsWritesACleanUploaderField) {
  const std::string fortyFive = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";
  ASSERT_EQ(fortyFive.size(), 45u);
  // 146 bytes: "Sysop #1", its NUL and junk to the file type.
  const std::string longJunk = entryBytes({.name = fileName(1)}, "From the classic board");
  ASSERT_EQ(longJunk.substr(89, 38), std::string(1, '\0') + std::string(37, '#'));
  ASSERT_EQ(longJunk.substr(144, 2), "\x5a\xa5");
  std::string longFull = longJunk;
  putBytes(longFull, 81, fortyFive + std::string(1, '\0'));
  // 144 bytes: "Sysop #1", its NUL, junk, the actual date "12/24/93" at 118.
  const std::string shortJunk = shortEntry(fileName(1), "From the later board");
  std::string shortFull = shortJunk;  // an uploader filling its 37 bytes, no NUL
  putBytes(shortFull, 81, fortyFive.substr(0, 37));
  ASSERT_EQ(shortFull.substr(118, 9), std::string("12/24/93\0", 9));

  const std::vector<platform::KeyCode> m = {k('m'), platform::key::down, platform::key::enter};
  const std::vector<platform::KeyCode> altM = {k('t'), platform::altKey('M'), platform::key::down, platform::key::enter,
                                               kIdle,  platform::key::space};
  const struct {
    const char* what;
    const std::string& moved;  // entry 1 of Uploads, FILE1.ZIP
    std::string expected;      // its record in Games afterwards
  } cases[] = {
      {"146 into 144, junk after the uploader", longJunk, movedAcross(longJunk, "Sysop #1", kShort)},
      {"146 into 144, 45 characters", longFull, movedAcross(longFull, fortyFive.substr(0, 36), kShort)},
      {"144 into 146, junk and an actual date", shortJunk, movedAcross(shortJunk, "Sysop #1", kRecord)},
      {"144 into 146, 37 characters and an actual date", shortFull,
       movedAcross(shortFull, fortyFive.substr(0, 37), kRecord)},
  };
  for (const auto& c : cases) {
    const bool shortSource = c.moved.size() == kShort;
    const std::string stay =
        shortSource ? shortEntry("STAY    .ZIP", "stays") : entryBytes({.name = "STAY    .ZIP"}, "stays");
    const std::string keptThere =
        shortSource ? entryBytes({.name = "OLD     .ZIP"}, "there") : shortEntry("OLD     .ZIP", "there");
    for (const auto& [how, keys] : {std::pair{"m", m}, std::pair{"Alt-M", altM}}) {
      SCOPED_TRACE(std::string(c.what) + ", " + how);
      if (shortSource) {
        writeShortList("UP", {c.moved, stay});
        writeList("GAMES", 1, {keptThere});
      } else {
        writeList("UP", 2, {c.moved, stay});
        writeShortList("GAMES", {keptThere});
      }
      std::filesystem::remove_all(hostPath("../FILES/GAMES"));  // no file of the name there yet
      makeDirectories("../FILES/GAMES");
      areaFile("UP", "FILE1.ZIP", 10);
      context.browse.filePos(data::AreaNumber::fromNumber(1)) = 1;
      feedKeys(keys);
      enterArea(1);
      if (shortSource) {
        EXPECT_EQ(listOf("UP"), shortHeader(1) + stay);
        EXPECT_EQ(listOf("GAMES"), withCount(headerBytes(1), 2) + keptThere + c.expected);
      } else {
        EXPECT_EQ(listOf("UP"), withCount(headerBytes(2), 1) + stay);
        std::string dated = c.expected;
        putBytes(dated, 118, c.moved.substr(72, 9));  // its upload date
        EXPECT_EQ(listOf("GAMES"), shortHeader(2) + keptThere + dated);
      }
      EXPECT_TRUE(areaFileThere("GAMES", "FILE1.ZIP"));
    }
  }
}

TEST_F(ShortRecordsTest, ANewListOnABoardOfShortListsIsShort) {
  const std::string moved = shortEntry(fileName(1), "Moved");
  const struct {
    const char* what;
    std::vector<platform::KeyCode> keys;
  } cases[] = {
      {"m", {k('m'), platform::key::down, platform::key::down, platform::key::enter}},
      {"Alt-M",
       {k('t'), platform::altKey('M'), platform::key::down, platform::key::down, platform::key::enter, kIdle,
        platform::key::space}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(hostPath("DATA/UTIL.DIR"));
    writeShortList("UP", {moved, shortEntry(fileName(2), "Stays")});
    writeShortList("GAMES", {shortEntry("GAME    .ZIP", "A game")});
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = 1;
    feedKeys(c.keys);
    enterArea(1);
    // The header of a list made by a move, in 144 bytes.
    std::string header(kShort, '\0');
    putBytes(header, 0, "|MARKER|");
    putBytes(header, 72, "01/01/70");
    putU32At(header, 136, 65536);
    putU32At(header, 140, 1);
    EXPECT_EQ(listOf("UTIL"), header + moved);
  }
}

TEST_F(ShortRecordsTest, AListWhoseRecordSizeCannotBeToldIsReadOnly) {
  // Names without an extension show no dot at 8, so record 1 tells nothing.
  const std::string odd = entryBytes({.name = "README      "}, "odd");
  std::string fitsBoth = withCount(headerBytes(5), 5);
  while (fitsBoth.size() < 10512) fitsBoth += odd;  // 72 x 146 = 73 x 144
  fitsBoth.resize(10512);
  std::string damaged = withCount(headerBytes(0), 0xFFFF) + odd + odd + odd.substr(0, 50);
  const struct {
    const char* what;
    std::string list;
  } cases[] = {
      {"a length that fits both sizes", fitsBoth},
      {"a damaged header", damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes("DATA/UP.DIR", c.list);
    writeNumberedList("GAMES", 1);
    const std::string games = listOf("GAMES");
    areaFile("UP", "README", 10);
    const std::size_t first = keysTaken();
    feed({platform::key::space, platform::key::space,          // the read-only words on entering, two rows
          k('d'), platform::key::space, platform::key::space,  // d refused in words
          k('z'), platform::key::space, platform::key::space,  // z too
          k('m'), platform::key::space, platform::key::space,  // and m, before the destinations
          platform::key::esc});
    enterArea(1);
    EXPECT_EQ(listOf("UP"), c.list);
    EXPECT_EQ(listOf("GAMES"), games);
    EXPECT_TRUE(areaFileThere("UP", "README"));
    EXPECT_EQ(messageTitle(first), "Error!");
    EXPECT_EQ(messageText(first), "UP.DIR is read-only: 144 or 146 bytes a record? Neither its");
    for (std::size_t refused : {first + 3, first + 6, first + 9})
      EXPECT_EQ(messageText(refused).substr(0, 20), "UP.DIR is read-only:") << refused - first;
  }
}

// Every key of a command that writes the list (or the descriptions whose
// flags it holds) is refused on a list whose record size cannot be told,
// before the command asks anything or opens an editor; the list, its
// descriptions and the entry's file stay as they were.
TEST_F(ShortRecordsTest, EveryCommandThatWritesTheListIsRefusedOnAReadOnlyList) {
  const std::vector<platform::KeyCode> refused = keysRefusedOnAReadOnlyList();
  for (platform::KeyCode writer : {k('e'), platform::key::enter, k('a'), k('d'), k('m'), k('o'), k('x'), k('z'),
                                   platform::altKey('D'), platform::altKey('M'), platform::altKey('Z')})
    EXPECT_NE(std::find(refused.begin(), refused.end(), writer), refused.end())
        << platform::keyName(writer) << " writes the list and is not refused on a read-only one";

  const std::string odd = entryBytes({.name = "README      "}, "odd");
  const std::string list = withCount(headerBytes(0), 0xFFFF) + odd + odd + odd.substr(0, 50);
  const std::string ext = extEntryBytes("README", "A long description");
  writeBytes("DATA/UP.DIR", list);
  writeBytes("DATA/UP.EXT", ext);
  writeNumberedList("GAMES", 1);
  const std::string games = listOf("GAMES");
  areaFile("UP", "README", 10);
  for (platform::KeyCode key : refused) {
    SCOPED_TRACE(platform::keyName(key));
    const std::size_t first = keysTaken();
    feed({platform::key::space, platform::key::space,  // the read-only words on entering, two rows
          key, platform::key::space, platform::key::space, platform::key::esc});
    enterArea(1);
    EXPECT_EQ(messageTitle(first + 3), "Error!");
    EXPECT_EQ(messageText(first + 3), "UP.DIR is read-only: 144 or 146 bytes a record? Neither its");
    EXPECT_EQ(listOf("UP"), list);
    EXPECT_EQ(readBytes("DATA/UP.EXT"), ext);
    EXPECT_EQ(listOf("GAMES"), games);
    EXPECT_TRUE(areaFileThere("UP", "README"));
  }
}

// A list that counts no entries cannot be entered; a move into it is
// refused and nothing is written.
TEST_F(ShortRecordsTest, AMoveIntoAListOfUnclearSizeIsRefused) {
  std::string countsNone = headerBytes(0);
  countsNone.resize(146 * 144, '\0');  // whole records at both sizes, record 1 blank
  writeBytes("DATA/GAMES.DIR", countsNone);
  writeShortList("UP", {shortEntry(fileName(1), "First")});
  const std::string up = listOf("UP");
  areaFile("UP", "FILE1.ZIP", 10);
  feed({k('m'), platform::key::down, platform::key::enter, platform::key::space, platform::key::space,
        platform::key::esc});
  enterArea(1);
  EXPECT_EQ(listOf("GAMES"), countsNone);
  EXPECT_EQ(listOf("UP"), up);
  EXPECT_TRUE(areaFileThere("UP", "FILE1.ZIP"));
  EXPECT_FALSE(areaFileThere("GAMES", "FILE1.ZIP"));
  EXPECT_EQ(messageText(3).substr(0, 23), "GAMES.DIR is read-only:");
}

}  // namespace
}  // namespace kav::files
