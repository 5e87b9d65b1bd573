/*
 * Writes a BoardKind as one line of JSON, turning its CP437 texts into UTF-8 on the way. The
 * ordered JSON type keeps the keys in the order they are written here, where the library's default
 * type would sort them.
 */
#include "jobs/board_kind_json.h"

#include <nlohmann/json.hpp>

namespace kav::jobs {

std::string boardKindJson(const data::BoardKind& kind) {
  using Json = nlohmann::ordered_json;
  const data::BoardSigns& s = kind.signs;
  // An empty name becomes null. The conversion is needed because dump() throws on strings that are
  // not valid UTF-8.
  auto file = [](const Text& name) { return name.empty() ? Json(nullptr) : Json(platform::cp437ToUtf8(name)); };
  // Started as an array so that a board without contradictions gives [] and not null.
  Json contradictions = Json::array();
  for (const Text& c : kind.contradictions) contradictions.push_back(platform::cp437ToUtf8(c));
  const Json all = {{"release", kind.release == data::BoardRelease::current ? "5.x" : "dos"},
                    {"stated", kind.stated},
                    {"configJson", file(s.configJson)},
                    {"configDat", file(s.configDat)},
                    {"areaListJson", file(s.areaListJson)},
                    {"areaListDat", file(s.areaListDat)},
                    {"lists144", s.shortLists},
                    {"lists146", s.longLists},
                    {"descriptionFlag", kind.descriptionFlag},
                    {"described0800", s.described0800},
                    {"described8000", s.described8000},
                    {"listsNamedLower", s.lowerCaseListNames},
                    {"listsNamedUpper", s.upperCaseListNames},
                    {"contradictions", std::move(contradictions)}};
  return all.dump();
}

}  // namespace kav::jobs
