#include "data/ext_desc.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>
#include <set>

#include "data/area_number.h"
#include "data/entry_identity.h"
#include "data/ext_file.h"
#include "data/list_in_place.h"
#include "platform/dos_path.h"
#include "platform/file_watch.h"

namespace kav::data {

namespace {

enum class Lookup { found, notFound, failed };

// Looks `key` up in `path` as findExtDesc describes; `offset` is where the
// found entry starts.
Lookup lookUp(Board& board, const Text& path, const Text& key, OnError mode, FoundDesc& found, std::uint64_t& offset) {
  board.noteDescriptionLookup(path);
  // A file that only could not be seen is no file without descriptions: a
  // move would leave its description behind.
  IoFailure why;
  switch (platform::filePresence(path, &why)) {
    case platform::FilePresence::there:
      break;
    case platform::FilePresence::unknown:
      ioFailed(mode, why);
      return Lookup::failed;
    default:
      return Lookup::notFound;  // nothing, or no file, of that name
  }
  platform::DosFile file;
  if (!file.reset(path, 1, mode, platform::OpenMode::readOnly)) return Lookup::failed;
  ExtFileReader reader(file, mode);
  ExtEntry entry;
  while (reader.next(entry)) {
    // A record without a name has no description.
    if (key.empty() || nameKey(entry.name) != key) continue;
    std::string text(std::min<std::size_t>(entry.length, kDescTextSize), ' ');
    if (!reader.readText(text.data(), text.size())) break;
    found = FoundDesc{.found = true, .storedName = entry.name, .length = entry.length, .shownText = std::move(text)};
    offset = reader.entryOffset();
    return Lookup::found;
  }
  if (reader.failed()) return Lookup::failed;
  return Lookup::notFound;
}

// Keeps the entries of other keys, drops those of `key`.
std::function<std::optional<ExtEntry>(const ExtEntry&)> dropKey(const Text& key) {
  return [key](const ExtEntry& old) -> std::optional<ExtEntry> {
    if (nameKey(old.name) == key) return std::nullopt;
    return old;
  };
}

// Keeps the entries of other keys, drops those of `keys`.
std::function<std::optional<ExtEntry>(const ExtEntry&)> dropKeys(const std::set<Text>& keys) {
  return [&keys](const ExtEntry& old) -> std::optional<ExtEntry> {
    if (keys.count(nameKey(old.name))) return std::nullopt;
    return old;
  };
}

// An entry a lookup found: its header as stored and where it starts.
struct FoundEntry {
  ExtEntry header;
  std::uint64_t offset = 0;
};

// One walk through `path` for several keys: the first entry of each key
// that has one (lenient).  False when the file could not be read.
bool lookUpAll(Board& board, const Text& path, const std::set<Text>& keys, std::map<Text, FoundEntry>& found) {
  board.noteDescriptionLookup(path);
  IoFailure why;
  switch (platform::filePresence(path, &why)) {
    case platform::FilePresence::there:
      break;
    case platform::FilePresence::unknown:
      ioFailed(OnError::lenient, why);
      return false;
    default:
      return true;  // nothing, or no file, of that name
  }
  if (keys.empty()) return true;
  platform::DosFile file;
  if (!file.reset(path, 1, OnError::lenient, platform::OpenMode::readOnly)) return false;
  ExtFileReader reader(file, OnError::lenient);
  ExtEntry entry;
  while (found.size() < keys.size() && reader.next(entry)) {
    const Text key = nameKey(entry.name);
    if (keys.count(key)) found.emplace(key, FoundEntry{entry, reader.entryOffset()});
  }
  return !reader.failed();
}

// The record a new text is to be stored for, and its key; false when the
// text does not fit kDescTextSize or the record has no name to store it
// under.
bool recordForNewText(OpenList& list, std::uint32_t record, std::string_view text, FileRecord& entry, Text& key) {
  if (text.empty() || text.size() > kDescTextSize) return false;
  if (!list.shownEntry(record, entry, OnError::lenient)) return false;
  key = nameKey(entry.fileName);
  return !key.empty();
}

// Writes `text` as an entry stored under `name`; the text is copied, so it
// may come from anywhere.
std::function<bool(ExtWriter&)> writeNewEntry(const TextField<ext_layout::nameSize>& name, std::string_view text) {
  ExtEntry header;
  header.name = name;
  header.length = static_cast<std::uint16_t>(text.size());
  return [header, stored = std::string(text)](ExtWriter& out) { return writeExtEntry(out, header, stored.data()); };
}

ExtDescResult rewritten(bool ok) { return ok ? ExtDescResult::done : ExtDescResult::failed; }

// True when both DOS paths name one file on the host.
bool sameFile(const Text& a, const Text& b) {
  platform::HostPath hostA = platform::resolveDosPath(a), hostB = platform::resolveDosPath(b);
  return hostA.error == dos::ok && hostB.error == dos::ok && hostA.path == hostB.path;
}

}  // namespace

Text plainFileName(OpenList& list, std::uint32_t record) {
  FileRecord entry;
  if (!list.shownEntry(record, entry, OnError::lenient)) return {};
  return nameKey(entry.fileName);
}

FoundDesc findExtDesc(Board& board, OpenList& list, std::uint32_t record) {
  FoundDesc found;
  std::uint64_t offset = 0;
  lookUp(board, board.extDescPath(list.area()), plainFileName(list, record), OnError::strict, found, offset);
  return found;
}

bool setExtFlag(OpenList& list, std::uint32_t record, bool on) {
  // The flag goes into the entry as it is on disk now (list_in_place.h):
  // what the board's software changed in it meanwhile stays.
  const std::vector<FileRecord>& shown = list.entriesAsRead();
  EntryRef ref;
  if (record >= 1 && record <= shown.size()) {
    ref = refTo(shown, record);
  } else {
    ref.number = record;
    if (!list.readEntry(record, ref.asRead, OnError::lenient)) return false;
  }
  ListInPlace inPlace(list.path());
  const InPlaceResult r = inPlace.change(ref, [on](FileRecord& now) {
    now.mask =
        on ? static_cast<std::uint16_t>(now.mask | kExtDescFlag) : static_cast<std::uint16_t>(now.mask & ~kExtDescFlag);
    return true;
  });
  if (r.status == InPlaceStatus::written) list.noteOwnEntryWrite(record, r.record);
  // Left pending, as a failed write of the record is, for the caller to tell.
  if (r.status == InPlaceStatus::failed) ioFailed(OnError::lenient, r.failure);
  return r.status == InPlaceStatus::written || r.status == InPlaceStatus::unchanged;
}

ExtDescResult removeExtDesc(Board& board, OpenList& list, std::uint32_t record) {
  if (!findExtDesc(board, list, record)) return ExtDescResult::notFound;
  // The flag is cleared only once the description is really gone, so that
  // a failed rewrite leaves the record and the file agreeing.
  if (!rewriteExtFile(board, board.extDescPath(list.area()), {.keep = dropKey(plainFileName(list, record))})) {
    return ExtDescResult::failed;
  }
  setExtFlag(list, record, false);
  return ExtDescResult::done;
}

ExtDescResult replaceExtDesc(Board& board, OpenList& list, std::uint32_t record, const FoundDesc& found,
                             std::string_view text) {
  FileRecord entry;
  Text key;
  if (!recordForNewText(list, record, text, entry, key)) return ExtDescResult::refused;
  // The stored name field is kept ('read.me' stays 'read.me'); the lookup of
  // another record must not give this text another name.
  const bool foundIsThisRecords = found && nameKey(found.storedName) == key;
  return rewritten(
      rewriteExtFile(board, board.extDescPath(list.area()),
                     {.writeFirst = writeNewEntry(foundIsThisRecords ? found.storedName : entry.fileName, text),
                      .keep = dropKey(key)}));
}

ExtDescResult appendExtDesc(Board& board, OpenList& list, std::uint32_t record, std::string_view text) {
  FileRecord entry;
  Text key;
  if (!recordForNewText(list, record, text, entry, key)) return ExtDescResult::refused;
  // An older entry of the key would be found before the new one.
  return rewritten(rewriteExtFile(board, board.extDescPath(list.area()),
                                  {.keep = dropKey(key), .writeLast = writeNewEntry(entry.fileName, text)}));
}

std::vector<ExtDescResult> moveExtDescs(Board& board, OpenList& sourceList, const std::vector<std::uint32_t>& records,
                                        AreaNumber destinationArea) {
  std::vector<ExtDescResult> results(records.size(), ExtDescResult::notFound);
  const Text source = board.extDescPath(sourceList.area()), destination = board.extDescPath(destinationArea);
  std::vector<Text> keys;
  std::set<Text> wanted;
  for (std::uint32_t record : records) {
    keys.push_back(plainFileName(sourceList, record));
    if (!keys.back().empty()) wanted.insert(keys.back());
  }
  std::map<Text, FoundEntry> found;
  if (!lookUpAll(board, source, wanted, found)) {
    std::fill(results.begin(), results.end(), ExtDescResult::failed);
    return results;
  }
  // The entries that move, in the order of the records; a second record
  // of one key finds its description gone, as it would after the first.
  std::vector<const FoundEntry*> moving;
  std::set<Text> movingKeys;
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto entry = found.find(keys[i]);
    if (entry == found.end() || !movingKeys.insert(keys[i]).second) continue;
    results[i] = ExtDescResult::done;
    moving.push_back(&entry->second);
  }
  if (moving.empty() || sameFile(source, destination)) return results;
  auto setMoved = [&](ExtDescResult outcome) {
    for (ExtDescResult& r : results)
      if (r == ExtDescResult::done) r = outcome;
    return results;
  };

  // The texts come from the source file itself, so an entry longer than
  // kDescTextSize moves whole.  Each one goes last, taking the place of any
  // entry of its key the destination held.
  auto writeMoved = [&](ExtWriter& out) {
    platform::DosFile in;
    if (!in.reset(source, 1, OnError::lenient, platform::OpenMode::readOnly)) return false;
    for (const FoundEntry* entry : moving)
      if (!writeExtHeader(out, entry->header) ||
          !copyFileBytes(in, entry->offset + kExtHeaderSize, entry->header.length, out, OnError::lenient))
        return false;
    return true;
  };
  if (!rewriteExtFile(board, destination, {.keep = dropKeys(movingKeys), .writeLast = writeMoved}))
    return setMoved(ExtDescResult::failed);
  if (!rewriteExtFile(board, source, {.keep = dropKeys(movingKeys)})) return setMoved(ExtDescResult::sourceKept);
  return results;
}

ExtDescResult renameExtDesc(Board& board, OpenList& list, std::uint32_t record, std::string_view oldName,
                            std::string_view newName) {
  // Lenient, unlike findExtDesc: the record editor gives the file its old
  // name back when its description cannot follow.
  FoundDesc found;
  std::uint64_t offset = 0;
  switch (lookUp(board, board.extDescPath(list.area()), plainFileName(list, record), OnError::lenient, found, offset)) {
    case Lookup::found:
      break;
    case Lookup::notFound:
      return ExtDescResult::notFound;
    case Lookup::failed:
      return ExtDescResult::failed;
  }
  TextField<ext_layout::nameSize> newField{};
  setFieldText(newField, paddedFileName(newName).substr(0, ext_layout::nameSize - 1));
  const Text oldKey = nameKey(oldName), newKey = nameKey(newField);
  if (oldKey.empty() || newKey.empty()) return ExtDescResult::refused;
  auto keep = [&](const ExtEntry& old) -> std::optional<ExtEntry> {
    const Text key = nameKey(old.name);
    if (key == oldKey) {
      ExtEntry renamed = old;
      renamed.name = newField;
      return renamed;
    }
    if (key == newKey) return std::nullopt;
    return old;
  };
  return rewritten(rewriteExtFile(board, board.extDescPath(list.area()), {.keep = keep}));
}

}  // namespace kav::data
