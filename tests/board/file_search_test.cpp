// The search across areas: what matches, the order in which areas and
// entries are examined, and what a hit or a miss leaves in the area state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <random>

#include "board/file_search.h"
#include "board/spec_matcher.h"
#include "data/area_list.h"
#include "frame/area_state.h"
#include "platform/clock.h"
#include "support/board_lists.h"

namespace kav::board {

using namespace testing;  // the board's bytes

// A failed expectation names the position, not its bytes.
void PrintTo(const FoundEntry& found, std::ostream* out) {
  *out << "area " << found.area.number() << ", entry " << found.entry;
}

namespace {

// A hit in area `number` (one-based, as the list of areas shows it).
FoundEntry foundAt(unsigned number, std::uint16_t entry) { return {data::AreaNumber::fromNumber(number), entry}; }

// The search as the area level runs it: from the current area's remembered
// entry, a hit made current.
std::optional<FoundEntry> searchFromState(data::Board& board, frame::BrowseState& state, SearchDirection direction,
                                          const SearchHooks& hooks) {
  const std::optional<FoundEntry> hit =
      searchFiles(board, state.searchSpec, state.searchStart(board.areaCount()), direction, hooks);
  if (hit) state.searchFound(*hit);
  return hit;
}

using data::FileRecord;

constexpr SearchDirection kDown = SearchDirection::down;
constexpr SearchDirection kUp = SearchDirection::up;
constexpr std::nullopt_t kNotFound = std::nullopt;

FileRecord stored(const char* name, const char* description = "") {
  return testing::BoardListsFixture::entry(name, description, 0, 0, false);
}

TEST(SpecMatcher, NameAsStoredDescriptionUpperCased) {
  FileRecord long58 = stored("X");
  std::memset(long58.description.data(), 'x', long58.description.size());  // no NUL: 59 bytes
  std::memcpy(long58.description.data() + 55, "ZIP", 3);                   // within the first 58
  FileRecord past58 = long58;
  std::memcpy(past58.description.data() + 55, "xZIP", 4);  // its P is the 59th
  const struct {
    const char* wanted;
    FileRecord record;
    bool matches;
  } cases[] = {
      {"ZIP", stored("ARC     .ZIP"), true},
      {"ZIP", stored("SRC     .TAR", "zipped sources"), true},
      {"ZIP", stored("arc.zip"), false},
      {"C.Z", stored("ARC     .ZIP"), true},  // the blanks are gone
      {"BOOT DISK", stored("BOOT    .DSK", "Boot disk maker"), true},
      {"BOOT DISK", stored("BOOT DISK"), false},
      {"\x8E"
       "RGER",
       stored("X", "\x84rger mit der Post"), true},  // a-umlaut upper-cased
      {"A*", stored("ABC     .ZIP"), false},         // no wildcards
      {"A*", stored("X", "rated A*"), true},
      {"ZIP", long58, true},
      {"ZIP", past58, false},
      {"ZIPPED SOURCES AND MORE", stored("X", "zipped sources and more"), true},
  };
  for (const auto& c : cases) {
    const std::string bytes = recordBytes(c.record);
    const SpecMatcher matcher(c.wanted);
    EXPECT_EQ(matcher.matches(bytes.data()), c.matches)
        << c.wanted << " in " << data::fieldText(c.record.fileName) << " / " << data::fieldText(c.record.description);
  }
}

// The quick tests must never throw out a record the rule takes: the matcher
// agrees with the rule written plainly, on records and specifications drawn
// from a small alphabet full of the hard cases (both cases, blanks, NULs,
// national letters and what they upper-case to, the end of the fields), in
// lists of either record size, with the 16-byte tests and with the 32-byte
// ones (where the processor has them).
TEST(SpecMatcher, AgreesWithThePlainRule) {
  const std::string alphabet = std::string("aAxXzZ. \x84\x8E\x85") + '\0';
  for (const bool narrowLanes : {false, true}) {
    for (const std::size_t recordSize : {data::kFileRecordSize, data::kShortFileRecordSize}) {
      SCOPED_TRACE(::testing::Message() << (narrowLanes ? "16" : "32") << "-byte tests, records of " << recordSize);
      std::mt19937 random(20240601);
      auto draw = [&](std::size_t length) {
        std::string out;
        for (std::size_t i = 0; i < length; ++i) out += alphabet[random() % alphabet.size()];
        return out;
      };
      for (int round = 0; round < 400; ++round) {
        std::string wanted = platform::upCase(draw(1 + random() % 4));
        wanted.erase(std::remove(wanted.begin(), wanted.end(), '\0'), wanted.end());
        if (wanted.empty()) continue;
        const SpecMatcher matcher(wanted, narrowLanes);
        std::string block;
        int firstExpected = -1;
        for (int r = 0; r < 64; ++r) {
          FileRecord record;
          const std::string name = draw(13), description = draw(59);
          std::memcpy(record.fileName.data(), name.data(), 13);
          std::memcpy(record.description.data(), description.data(), 59);
          std::string plainName;
          for (char c : data::fieldText(record.fileName))
            if (c != ' ') plainName += c;
          const bool expected =
              plainName.find(wanted) != std::string::npos ||
              platform::upCase(data::fieldText(record.description).substr(0, 58)).find(wanted) != std::string::npos;
          const std::string bytes = recordBytes(record).substr(0, recordSize);
          ASSERT_EQ(matcher.firstMatch(bytes.data(), 1, recordSize) != nullptr, expected)
              << "wanted '" << wanted << "' name '" << name << "'";
          if (expected && firstExpected < 0) firstExpected = r;
          block += bytes;
        }
        const char* found = matcher.firstMatch(block.data(), 64, recordSize);
        EXPECT_EQ(found ? static_cast<int>((found - block.data()) / recordSize) : -1, firstExpected) << wanted;
      }
    }
  }
}

class FileSearchTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    makeAreas({{"One", "A1", ""}, {"Two", "A2", ""}, {"Three", "A3", ""}, {"Four", "A4", ""}, {"Five", "A5", ""}});
    writeListsWithoutMatch();
    state.searchSpec = "ZIP";
  }

  void writeListsWithoutMatch() {
    for (const char* list : {"A1", "A2", "A3", "A5"})  // A4 has no list
      writeList(list, {stored("ONE     .TXT"), stored("TWO     .TXT"), stored("SIX     .TXT")});
  }

  // Runs the search; the progress texts, the end and the message land in
  // `events`.
  std::optional<FoundEntry> search(SearchDirection direction) {
    events.clear();
    SearchHooks hooks;
    hooks.progress = [&](const Text& t) { events.push_back(t); };
    hooks.finished = [&] { events.push_back("finished"); };
    hooks.notFound = [&](const Text& t) { events.push_back(t); };
    return searchFromState(bbs(), state, direction, hooks);
  }

  void putMatchAt(const char* list, std::uint32_t entry) {
    std::vector<FileRecord> entries = {stored("ONE     .TXT"), stored("TWO     .TXT"), stored("SIX     .TXT")};
    entries[entry - 1] = stored("ARC     .ZIP");
    writeList(list, entries);
  }

  std::vector<std::string> events;
  frame::BrowseState state;  // the area level's, as at the start of a run
};

TEST_F(FileSearchTest, VisitingOrderFromTheThirdOfFiveAreas) {
  state.currentArea = 3;
  state.filePos(data::AreaNumber::fromNumber(3)) = 2;
  EXPECT_EQ(search(kDown), kNotFound);
  EXPECT_EQ(events, (std::vector<std::string>{"Scanning Three #2...", "Scanning Two #1...", "Scanning One #0...",
                                              "Scanning Five #4...", "Scanning Four #3...", "Scanning Three #2...",
                                              "finished", "ZIP not found!"}));
  EXPECT_EQ(search(kUp), kNotFound);
  EXPECT_EQ(events, (std::vector<std::string>{"Scanning Three #2...", "Scanning Four #3...", "Scanning Five #4...",
                                              "Scanning One #0...", "Scanning Two #1...", "Scanning Three #2...",
                                              "finished", "ZIP not found!"}));
  EXPECT_EQ(state.currentArea, 3);
  EXPECT_EQ(state.filePos(data::AreaNumber::fromNumber(3)), 2);
}

TEST_F(FileSearchTest, ANeverEnteredStartAreaIsSearchedOnce) {
  state.currentArea = 1;
  EXPECT_EQ(search(kUp), kNotFound);
  EXPECT_EQ(events,
            (std::vector<std::string>{"Scanning One #0...", "Scanning Two #1...", "Scanning Three #2...",
                                      "Scanning Four #3...", "Scanning Five #4...", "finished", "ZIP not found!"}));
}

TEST_F(FileSearchTest, WhereTheHitIsFound) {
  const struct {
    const char* what;
    SearchDirection direction;
    std::vector<std::pair<const char*, std::uint32_t>> matches;
    std::uint16_t area;
    std::uint16_t entry;
    std::size_t areasScanned;
  } cases[] = {
      {"after the current entry", kDown, {{"A3", 3}, {"A2", 1}}, 3, 3, 1},
      {"the current entry itself, last", kDown, {{"A3", 2}}, 3, 2, 6},
      {"before the current entry, last", kUp, {{"A3", 1}}, 3, 1, 6},
      {"the next area down", kDown, {{"A2", 3}, {"A1", 1}}, 2, 3, 2},
      {"the next area up, past the end", kUp, {{"A1", 2}, {"A2", 1}}, 1, 2, 4},
  };
  for (const auto& c : cases) {
    writeListsWithoutMatch();
    for (const auto& [list, entry] : c.matches) putMatchAt(list, entry);
    state.currentArea = 3;
    state.filePos(data::AreaNumber::fromNumber(3)) = 2;
    EXPECT_EQ(search(c.direction), foundAt(c.area, c.entry)) << c.what;
    EXPECT_EQ(state.currentArea, c.area) << c.what;
    EXPECT_EQ(state.filePos(data::AreaNumber::fromNumber(c.area)), c.entry) << c.what;
    ASSERT_EQ(events.size(), c.areasScanned + 1) << c.what;
    EXPECT_EQ(events.back(), "finished") << c.what;
  }
}

TEST_F(FileSearchTest, OnlyTheEntriesTheHeaderCountsAndTheFileHolds) {
  writeList("A1", {stored("ONE"), stored("TWO"), stored("ARC.ZIP")}, 2);  // the match is beyond the count
  writeList("A2", {stored("ONE"), stored("TWO")}, 9);                     // the count is beyond the file
  writeBytes(listFile("A5"), "");                                         // no header at all
  state.currentArea = 2;
  EXPECT_EQ(search(kDown), kNotFound);
  EXPECT_EQ(events.back(), "ZIP not found!");
  writeList("A5", {stored("ARC.ZIP")}, 70001);  // the count's low 16 bits: 4465
  EXPECT_EQ(search(kDown), foundAt(5, 1));
}

TEST_F(FileSearchTest, AnOutOfRangeCurrentAreaStartsAtTheFirst) {
  putMatchAt("A1", 1);
  state.currentArea = 0;
  EXPECT_EQ(search(kDown), foundAt(1, 1));
  EXPECT_EQ(events.front(), "Scanning One #0...");
}

TEST_F(FileSearchTest, ALongListIsReadInBlocksFromWhereverTheSearchStarts) {
  // Far more entries than one block reads: hits before and after the
  // current entry, at and beside block edges, and the list's last entry.
  const struct {
    std::uint16_t current;
    std::vector<std::uint32_t> matches;
    std::uint16_t found;
  } cases[] = {
      {3000, {2500, 4100}, 4100}, {3000, {2500}, 2500}, {2047, {2048}, 2048},
      {2048, {2049, 9000}, 2049}, {4095, {4096}, 4096}, {1, {9000}, 9000},
      {8999, {9000}, 9000},       {9000, {1}, 1},       {4096, {4095}, 4095},
  };
  for (const auto& c : cases) {
    std::vector<FileRecord> many(9000, stored("NONE"));
    for (std::uint32_t entry : c.matches) many[entry - 1] = stored("ARC.ZIP");
    writeList("A1", many);
    state.currentArea = 1;
    state.filePos(data::AreaNumber::fromNumber(1)) = c.current;
    EXPECT_EQ(search(kDown), foundAt(1, c.found)) << "from " << c.current;
  }
}

TEST_F(FileSearchTest, AnInterruptionStopsWithNothingFoundAndNothingSaid) {
  std::vector<FileRecord> many(1000, stored("NONE"));
  many[899] = stored("ARC.ZIP");
  writeList("A1", many);
  state.currentArea = 1;
  platform::FakeClock time;
  platform::setClock(&time);
  const struct Restore {
    ~Restore() { platform::setClock(nullptr); }
  } restore;
  // The keyboard is looked at before the area, then each time 50 ms have
  // passed: here each look takes them.
  int polls = 0;
  SearchHooks hooks;
  bool notFoundShown = false;
  hooks.notFound = [&](const Text&) { notFoundShown = true; };
  hooks.interrupted = [&] {
    time.advance(kSearchPollMs);
    return ++polls == 3;
  };
  EXPECT_EQ(searchFromState(bbs(), state, kDown, hooks), kNotFound);
  EXPECT_EQ(polls, 3);
  EXPECT_FALSE(notFoundShown);
  EXPECT_EQ(state.currentArea, 1);
  EXPECT_EQ(state.filePos(data::AreaNumber::fromNumber(1)), 0);

  // While less time passes, only the look before the area.
  polls = 0;
  hooks.interrupted = [&] {
    time.advance(kSearchPollMs - 1);
    return ++polls == 2;
  };
  EXPECT_EQ(searchFromState(bbs(), state, kDown, hooks), foundAt(1, 900));
  EXPECT_EQ(polls, 1);
}

TEST_F(FileSearchTest, AnEmptySpecificationFindsNothingAndShowsNothing) {
  state.searchSpec.clear();
  EXPECT_EQ(search(kDown), kNotFound);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace kav::board
