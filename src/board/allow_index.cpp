/*
 * Keeps a sorted index of fixed-size name records in step with changes, and reads it back. An
 * update checks that the index is there, then gives the replacement a callback that reads the
 * bytes, works out the new ones in memory and writes them to the temporary file only if they
 * differ. Reading walks the same records and cuts each at its first NUL.
 */
#include "board/allow_index.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "board/entry_files.h"
#include "data/board_kind.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"

namespace kav::board {
namespace {

using Record = std::array<char, kAllowRecordSize>;

// The zero fill counts as much as the name, since records are compared over all 13 bytes:
// "foo.zip" is 7 characters and 6 NULs. Copying at most 12 characters keeps a closing NUL.
Record recordOf(const Text& name) {
  Record r{};
  std::memcpy(r.data(), name.data(), std::min(name.size(), kAllowRecordSize - 1));
  return r;
}

// memcmp orders bytes as unsigned; comparing plain char could put codes above 127 first.
bool before(const Record& a, const Record& b) { return std::memcmp(a.data(), b.data(), kAllowRecordSize) < 0; }

// The index with `change` made, from its bytes as they are.
std::string changed(const std::string& bytes, const AllowChange& change) {
  // 30 bytes give 26 here: two records, and 4 tail bytes carried over at the end.
  const std::size_t whole = bytes.size() / kAllowRecordSize * kAllowRecordSize;
  std::vector<Record> records(whole / kAllowRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(records[i].data(), bytes.data() + i * kAllowRecordSize, kAllowRecordSize);
  // Removals come first, so a name in both lists ends up in the index.
  for (const data::FileRecord& entry : change.removed) {
    const Record gone = recordOf(allowName(entry));
    std::erase_if(records, [&](const Record& r) { return r == gone; });
  }
  for (const data::FileRecord& entry : change.added) {
    const Record name = recordOf(allowName(entry));
    if (std::find(records.begin(), records.end(), name) != records.end()) continue;
    records.insert(std::lower_bound(records.begin(), records.end(), name, before), name);
  }
  std::string out;
  out.reserve(records.size() * kAllowRecordSize + bytes.size() - whole);
  for (const Record& r : records) out.append(r.data(), r.size());
  out.append(bytes, whole);
  return out;
}

// Whether the board keeps its index at `path` (none, or something that is
// no index: false); the failure when that cannot be told.
IoStatus findIndex(const Text& path, bool& there) {
  IoFailure why;
  const platform::FilePresence presence = platform::filePresence(path, &why);
  if (presence == platform::FilePresence::unknown) return why;
  there = presence == platform::FilePresence::there;
  return {};
}

}  // namespace

Text allowName(const data::FileRecord& entry) {
  return data::diskName(data::BoardRelease::current, diskFileName(entry));
}

IoStatus updateAllowIndex(data::Board& board, const AllowChange& change) {
  const Text path = board.dataDir() + kAllowIndexName;
  if (change.empty()) return {};
  bool there = false;
  if (IoStatus found = findIndex(path, there); !found || !there) return found;
  IoFailure unread;
  bool same = false;
  const platform::ReplaceResult result =
      platform::replaceFile(path, board.dataDir() + kAllowIndexTempName, 1, [&](platform::DosFile& temp) {
        // Read under the board's lock, which the replacement holds.
        std::string bytes;
        if (const IoStatus read = platform::readWholeFile(path, bytes); !read) {
          unread = read.failure();
          return false;
        }
        const std::string out = changed(bytes, change);
        // The callback returns false for no change as well as for a failure; `same` tells the two
        // apart afterwards.
        same = out == bytes;
        std::size_t written = 0;
        return !same && temp.writeBlock(out.data(), out.size(), written) && written == out.size();
      });
  if (result.replaced || same) return {};
  // The callback can only return false, so a failed read is kept in `unread` and takes precedence
  // over the replacement's own failure.
  return unread.code != dos::ok ? unread : result.failure;
}

IoStatus readAllowNames(data::Board& board, std::vector<Text>& names) {
  names.clear();
  const Text path = board.dataDir() + kAllowIndexName;
  bool there = false;
  if (IoStatus found = findIndex(path, there); !found || !there) return found;
  std::string bytes;
  if (IoStatus read = platform::readWholeFile(path, bytes); !read) return read;
  for (std::size_t at = 0; at + kAllowRecordSize <= bytes.size(); at += kAllowRecordSize) {
    const std::string_view record(bytes.data() + at, kAllowRecordSize);
    // Without a NUL, find gives npos and substr takes all 13 bytes.
    names.emplace_back(record.substr(0, record.find('\0')));
  }
  return {};
}

}  // namespace kav::board
