/*
 * Turns the text of dirs.json into area records and back without losing what the records cannot
 * hold. parse() decodes each object in "dirs" into a record and keeps the whole JSON tree beside
 * the records. text() works on a copy of that tree: a placed area that names its origin gets a
 * patched copy of the original object, the others a newly built one. The kept tree is const and
 * shared between copies of a list, so text() starts from the same state at each call.
 */
#include "data/json_area_list.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace kav::data {

// The parsed file, its keys in the order they were read.
struct JsonAreaList::Document {
  nlohmann::ordered_json root;
  // What followed the closing brace (the board writes nothing there).
  std::string end;
};

namespace {

using Json = nlohmann::ordered_json;

// The keys the board gives a new area, in its order.
constexpr const char* kKeysOfNewArea[] = {"name", "filename", "path", "acs", "maxfiles", "mask", "area_tags", "conf"};
// A 5.5 area (dsl, age and dar in place of the access text).
constexpr const char* kKeysOfNewNumberedArea[] = {"name", "filename", "path", "dsl",      "age",
                                                  "dar",  "maxfiles", "mask", "area_tags"};

// A missing key and a value that is no string both read as empty text.
Text textAt(const Json& dir, const char* key) {
  const auto value = dir.find(key);
  return value != dir.end() && value->is_string() ? platform::utf8ToCp437(value->get<std::string>()) : Text();
}

template <typename Number>
Number numberAt(const Json& dir, const char* key) {
  const auto value = dir.find(key);
  if (value == dir.end() || !value->is_number_unsigned()) return 0;
  // Number(~Number(0)) is the type's largest value, so a big number is capped instead of wrapping:
  // a "dsl" of 300 reads as 255, not 44. Negative and fractional values were already turned into 0
  // above.
  return static_cast<Number>(std::min<std::uint64_t>(value->get<std::uint64_t>(), Number(~Number(0))));
}

// Access as a text: what 5.6 on writes, and what an area that has neither
// form is given.
bool accessIsText(const Json& dir) {
  // One text key is enough: an object with both "conf" and "dsl" counts as text, and its "dsl" is
  // not read.
  return dir.contains("acs") || dir.contains("conf") ||
         !(dir.contains("dsl") || dir.contains("age") || dir.contains("dar"));
}

AreaRecord recordOf(const Json& dir) {
  AreaRecord area;
  setFieldText(area.name, textAt(dir, "name"));
  setFieldText(area.fileName, textAt(dir, "filename"));
  setFieldText(area.path, textAt(dir, "path"));
  if (accessIsText(dir)) {
    area.accessText = AreaAccessText{textAt(dir, "acs"), textAt(dir, "conf")};
  } else {
    area.dsl = numberAt<std::uint8_t>(dir, "dsl");
    area.age = numberAt<std::uint8_t>(dir, "age");
    area.dar = numberAt<std::uint16_t>(dir, "dar");
  }
  area.maxFiles = numberAt<std::uint16_t>(dir, "maxfiles");
  area.mask = numberAt<std::uint16_t>(dir, "mask");
  area.type = numberAt<std::uint16_t>(dir, "type");
  return area;
}

std::string utf8(const Text& text) { return platform::cp437ToUtf8(text); }

// `dir` with the fields in which `area` differs from what `dir` holds set
// from `area`; every other value stays as it is.
void setChanged(Json& dir, const AreaRecord& area) {
  // Comparing with a fresh decoding of the same object hides what decoding itself altered. A
  // "maxfiles" of 70000 reads as 65535 on both sides, so the file keeps 70000 until the record's
  // value differs.
  const AreaRecord was = recordOf(dir);
  const auto text = [&](const char* key, const auto& now, const auto& before) {
    if (fieldText(now) != fieldText(before)) dir[key] = utf8(fieldText(now));
  };
  const auto number = [&](const char* key, unsigned now, unsigned before) {
    if (now != before) dir[key] = now;
  };
  text("name", area.name, was.name);
  text("filename", area.fileName, was.fileName);
  text("path", area.path, was.path);
  if (area.accessText) {
    // An object without access text compares as two empty texts, so only a text that is not empty
    // adds its key.
    const AreaAccessText before = was.accessText.value_or(AreaAccessText{});
    if (area.accessText->acs != before.acs) dir["acs"] = utf8(area.accessText->acs);
    if (area.accessText->conferences != before.conferences) dir["conf"] = utf8(area.accessText->conferences);
  } else {
    number("dsl", area.dsl, was.dsl);
    number("age", area.age, was.age);
    number("dar", area.dar, was.dar);
  }
  number("maxfiles", area.maxFiles, was.maxFiles);
  number("mask", area.mask, was.mask);
  // A missing "type" reads as 0, so an area of type 0 does not gain the key here.
  number("type", area.type, was.type);
}

Json newDir(const AreaRecord& area) {
  Json dir = Json::object();
  const AreaAccessText access = area.accessText.value_or(AreaAccessText{});
  const auto keys =
      area.accessText ? std::vector<const char*>(std::begin(kKeysOfNewArea), std::end(kKeysOfNewArea))
                      : std::vector<const char*>(std::begin(kKeysOfNewNumberedArea), std::end(kKeysOfNewNumberedArea));
  // The object keeps its keys in insertion order, so the key list alone decides the layout and the
  // order of the tests below does not matter. The std::string makes == compare characters, not
  // pointers.
  for (const std::string key : keys) {
    if (key == "name") dir[key] = utf8(fieldText(area.name));
    if (key == "filename") dir[key] = utf8(fieldText(area.fileName));
    if (key == "path") dir[key] = utf8(fieldText(area.path));
    if (key == "acs") dir[key] = utf8(access.acs);
    if (key == "conf") dir[key] = utf8(access.conferences);
    if (key == "dsl") dir[key] = area.dsl;
    if (key == "age") dir[key] = area.age;
    if (key == "dar") dir[key] = area.dar;
    if (key == "maxfiles") dir[key] = area.maxFiles;
    if (key == "mask") dir[key] = area.mask;
    if (key == "area_tags") dir[key] = Json::array();
  }
  // "type" is in neither key list; it goes last, and leaving out 0 loses nothing because a missing
  // key reads as 0.
  if (area.type != 0) dir["type"] = area.type;
  return dir;
}

}  // namespace

std::optional<JsonAreaList> JsonAreaList::parse(std::string_view text, std::string& problem) {
  // The false turns exceptions off: malformed text comes back as a discarded value.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    problem = "is not JSON";
    return std::nullopt;
  }
  // A root that is no object yields end() too, so the next test covers it together with a missing
  // key.
  const auto dirs = root.is_object() ? root.find("dirs") : root.end();
  if (dirs == root.end() || !dirs->is_array()) {
    problem = "holds no \"dirs\" list";
    return std::nullopt;
  }
  JsonAreaList list;
  for (const Json& dir : *dirs) {
    if (!dir.is_object()) {
      problem = "holds an area that is no JSON object";
      return std::nullopt;
    }
    // Index i here must stay index i in "dirs", because text() looks up the original object by
    // that number. That is why a bad element fails the whole parse instead of being skipped.
    list.areas_.push_back(recordOf(dir));
  }
  // Keeps the white space after the closing brace, such as a final "\r\n", which dump() would not
  // reproduce.
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  std::string end(text.substr(last == std::string_view::npos ? text.size() : last + 1));
  list.document_ = std::make_shared<const Document>(Document{std::move(root), std::move(end)});
  return list;
}

std::string JsonAreaList::text(const std::vector<PlacedArea>& placed) const {
  Json root = document_->root;
  const Json& before = document_->root.at("dirs");
  Json dirs = Json::array();
  for (const PlacedArea& area : placed) {
    // An origin past the end of the list is treated like none, and the area is written as new.
    if (area.from && *area.from < before.size()) {
      Json dir = before[*area.from];
      setChanged(dir, area.area);
      dirs.push_back(std::move(dir));
    } else {
      dirs.push_back(newDir(area.area));
    }
  }
  // Assigning to the existing key keeps its place among the root's keys. Areas absent from
  // `placed` are dropped here.
  root["dirs"] = std::move(dirs);
  // Every text is UTF-8 (read as such, or made from code page 437): nothing
  // is there to replace.
  return root.dump(4, ' ', false, Json::error_handler_t::replace) + document_->end;
}

AreaRecord areaListDatRecord(const AreaRecord& area) {
  // Starts from a fresh record, so what is not assigned below, accessText included, keeps its
  // default.
  AreaRecord record;
  setFieldText(record.name, fieldText(area.name));
  setFieldText(record.fileName, fieldText(area.fileName));
  setFieldText(record.path, fieldText(area.path));
  if (!area.accessText) {
    record.dsl = area.dsl;
    record.age = area.age;
    record.dar = area.dar;
  }
  record.maxFiles = area.maxFiles;
  record.mask = area.mask;
  record.type = area.type;
  return record;
}

}  // namespace kav::data
