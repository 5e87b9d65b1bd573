#include "import/listed_names.h"

#include <algorithm>
#include <vector>

#include "data/area_list.h"
#include "data/ext_entry.h"
#include "data/list_blocks.h"
#include "data/open_list.h"
#include "platform/dos_file.h"

namespace kav::importjob {
namespace {

constexpr std::size_t kBlockRecords = 512;

// Calls `each` for every entry of the list at `listPath`, read in the
// record size its file shows; false when the file cannot be read, or it
// cannot be told whether it is there (a list that only looked missing
// would make every listed file look new).  A missing list holds no entry.
// `layout` gets the list's layout.
template <typename Each>
bool forEachEntry(const Text& listPath, Each each, data::ListLayout& layout) {
  layout = data::ListLayout{};
  switch (platform::filePresence(listPath)) {
    case platform::FilePresence::missing:
      return true;
    case platform::FilePresence::there:
      break;
    default:
      return false;
  }
  // What fails is told by the result.
  data::ListBlocks list;
  bool ok = list.open(listPath);
  layout = list.layout();
  const std::size_t recordSize = layout.recordSize;
  std::vector<char> block(kBlockRecords * recordSize);
  std::uint64_t entries = 0, done = 0;
  if (ok) {
    std::uint64_t records = 0;
    std::size_t got = 0;
    ok = list.countRecords(records);
    if (ok && records > 0 && list.read(0, block.data(), 1, got) && got == 1) {
      const data::FileRecord header = data::decodeFileRecord(data::ConstFileBytes(block.data(), recordSize));
      entries = std::min<std::uint64_t>(data::headerEntryCount(header), records - 1);
    }
  }
  while (ok && done < entries) {
    std::size_t got = 0;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(entries - done, kBlockRecords));
    if (!list.read(1 + done, block.data(), want, got) || got == 0) break;
    for (std::size_t i = 0; i < got; ++i)
      each(data::decodeFileRecord(data::ConstFileBytes(block.data() + i * recordSize, recordSize)));
    done += got;
  }
  ok = ok && !list.hasFailed();
  list.close();
  return ok;
}

template <typename Each>
bool forEachEntry(const Text& listPath, Each each) {
  data::ListLayout layout;
  return forEachEntry(listPath, each, layout);
}

}  // namespace

ListedNames readListedNames(data::Board& board, data::AreaNumber area, bool otherAreas) {
  ListedNames names;
  const Text ownPath = board.fileListPath(area);
  names.ownListThere = platform::filePresence(ownPath) == platform::FilePresence::there;
  if (!forEachEntry(
          ownPath,
          [&](const data::FileRecord& e) {
            names.own.insert(data::nameKey(e.fileName));
            ++names.ownEntries;
          },
          names.ownLayout))
    names.unreadable.push_back(ownPath);
  if (!otherAreas) return names;
  for (const data::AreaNumber other : board.allAreas()) {
    if (other == area) continue;
    const Text path = board.fileListPath(other);
    if (names.ownListThere && platform::sameExistingFile(path, ownPath)) continue;
    const bool read = forEachEntry(path, [&](const data::FileRecord& e) {
      names.elsewhere.try_emplace(data::nameKey(e.fileName), ListedElsewhere{other, e.size});
    });
    if (!read) names.unreadable.push_back(path);
  }
  return names;
}

}  // namespace kav::importjob
