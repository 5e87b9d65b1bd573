#include "board/area_list_change.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>

#include "data/area_list.h"
#include "data/area_number.h"
#include "data/board_kind.h"
#include "data/file_record.h"
#include "data/list_layout.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_replace.h"

namespace kav::board {
namespace {

// The highest suffix that still fits the 8 characters of a file name.
constexpr unsigned kLastNewSuffix = 99999;

// Whether a .DIR or a .EXT of that name is there; `cannotTell` when that
// cannot be told (the new area's empty file would be written over one that
// only could not be seen).
bool nameTaken(data::Board& board, const Text& fileName, IoFailure& cannotTell) {
  bool taken = false;
  for (const Text& path : areaFilesOf(board, fileName)) {
    IoFailure why;
    switch (platform::filePresence(path, &why)) {
      case platform::FilePresence::missing:
        break;
      case platform::FilePresence::unknown:
        cannotTell = why;
        return true;
      default:
        taken = true;
    }
  }
  return taken;
}

// A new file holding `content` (whole records of `recordSize`), created
// through the scratch file so that it appears complete or not at all.
platform::ReplaceResult createWhole(const Text& path, std::size_t recordSize, const char* content,
                                    std::size_t records) {
  return platform::replaceFile(path, data::kAreaScratchFile, recordSize, [&](platform::DosFile& file) {
    std::size_t written = 0;
    return records == 0 || file.writeBlock(content, records, written);
  });
}

// Every record of DIRS.DAT, the partial tail left out (not kept in 8 bits:
// the board software may hold more areas than kav adds); a list that could
// not be opened tells why.
IoStatus recordsInList(data::Board& board, unsigned& count) { return board.countAreas(count); }

// The last part of a DOS path: "NEW.DIR" of "DATA\\NEW.DIR".
Text plainNameOf(const Text& path) { return path.substr(path.find_last_of("\\/:") + 1); }

Text reasonWords(const IoFailure& failure) { return Text(platform::failureReason(failure)); }

// A list that could not be opened again after a rewrite: the board keeps
// why, and the area level ends the run on it when it counts the areas.
Text notReopened(const data::Board& board) {
  return board.areaListName() + " cannot be opened again: " + reasonWords(board.areaListFailure()) + ".";
}

// A rewrite that did not go through: the list is the old one.
Text notChanged(const data::Board& board, const IoFailure& failure) {
  if (!board.areaListOpen()) return notReopened(board);
  return "Area list not changed: " + reasonWords(failure) + ".";
}

// After a rewrite that went through: a step that failed without keeping the
// list from being replaced (making the rename durable) is told.
Text afterRewrite(const data::Board& board, const Text& done, const IoFailure& failure) {
  if (!board.areaListOpen()) return notReopened(board);
  if (failure.code != dos::ok) return done + ", but: " + reasonWords(failure) + ".";
  return {};
}

// Readings of DIRS.DAT that a write by the board's software may make a
// rewrite start again.
constexpr int kAttempts = 4;

enum class AtArea { rewritten, gone, failed };

// The areas of `areas` whose file name is `fileName` (in any case).
unsigned areasNaming(const std::vector<data::AreaRecord>& areas, const Text& fileName) {
  const Text key = platform::upCase(fileName);
  return static_cast<unsigned>(std::count_if(areas.begin(), areas.end(), [&](const data::AreaRecord& a) {
    return platform::upCase(data::fieldText(a.fileName)) == key;
  }));
}

// Finds the area kav read as `chosen` (area `was` then; none: the list
// had no area) in DIRS.DAT as it is now and lets `rewrite` replace the list
// with the change made at that area there (refusing a list changed since
// that reading).  When the board's software wrote the list meanwhile, it is
// read and the area looked for again.  `result` is the last rewrite's
// (failed: its failure, or that of the reading).
AtArea rewriteAtArea(data::Board& board, const data::AreaRecord* chosen, data::AreaNumber was,
                     const std::function<platform::ReplaceResult(data::AreaNumber at)>& rewrite,
                     platform::ReplaceResult& result) {
  for (int attempt = 1;; ++attempt) {
    std::vector<data::AreaRecord> now;
    if (const IoStatus read = board.readAreasNow(now); !read) {
      result = {.replaced = false, .failure = read.failure()};
      return AtArea::failed;
    }
    data::AreaNumber at = data::AreaNumber::fromIndex(0);
    if (chosen) {
      const std::optional<unsigned> found = data::locateArea(now, was.index(), *chosen);
      if (!found) return AtArea::gone;
      at = data::AreaNumber::fromIndex(*found);
    }
    result = rewrite(at);
    if (result.replaced) return AtArea::rewritten;
    if (result.failure.code != dos::sharingViolation || attempt == kAttempts || !board.areaListOpen())
      return AtArea::failed;
  }
}

}  // namespace

data::AreaRecord newAreaRecord(const data::AreaRecord& highlighted, const Text& fileName) {
  data::AreaRecord area = highlighted;
  data::setFieldText(area.name, kNewAreaName);
  data::setFieldText(area.fileName, fileName);
  data::setFieldText(area.path, "C:\\");
  area.dsl = 10;
  area.age = 0;
  area.dar = 0;
  area.maxFiles = 499;
  area.mask = 0;
  area.type = 0;
  // An area whose access is a text gets the DOS-era board's DSL 10 as the
  // board writes it, and no conference.
  if (area.accessText) area.accessText = data::AreaAccessText{kNewAreaAccess, ""};
  return area;
}

// A path is free only when nothing is there for sure: a file that only
// could not be seen would be written over.
bool pathTaken(const Text& path) { return platform::filePresence(path) != platform::FilePresence::missing; }

std::array<Text, 2> areaFilesOf(data::Board& board, const Text& fileName) {
  return {board.listPathFor(fileName), board.descriptionPathFor(fileName)};
}

Text unusedNewFileName(data::Board& board, IoFailure* cannotTell, IoFailure* unread) {
  std::set<Text> used;
  unsigned count = 0;
  if (const IoStatus counted = recordsInList(board, count); !counted && unread) *unread = counted.failure();
  for (unsigned index = 0; index < count; ++index) {
    data::AreaRecord area;
    if (const IoStatus read = board.readArea(index, area); read)
      used.insert(platform::upCase(data::fieldText(area.fileName)));
    else if (unread && unread->code == dos::ok)
      *unread = read.failure();
  }
  for (unsigned suffix = 0; suffix <= kLastNewSuffix; ++suffix) {
    Text name = Text(kNewAreaName) + (suffix == 0 ? "" : std::to_string(suffix));
    IoFailure why;
    const bool taken = used.contains(name) || nameTaken(board, name, why);
    if (why.code != dos::ok) {
      if (cannotTell) *cannotTell = why;
      return {};
    }
    if (!taken) return name;
  }
  return {};
}

AreaChange insertNewArea(data::Board& board, std::optional<data::AreaNumber> after) {
  AreaChange change;
  unsigned count = 0;
  if (const IoStatus counted = recordsInList(board, count); !counted) {
    change.problem = "Cannot read the area list: " + reasonWords(counted.failure()) + ".";
    return change;
  }
  // The first area of an empty list (or of one holding only a partial
  // record) starts from a blank record; past the last area is the last.
  std::optional<data::AreaNumber> follows;
  if (count > 0)
    follows = after ? std::min(*after, data::AreaNumber::fromIndex(count - 1)) : data::AreaNumber::fromIndex(0);

  data::AreaRecord highlighted;
  if (follows) {
    if (const IoStatus shown = board.shownArea(follows->index(), highlighted); !shown) {
      change.problem = "Cannot read the highlighted area: " + reasonWords(shown.failure()) + ".";
      return change;
    }
  }
  // An area whose record cannot be read does not keep its file name from
  // the new area: that is told once the area is added.
  IoFailure cannotTell, unread;
  const Text fileName = unusedNewFileName(board, &cannotTell, &unread);
  if (cannotTell.code != dos::ok) {
    const Text& path = cannotTell.path;
    change.problem = "Cannot tell whether " + path.substr(path.find_last_of("\\:") + 1) +
                     " is there: " + Text(failureReason(cannotTell)) + ".";
    return change;
  }
  if (fileName.empty()) {
    change.problem = "No free file name: NEW to NEW99999 are all taken.";
    return change;
  }
  data::AreaRecord fresh = newAreaRecord(highlighted, fileName);
  // WWIV 5.x reaches an area's directory from its main directory: a new
  // area starts in the board's download directory, which is there.
  if (!board.downloadsDir().empty() && board.release() == data::BoardRelease::current)
    data::setFieldText(fresh.path, board.downloadsDir());

  const auto [listPath, descPath] = areaFilesOf(board, fileName);
  // The new list has the record size most of the board's lists have.
  const std::size_t recordSize = data::newListLayout(board).recordSize;
  std::array<char, data::kFileRecordSize> header;
  data::encodeFileRecord(data::newAreaListHeader(), data::FileBytes(header.data(), recordSize));
  // An unreadable area's record, or a failure after the rename of a file
  // that is in place (the first one met), is told with the outcome.
  IoFailure late = unread;
  auto created = [&late](const platform::ReplaceResult& made) {
    if (made.replaced && late.code == dos::ok) late = made.failure;
    return made.replaced;
  };
  if (const platform::ReplaceResult made = createWhole(listPath, recordSize, header.data(), 1); !created(made)) {
    change.problem =
        "Cannot create " + plainNameOf(listPath) + ": " + reasonWords(late.code != dos::ok ? late : made.failure) + ".";
    return change;
  }
  if (const platform::ReplaceResult made = createWhole(descPath, 1, nullptr, 0); !created(made)) {
    change.problem = "Cannot create " + plainNameOf(descPath) + ": " + reasonWords(made.failure) + ".";
    // Made a moment ago and empty; one that stays is told by nothing more.
    (void)platform::eraseFile(listPath);
    return change;
  }

  // The new area goes after the highlighted one wherever the board's
  // software moved it meanwhile (first on a list that had none).
  platform::ReplaceResult rewritten;
  const AtArea placed = rewriteAtArea(
      board, follows ? &highlighted : nullptr, follows.value_or(data::AreaNumber::fromIndex(0)),
      [&](data::AreaNumber at) {
        return board.replaceAreaList(
            [&](unsigned number, const data::AreaRecord& area, data::AreaListWriter& out) {
              out.write(area);
              if (follows && number == at.number()) out.write(fresh);
            },
            [&](data::AreaListWriter& out) {
              if (!follows) out.write(fresh);
            },
            platform::ChangedTarget::refuse);
      },
      rewritten);
  if (placed != AtArea::rewritten) {
    if (placed == AtArea::gone) {
      change.problem = data::fieldText(highlighted.name) + " is no longer in the area list; nothing was added.";
      board.reopenAreaList();
    } else {
      change.problem = notChanged(board, rewritten.failure);
    }
    // The two files are empty and were made a moment ago: nobody else has
    // them, and one that stays is told by nothing more.
    (void)platform::eraseFile(listPath);
    (void)platform::eraseFile(descPath);
    return change;
  }
  change.done = true;
  change.problem = afterRewrite(board, "Area added", rewritten.failure);
  if (change.problem.empty() && late.code != dos::ok) change.problem = "Area added, but: " + reasonWords(late) + ".";
  return change;
}

std::vector<data::AreaNumber> areasSharingFiles(data::Board& board, data::AreaNumber which) {
  std::vector<data::AreaNumber> sharing;
  data::AreaRecord area;
  if (which.number() == 0 || !board.readArea(which.index(), area)) return sharing;
  const Text name = platform::upCase(data::fieldText(area.fileName));
  unsigned count = 0;
  // A list that cannot be counted any more names no other area: the
  // removal then meets the failure itself and tells it.
  (void)recordsInList(board, count);
  for (unsigned index = 0; index < count; ++index) {
    const data::AreaNumber other = data::AreaNumber::fromIndex(index);
    if (other == which) continue;
    // An area that cannot be read may share the files: it counts, so that
    // the operator is asked before they go (why it cannot be read is no
    // part of the question).
    data::AreaRecord candidate;
    if (!board.readArea(index, candidate) || platform::upCase(data::fieldText(candidate.fileName)) == name) {
      sharing.push_back(other);
    }
  }
  return sharing;
}

AreaChange removeArea(data::Board& board, data::AreaNumber area, bool eraseFiles) {
  const unsigned number = area.number();
  AreaChange change;
  // The area as kav shows it, found in DIRS.DAT as it is now: the board's
  // software may have added or dropped areas since.
  data::AreaRecord shown;
  if (number == 0) {
    change.problem = "Cannot read the highlighted area: " + reasonWords(IoFailure{}) + ".";
    return change;
  }
  if (const IoStatus read = board.shownArea(area.index(), shown); !read) {
    change.problem = "Cannot read the highlighted area: " + reasonWords(read.failure()) + ".";
    return change;
  }
  // The other areas with its files, as the operator saw the list.
  const unsigned sharedBefore = std::max(areasNaming(board.areasAsRead(), data::fieldText(shown.fileName)), 1u) - 1;
  data::AreaRecord removed;
  bool found = false;
  platform::ReplaceResult rewritten;
  const AtArea placed = rewriteAtArea(
      board, &shown, area,
      [&](data::AreaNumber at) {
        found = false;
        return board.replaceAreaList(
            [&](unsigned n, const data::AreaRecord& record, data::AreaListWriter& out) {
              if (n == at.number()) {
                removed = record;
                found = true;
              } else {
                out.write(record);
              }
            },
            {}, platform::ChangedTarget::refuse);
      },
      rewritten);
  if (placed == AtArea::gone) {
    change.problem = data::fieldText(shown.name) + " is no longer in the area list; nothing was deleted.";
    // One that cannot be opened again ends the run where the areas are
    // counted next.
    board.reopenAreaList();
    return change;
  }
  if (placed == AtArea::failed) {
    change.problem = notChanged(board, rewritten.failure);
    return change;
  }
  change.done = true;
  change.problem = afterRewrite(board, "Area deleted", rewritten.failure);
  if (!eraseFiles || !found || !board.areaListOpen()) return change;
  // The files go only when no area that the operator was not asked about
  // names them: the board's software may have added one meanwhile.
  const Text fileName = data::fieldText(removed.fileName);
  if (areasNaming(board.areasAsRead(), fileName) > sharedBefore) return change;
  Text kept, words;
  for (const Text& path : areaFilesOf(board, fileName)) {
    const IoStatus erased = platform::eraseFile(path);
    if (erased) continue;
    const IoFailure& failure = erased.failure();
    if (failure.code == dos::fileNotFound || failure.code == dos::pathNotFound) continue;  // nothing to erase
    const Text name = plainNameOf(path);
    kept += kept.empty() ? name : "/" + name.substr(name.find_last_of('.'));
    words = platform::failureReason(failure);
  }
  if (!kept.empty()) change.problem = "Area deleted; " + kept + " not erased: " + words + ".";
  return change;
}

}  // namespace kav::board
