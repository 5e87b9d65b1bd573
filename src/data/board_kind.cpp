/*
 * Collects signs of which board software keeps a board from its configuration, area list, file
 * lists and description files, then turns them into a verdict. The gathering steps fill one
 * BoardSigns passed along by reference, and judgeBoardKind works from those signs and the stated
 * override without touching a file. tellBoardKind runs both gathering steps; tellBoardRelease and
 * boardLocksEachFile stop after the first, which is enough because the release rests on
 * configJson, areaListJson and the override. noteLists goes through board.allAreas(), so the area
 * list must be open before it runs.
 */
#include "data/board_kind.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "data/board.h"
#include "data/ext_entry.h"
#include "data/ext_file.h"
#include "data/list_layout.h"
#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/io_errors.h"

namespace kav::data {
namespace {

// Enough entries to tell which mark a board uses, few enough that a board
// of many thousand entries is told at once.
constexpr unsigned kDescribedSample = 500;
constexpr std::uint32_t kEntriesSampledPerList = 2000;

// The name `wantedUpper` has in host directory `directory`, as spelled
// there; empty when there is none.
Text nameIn(const std::string& directory, const Text& wantedUpper) {
  std::string found;
  if (!platform::findNameIgnoringCase(directory, wantedUpper, found)) return {};
  return platform::utf8ToCp437(found);
}

// The last component of a host path, as spelled on the disk.
Text lastName(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return platform::utf8ToCp437(slash == std::string::npos ? hostPath : hostPath.substr(slash + 1));
}

// The configuration is looked for in the current directory, the area list in the data directory.
// When the latter cannot be resolved, the configuration names already noted stay and both area
// list names remain empty.
void noteConfigAndAreaList(const Board& board, BoardSigns& signs) {
  signs.configJson = nameIn(platform::currentDirectory(), "CONFIG.JSON");
  signs.configDat = nameIn(platform::currentDirectory(), "CONFIG.DAT");
  // An empty data directory is looked up as ".", while the names noted below still get the empty
  // prefix.
  const platform::HostPath data = platform::resolveDosPath(board.dataDir().empty() ? "." : board.dataDir());
  if (data.error != dos::ok) return;
  const Text json = nameIn(data.path, "DIRS.JSON");
  const Text dat = nameIn(data.path, "DIRS.DAT");
  if (!json.empty()) signs.areaListJson = board.dataDir() + json;
  if (!dat.empty()) signs.areaListDat = board.dataDir() + dat;
}

// The marks of the list's first entries, by name key.
std::unordered_map<Text, std::uint16_t> listMarks(const Text& listPath, BoardSigns& signs) {
  std::unordered_map<Text, std::uint16_t> marks;
  platform::DosFile list;
  ListLayout layout;
  // The empty map makes noteDescribed return at once, so the area's .EXT file is not opened
  // either.
  if (!openListFile(list, listPath, platform::OpenMode::readOnly, layout)) return marks;
  if (layout.writable && layout.hasHeader) {
    (layout.recordSize == kShortFileRecordSize ? signs.shortLists : signs.longLists) += 1;
    FileRecord header;
    if (readListRecord(list, 0, header)) {
      const std::uint64_t records = list.recordCount();
      // The header's size field is the entry count, held to the records really present less the
      // header, and to the sample limit. With a size of 5000 in a file of 1201 records, 1200
      // entries are read. The test for records > 0 keeps the unsigned subtraction from wrapping.
      const std::uint64_t entries = std::min<std::uint64_t>(
          {static_cast<std::uint32_t>(header.size), records > 0 ? records - 1 : 0, kEntriesSampledPerList});
      for (std::uint64_t i = 1; i <= entries; ++i) {
        FileRecord entry;
        if (!readListRecord(list, i, entry)) break;
        // emplace leaves an existing key alone, so of two entries with the same name key the
        // earlier one's mark counts.
        marks.emplace(nameKey(entry.fileName), entry.mask);
      }
    }
  }
  list.close();
  return marks;
}

// Counts the marks of the entries whose name the .EXT file holds.
void noteDescribed(const Text& extPath, const std::unordered_map<Text, std::uint16_t>& marks, BoardSigns& signs) {
  if (marks.empty() || !platform::fileExists(extPath)) return;
  platform::DosFile file;
  if (!file.reset(extPath, 1, platform::OpenMode::readOnly)) return;
  ExtFileReader reader(file);
  ExtEntry entry;
  // The counters run on from area to area, so the limit holds for the whole board and not for each
  // list. It is tested before an entry is read: once it is reached, later .EXT files add nothing.
  while (signs.described0800 + signs.described8000 + signs.describedNeither < kDescribedSample && reader.next(entry)) {
    const auto mark = marks.find(nameKey(entry.name));
    // A description whose entry is not among the sampled marks tells nothing and does not use up
    // the limit.
    if (mark == marks.end()) continue;
    // The two bits are tested separately, so an entry carrying both adds to both counters.
    if (mark->second & kCurrentDescribedFlag) ++signs.described0800;
    if (mark->second & kDosEraDescribedFlag) ++signs.described8000;
    if (!(mark->second & (kCurrentDescribedFlag | kDosEraDescribedFlag))) ++signs.describedNeither;
  }
  file.close();
}

// The area's list or description file, spelled as the DOS-era board
// names it: the release is not told yet, and a file in another case is
// found all the same.
Text areaFileOf(Board& board, AreaNumber area, const char* extension) {
  AreaRecord record;
  (void)board.readArea(area.index(), record);  // blank: a path that names no file
  return platform::joinPlainName(board.dataDir(), fieldText(record.fileName) + extension);
}

void noteLists(Board& board, BoardSigns& signs) {
  for (const AreaNumber area : board.allAreas()) {
    const Text listPath = areaFileOf(board, area, ".DIR");
    if (!platform::fileExists(listPath)) continue;
    const platform::HostPath host = platform::resolveDosPath(listPath);
    if (host.error == dos::ok) {
      // The case must come from the resolved host path, since listPath itself was built with
      // ".DIR". A mixed spelling such as ".Dir" counts for neither side.
      const Text name = lastName(host.path);
      if (name.ends_with(".dir")) ++signs.lowerCaseListNames;
      if (name.ends_with(".DIR")) ++signs.upperCaseListNames;
    }
    // The list supplies each entry's mark and the .EXT file tells which entries are described, so
    // the marks have to be read first.
    const auto marks = listMarks(listPath, signs);
    noteDescribed(areaFileOf(board, area, ".EXT"), marks, signs);
  }
}

Text counted(unsigned n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

Text hex(std::uint16_t flag) { return flag == kCurrentDescribedFlag ? "0800h" : "8000h"; }

std::uint16_t releaseFlag(BoardRelease release) {
  return release == BoardRelease::current ? kCurrentDescribedFlag : kDosEraDescribedFlag;
}

}  // namespace

Text areaFileExtension(BoardRelease release, std::string_view extension) { return diskName(release, extension); }

Text diskName(BoardRelease release, std::string_view plainName) {
  Text name(plainName);
  // The board lowers ASCII letters alone.
  if (release == BoardRelease::current)
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return name;
}

Text releaseName(BoardRelease release) { return release == BoardRelease::current ? "WWIV 5.x" : "WWIV of the DOS era"; }

// The release is settled first: a tie between the marks falls back on it, and the contradictions
// are measured against it.
BoardKind judgeBoardKind(const BoardSigns& signs, const Text& stated) {
  BoardKind kind;
  kind.signs = signs;
  // Either JSON file is enough. The .DAT names have no say here, so a board where nothing was
  // found is told as DOS era.
  const bool toldCurrent = !signs.configJson.empty() || !signs.areaListJson.empty();
  const BoardRelease told = toldCurrent ? BoardRelease::current : BoardRelease::dosEra;
  kind.release = told;
  // The match is exact: "DOS" or "5.5" ends in the branch below, and the release told by the files
  // stands.
  if (stated == "5" || stated == "dos") {
    kind.stated = true;
    kind.release = stated == "5" ? BoardRelease::current : BoardRelease::dosEra;
    // With dirs.json present and "dos" stated, the release becomes dosEra and the contradiction
    // reads "the board's files tell WWIV 5.x".
    if (kind.release != told) kind.contradictions.push_back("the board's files tell " + releaseName(told));
  } else if (!stated.empty()) {
    kind.contradictions.push_back(Text(kBoardVariable) + "=" + stated + " is neither 5 nor dos: not taken");
  }

  // The mark most described entries carry; the release's own when as many
  // carry either (none at all among them).
  if (signs.described0800 > signs.described8000)
    kind.descriptionFlag = kCurrentDescribedFlag;
  else if (signs.described8000 > signs.described0800)
    kind.descriptionFlag = kDosEraDescribedFlag;
  else
    kind.descriptionFlag = releaseFlag(kind.release);

  // One sign is enough for a contradiction, and on 5.x that also turns descriptionLineBreak() to
  // CR LF. With 3 entries marked 0800h and 10 marked 8000h, the flag chosen above is 8000h and the
  // 10 are reported here.
  if (kind.release == BoardRelease::current) {
    if (signs.longLists > 0)
      kind.contradictions.push_back(counted(signs.longLists, "list holds", "lists hold") +
                                    " 146-byte records, which WWIV 5.x does not write");
    if (signs.described8000 > 0)
      kind.contradictions.push_back(counted(signs.described8000, "described entry is", "described entries are") +
                                    " marked 8000h, as the DOS-era board marks it");
    if (signs.upperCaseListNames > 0)
      kind.contradictions.push_back(counted(signs.upperCaseListNames, "list is", "lists are") +
                                    " named .DIR, where WWIV 5.x opens .dir");
  } else {
    if (signs.described0800 > 0)
      kind.contradictions.push_back(counted(signs.described0800, "described entry is", "described entries are") +
                                    " marked 0800h, as WWIV 5.x marks it");
  }
  return kind;
}

BoardKind tellBoardKind(Board& board) {
  platform::ListingScope listings;
  BoardSigns signs;
  noteConfigAndAreaList(board, signs);
  noteLists(board, signs);
  // getenv gives null for an unset variable, which must not reach the Text constructor; an unset
  // variable and one set to nothing are judged alike.
  const char* stated = std::getenv(kBoardVariable);
  return judgeBoardKind(signs, stated ? Text(stated) : Text());
}

BoardRelease tellBoardRelease(const Board& board) {
  BoardSigns signs;
  noteConfigAndAreaList(board, signs);
  const char* stated = std::getenv(kBoardVariable);
  // The list counters are all zero here, so only the release of this verdict means anything.
  return judgeBoardKind(signs, stated ? Text(stated) : Text()).release;
}

bool boardLocksEachFile(const Board& board) {
  BoardSigns signs;
  noteConfigAndAreaList(board, signs);
  const char* stated = std::getenv(kBoardVariable);
  // Judged without the override first, then with it, and either verdict of 5.x is enough:
  // config.json with "dos" stated gives true by the first, .DAT files alone with "5" by the
  // second.
  const BoardKind told = judgeBoardKind(signs, {});
  return told.release == BoardRelease::current ||
         judgeBoardKind(signs, stated ? Text(stated) : Text()).release == BoardRelease::current;
}

std::vector<Text> boardKindLines(const BoardKind& kind) {
  const BoardSigns& s = kind.signs;
  // The files that tell the release: 5.x's own, else the DOS-era board's.
  std::vector<Text> told;
  // The same test as in judgeBoardKind, made on the signs because kind.release may be the stated
  // one.
  const bool current = !s.configJson.empty() || !s.areaListJson.empty();
  for (const Text* file :
       current ? std::vector{&s.configJson, &s.areaListJson} : std::vector{&s.configDat, &s.areaListDat}) {
    if (!file->empty()) told.push_back(*file);
  }
  Text board = "Board: " + releaseName(kind.release);
  if (kind.stated) {
    board += ", as " + Text(kBoardVariable) + " says";
  } else if (!told.empty()) {
    board += ", told by " + told[0];
    if (told.size() > 1) board += " and " + told[1];
  }
  Text lists = "  Lists: ";
  if (s.shortLists + s.longLists == 0)
    lists += "none yet";
  else if (s.longLists == 0)
    lists += "144-byte records";
  else if (s.shortLists == 0)
    lists += "146-byte records";
  else
    lists += std::to_string(s.shortLists) + " of 144-byte and " + std::to_string(s.longLists) + " of 146-byte records";
  // The case is named only when the lists agree on it; a board with both spellings gets neither
  // phrase.
  if (s.lowerCaseListNames > 0 && s.upperCaseListNames == 0) lists += ", named .dir";
  if (s.upperCaseListNames > 0 && s.lowerCaseListNames == 0) lists += ", named .DIR";
  lists += "; description mark " + hex(kind.descriptionFlag);
  // Without a marked entry the flag shown is the release's own, not one seen in a list.
  if (s.described0800 + s.described8000 == 0) lists += " (none yet)";
  std::vector<Text> lines = {board + ".", lists + "."};
  for (const Text& contradiction : kind.contradictions) lines.push_back("  but " + contradiction + ".");
  return lines;
}

}  // namespace kav::data
