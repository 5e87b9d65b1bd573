/*
 * Checks that an area list in JSON can be parsed into area records and written back with nothing
 * lost. Parsing gives the records or a reason for refusal; text() then takes the records in their
 * new order, each with the index it had in the parsed list. That index leads back to the original
 * JSON object, which is where keys without a record field survive. The last record tests also
 * cover the DIRS.DAT form of an area.
 */
#include "data/json_area_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav::data {
namespace {

// An area list as the board lays it out (four blanks, no line break at the
// end), with what 5.6 on keeps: file echo tags, and a key kav does not know.
const std::string kBoardsList = R"({
    "version": 1,
    "dirs": [
        {
            "name": "Sysop",
            "filename": "SYSOP",
            "path": "dloads/sysop/",
            "acs": "user.dsl >= 100",
            "maxfiles": 50,
            "mask": 0,
            "area_tags": [],
            "conf": ""
        },
        {
            "name": "Echoed files été €",
            "filename": "echo",
            "path": "dloads/echo/",
            "acs": "user.dsl >= 10 && user.age >= 18",
            "maxfiles": 500,
            "mask": 8,
            "area_tags": [
                {
                    "area_tag": "WWIVFILES",
                    "net_uuid": "5f1d2c9e-6a4b-4b7e-9c1a-2b3c4d5e6f70"
                }
            ],
            "conf": "AB",
            "later_release": {
                "kept": [
                    1,
                    2.5,
                    null
                ]
            }
        }
    ]
})";

// A failed parse is reported here, and the caller gets an empty list instead of a read from an
// empty optional. The fallback is parsed on every call, since value_or evaluates its argument
// regardless; it may reuse the problem text because the message has been reported by then.
JsonAreaList parsed(const std::string& text) {
  std::string problem;
  std::optional<JsonAreaList> list = JsonAreaList::parse(text, problem);
  EXPECT_TRUE(list) << problem;
  return list.value_or(*JsonAreaList::parse(R"({"dirs": []})", problem));
}

// Every area where it was, as a rewrite that changes nothing places them.
std::vector<PlacedArea> unchanged(const JsonAreaList& list) {
  std::vector<PlacedArea> placed;
  // The index is the area's place in the parsed list, not in the new order; it stays with the
  // record when areas move.
  for (unsigned i = 0; i < list.areas().size(); ++i) placed.push_back({list.areas()[i], i});
  return placed;
}

TEST(JsonAreaListTest, AListWrittenBackUnchangedIsTheSameBytes) {
  for (const std::string& text : {kBoardsList, kBoardsList + "\n", std::string(R"({
    "version": 1,
    "dirs": []
})")}) {
    const JsonAreaList list = parsed(text);
    EXPECT_EQ(list.text(unchanged(list)), text);
  }
}

TEST(JsonAreaListTest, TheAreasAreReadIntoRecordsWithTheirAccessText) {
  const JsonAreaList list = parsed(kBoardsList);
  ASSERT_EQ(list.areas().size(), 2u);
  const AreaRecord& echo = list.areas()[1];
  EXPECT_EQ(fieldText(echo.name), "Echoed files \x82t\x82 ?");  // code page 437; no euro sign there
  EXPECT_EQ(fieldText(echo.fileName), "echo");
  EXPECT_EQ(fieldText(echo.path), "dloads/echo/");
  EXPECT_EQ(echo.maxFiles, 500);
  EXPECT_EQ(echo.mask, 8);
  // The 10 in the access text is not taken over into the number: an area with access text leaves
  // dsl at 0.
  EXPECT_EQ(echo.dsl, 0);
  EXPECT_EQ(echo.accessText, (AreaAccessText{"user.dsl >= 10 && user.age >= 18", "AB"}));
}

// Only values that differ from the parsed record may be rewritten. The name shows why: its euro
// sign became '?' in the record, yet the expected text still has the euro sign, so writing every
// field back would damage names nobody touched.
TEST(JsonAreaListTest, AChangedAreaKeepsEveryOtherKeyAndValueAsTheBoardWroteThem) {
  const JsonAreaList list = parsed(kBoardsList);
  std::vector<PlacedArea> placed = unchanged(list);
  AreaRecord& echo = placed[1].area;
  setFieldText(echo.fileName, "echo2");
  echo.maxFiles = 600;
  echo.accessText->acs = "user.sl >= 20";
  std::string expected = kBoardsList;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {R"("filename": "echo",)", R"("filename": "echo2",)"},
           {R"("acs": "user.dsl >= 10 && user.age >= 18",)", R"("acs": "user.sl >= 20",)"},
           {R"("maxfiles": 500,)", R"("maxfiles": 600,)"}}) {
    // Each search text has to occur in the list, or replace() throws on npos. The closing comma
    // keeps the numbers apart: the first area's 50 does not match the search for 500.
    expected.replace(expected.find(from), from.size(), to);
  }
  EXPECT_EQ(list.text(placed), expected);
}

TEST(JsonAreaListTest, ANewAreaHasTheKeysTheBoardGivesOneAndADeletedOneGoesWhole) {
  const JsonAreaList list = parsed(kBoardsList);
  AreaRecord fresh;
  setFieldText(fresh.name, "NEW");
  setFieldText(fresh.fileName, "NEW");
  setFieldText(fresh.path, "dloads/new/");
  fresh.maxFiles = 499;
  fresh.accessText = AreaAccessText{"user.dsl >= 10", ""};
  // No index marks a new area, which gets the full set of keys with an empty tag list. Sysop keeps
  // index 0 although it now comes second. Index 1 is not placed at all, so the echoed area
  // disappears together with its tags and its unknown key.
  const std::vector<PlacedArea> placed = {{fresh, std::nullopt}, {list.areas()[0], 0u}};
  EXPECT_EQ(list.text(placed), R"({
    "version": 1,
    "dirs": [
        {
            "name": "NEW",
            "filename": "NEW",
            "path": "dloads/new/",
            "acs": "user.dsl >= 10",
            "maxfiles": 499,
            "mask": 0,
            "area_tags": [],
            "conf": ""
        },
        {
            "name": "Sysop",
            "filename": "SYSOP",
            "path": "dloads/sysop/",
            "acs": "user.dsl >= 100",
            "maxfiles": 50,
            "mask": 0,
            "area_tags": [],
            "conf": ""
        }
    ]
})");
}

// WWIV 5.5 kept the DOS-era board's numbers; DIRS.DAT written in step has
// them 0 for an area whose access is a text, as the board writes it.
TEST(JsonAreaListTest, AnAreaOfNumbersKeepsItsNumbersAndDirsDatGetsThemOnlyFromIt) {
  const JsonAreaList list = parsed(R"({"dirs": [{"name": "Old", "filename": "OLD", "path": "X/", "dsl": 20,
                                               "age": 18, "dar": 4, "maxfiles": 100, "mask": 0}]})");
  ASSERT_EQ(list.areas().size(), 1u);
  AreaRecord old = list.areas()[0];
  EXPECT_FALSE(old.accessText);
  EXPECT_EQ(old.dsl, 20);
  EXPECT_EQ(old.age, 18);
  EXPECT_EQ(old.dar, 4);
  old.dsl = 30;
  // Only dsl changes, from 20 to 30. The area gains no "acs" or "conf" key and the file no
  // "version", since the input had none; the compact input does come out in the board's layout.
  EXPECT_EQ(list.text({{old, 0u}}), R"({
    "dirs": [
        {
            "name": "Old",
            "filename": "OLD",
            "path": "X/",
            "dsl": 30,
            "age": 18,
            "dar": 4,
            "maxfiles": 100,
            "mask": 0
        }
    ]
})");
  EXPECT_EQ(areaListDatRecord(old).dsl, 30);
  EXPECT_EQ(areaListDatRecord(old).dar, 4);

  AreaRecord echo = parsed(kBoardsList).areas()[1];
  echo.dsl = 7;  // no field of a 5.6 area
  setFieldText(echo.name, "Echo");
  // "Echo" ends with its NUL at index 4, so index 6 is past the text; the DIRS.DAT record must
  // have it zeroed.
  echo.name[6] = 'x';  // what lies after a text's NUL
  const AreaRecord dat = areaListDatRecord(echo);
  EXPECT_EQ(dat.dsl, 0);
  EXPECT_EQ(dat.name[6], '\0');
  EXPECT_EQ(fieldText(dat.name), "Echo");
  EXPECT_EQ(dat.maxFiles, 500);
  EXPECT_EQ(dat.mask, 8);
  EXPECT_FALSE(dat.accessText);
}

TEST(JsonAreaListTest, AFileThatHoldsNoAreaListIsRefusedWithWhy) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"", "is not JSON"},
      {R"({"dirs": [)", "is not JSON"},
      {"{\"dirs\": [{\"name\": \"\xE9t\xE9\"}]}", "is not JSON"},  // code page 437, no UTF-8
      {"[]", "holds no \"dirs\" list"},
      {R"({"version": 1})", "holds no \"dirs\" list"},
      {R"({"dirs": {}})", "holds no \"dirs\" list"},
      {R"({"dirs": [1]})", "holds an area that is no JSON object"},
  };
  for (const auto& k : cases) {
    // Fresh for each case, so a message left from the case before cannot satisfy the comparison.
    std::string problem;
    EXPECT_FALSE(JsonAreaList::parse(k.text, problem)) << k.text;
    EXPECT_EQ(problem, k.problem) << k.text;
  }
}

}  // namespace
}  // namespace kav::data
