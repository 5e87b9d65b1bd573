#include "data/ext_desc.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>
#include <set>

#include "data/area_number.h"
#include "data/board_kind.h"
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
Lookup lookUp(Board& board, const Text& path, const Text& key, FoundDesc& found, std::uint64_t& offset,
              IoFailure& failure) {
  board.noteDescriptionLookup(path);
  // A file that only could not be seen is no file without descriptions: a
  // move would leave its description behind.
  switch (platform::filePresence(path, &failure)) {
    case platform::FilePresence::there:
      break;
    case platform::FilePresence::unknown:
      return Lookup::failed;
    default:
      return Lookup::notFound;  // nothing, or no file, of that name
  }
  platform::DosFile file;
  if (!file.reset(path, 1, platform::OpenMode::readOnly)) {
    failure = file.lastFailure();
    return Lookup::failed;
  }
  ExtFileReader reader(file);
  ExtEntry entry;
  while (reader.next(entry)) {
    // A record without a name has no description.
    if (key.empty() || nameKey(entry.name) != key) continue;
    std::string text(std::min<std::size_t>(entry.length, kDescTextSize), ' ');
    if (!reader.readText(text.data(), text.size())) break;
    found = FoundDesc{
        .found = true, .storedName = entry.name, .length = entry.length, .shownText = std::move(text), .read = {}};
    offset = reader.entryOffset();
    return Lookup::found;
  }
  if (!reader.failed()) return Lookup::notFound;
  failure = reader.failure();
  return Lookup::failed;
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
bool lookUpAll(Board& board, const Text& path, const std::set<Text>& keys, std::map<Text, FoundEntry>& found,
               IoFailure& failure) {
  board.noteDescriptionLookup(path);
  switch (platform::filePresence(path, &failure)) {
    case platform::FilePresence::there:
      break;
    case platform::FilePresence::unknown:
      return false;
    default:
      return true;  // nothing, or no file, of that name
  }
  if (keys.empty()) return true;
  platform::DosFile file;
  if (!file.reset(path, 1, platform::OpenMode::readOnly)) {
    failure = file.lastFailure();
    return false;
  }
  ExtFileReader reader(file);
  ExtEntry entry;
  while (found.size() < keys.size() && reader.next(entry)) {
    const Text key = nameKey(entry.name);
    if (keys.count(key)) found.emplace(key, FoundEntry{entry, reader.entryOffset()});
  }
  if (reader.failed()) failure = reader.failure();
  return !reader.failed();
}

// The record a new text is to be stored for, and its key; false when the
// text does not fit kDescTextSize or the record has no name to store it
// under (`failure`, when given, says why the record could not be read).
bool recordForNewText(OpenList& list, std::uint32_t record, std::string_view text, FileRecord& entry, Text& key,
                      IoFailure* failure) {
  if (text.empty() || text.size() > kDescTextSize) return false;
  if (!list.shownEntry(record, entry)) {
    if (failure) *failure = list.file().lastFailure();
    return false;
  }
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

// done, or failed; `failure` gets why, or what failed once the file was
// replaced (making it durable).
ExtDescResult rewritten(const platform::ReplaceResult& result, IoFailure* failure) {
  if (failure && (!result.replaced || result.failure.code != dos::ok)) *failure = result.failure;
  return result.replaced ? ExtDescResult::done : ExtDescResult::failed;
}

// The key of a record, and whether the record could be read (a record
// kav shows is read already; one that cannot be read has no key).
bool recordKey(OpenList& list, std::uint32_t record, Text& key) {
  FileRecord entry;
  if (!list.shownEntry(record, entry)) return false;
  key = nameKey(entry.fileName);
  return true;
}

// True when both DOS paths name one file on the host.
bool sameFile(const Text& a, const Text& b) {
  platform::HostPath hostA = platform::resolveDosPath(a), hostB = platform::resolveDosPath(b);
  return hostA.error == dos::ok && hostB.error == dos::ok && hostA.path == hostB.path;
}

}  // namespace

Text plainFileName(OpenList& list, std::uint32_t record) {
  Text key;
  recordKey(list, record, key);
  return key;
}

FoundDesc findExtDesc(Board& board, OpenList& list, std::uint32_t record) {
  FoundDesc found;
  Text key;
  if (!recordKey(list, record, key)) {
    found.read = list.file().lastFailure();
    return found;
  }
  std::uint64_t offset = 0;
  IoFailure failure;
  if (lookUp(board, board.extDescPath(list.area()), key, found, offset, failure) == Lookup::failed)
    found.read = failure;
  return found;
}

bool setExtFlag(Board& board, OpenList& list, std::uint32_t record, bool on, IoFailure* failure) {
  // The flag goes into the entry as it is on disk now (list_in_place.h):
  // what the board's software changed in it meanwhile stays.
  const std::vector<FileRecord>& shown = list.entriesAsRead();
  EntryRef ref;
  if (record >= 1 && record <= shown.size()) {
    ref = refTo(shown, record);
  } else {
    ref.number = record;
    if (!list.readEntry(record, ref.asRead)) {
      if (failure) *failure = list.file().lastFailure();
      return false;
    }
  }
  ListInPlace inPlace(list.path());
  const std::uint16_t flag = board.kind().descriptionFlag;
  const InPlaceResult r = inPlace.change(ref, [on, flag](FileRecord& now) {
    now.mask = on ? static_cast<std::uint16_t>(now.mask | flag) : static_cast<std::uint16_t>(now.mask & ~flag);
    return true;
  });
  if (r.status == InPlaceStatus::written) list.noteOwnEntryWrite(record, r.record);
  if (r.status == InPlaceStatus::failed && failure) *failure = r.failure;
  return r.status == InPlaceStatus::written || r.status == InPlaceStatus::unchanged;
}

ExtDescResult removeExtDesc(Board& board, OpenList& list, std::uint32_t record, IoFailure* failure) {
  const FoundDesc found = findExtDesc(board, list, record);
  if (!found.read) {
    if (failure) *failure = found.read.failure();
    return ExtDescResult::unreadable;
  }
  if (!found) return ExtDescResult::notFound;
  // The flag is cleared only once the description is really gone, so that
  // a failed rewrite leaves the record and the file agreeing.
  const ExtDescResult removed = rewritten(
      rewriteExtFile(board, board.extDescPath(list.area()), {.keep = dropKey(plainFileName(list, record))}), failure);
  if (removed == ExtDescResult::done) setExtFlag(board, list, record, false, failure);
  return removed;
}

ExtDescResult replaceExtDesc(Board& board, OpenList& list, std::uint32_t record, const FoundDesc& found,
                             std::string_view text, IoFailure* failure) {
  FileRecord entry;
  Text key;
  if (!recordForNewText(list, record, text, entry, key, failure)) return ExtDescResult::refused;
  // The stored name field is kept ('read.me' stays 'read.me'); the lookup of
  // another record must not give this text another name.
  const bool foundIsThisRecords = found && nameKey(found.storedName) == key;
  return rewritten(
      rewriteExtFile(board, board.extDescPath(list.area()),
                     {.writeFirst = writeNewEntry(foundIsThisRecords ? found.storedName : entry.fileName, text),
                      .keep = dropKey(key)}),
      failure);
}

ExtDescResult appendExtDesc(Board& board, OpenList& list, std::uint32_t record, std::string_view text,
                            IoFailure* failure) {
  FileRecord entry;
  Text key;
  if (!recordForNewText(list, record, text, entry, key, failure)) return ExtDescResult::refused;
  // An older entry of the key would be found before the new one.
  return rewritten(rewriteExtFile(board, board.extDescPath(list.area()),
                                  {.keep = dropKey(key), .writeLast = writeNewEntry(entry.fileName, text)}),
                   failure);
}

std::vector<ExtDescResult> moveExtDescs(Board& board, OpenList& sourceList, const std::vector<std::uint32_t>& records,
                                        AreaNumber destinationArea, IoFailure* failure) {
  std::vector<ExtDescResult> results(records.size(), ExtDescResult::notFound);
  IoFailure why;
  const Text source = board.extDescPath(sourceList.area()), destination = board.extDescPath(destinationArea);
  std::vector<Text> keys;
  std::set<Text> wanted;
  // The records are the entries kav shows (read already): one that cannot
  // be read has no key, and so no description that moves.
  for (std::uint32_t record : records) {
    keys.push_back(plainFileName(sourceList, record));
    if (!keys.back().empty()) wanted.insert(keys.back());
  }
  std::map<Text, FoundEntry> found;
  if (!lookUpAll(board, source, wanted, found, why)) {
    std::fill(results.begin(), results.end(), ExtDescResult::failed);
    if (failure) *failure = why;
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
  auto setMoved = [&](ExtDescResult outcome, const platform::ReplaceResult& rewrite) {
    for (ExtDescResult& r : results)
      if (r == ExtDescResult::done) r = outcome;
    if (failure) *failure = rewrite.failure;
    return results;
  };

  // The texts come from the source file itself, so an entry longer than
  // kDescTextSize moves whole.  Each one goes last, taking the place of any
  // entry of its key the destination held.
  auto writeMoved = [&](ExtWriter& out) {
    platform::DosFile in;
    if (!in.reset(source, 1, platform::OpenMode::readOnly)) return out.noteReadFailure(in.lastFailure());
    for (const FoundEntry* entry : moving)
      if (!writeExtHeader(out, entry->header) ||
          !copyFileBytes(in, entry->offset + kExtHeaderSize, entry->header.length, out))
        return false;
    return true;
  };
  if (const platform::ReplaceResult written =
          rewriteExtFile(board, destination, {.keep = dropKeys(movingKeys), .writeLast = writeMoved});
      !written.replaced)
    return setMoved(ExtDescResult::failed, written);
  if (const platform::ReplaceResult given = rewriteExtFile(board, source, {.keep = dropKeys(movingKeys)});
      !given.replaced)
    return setMoved(ExtDescResult::sourceKept, given);
  return results;
}

ExtDescResult renameExtDesc(Board& board, OpenList& list, std::uint32_t record, std::string_view oldName,
                            std::string_view newName, IoFailure* failure) {
  // A lookup that fails is handed back: the record editor gives the file
  // its old name back when its description cannot follow.  The record is
  // the one the editor shows (read already).
  FoundDesc found;
  std::uint64_t offset = 0;
  IoFailure why;
  switch (lookUp(board, board.extDescPath(list.area()), plainFileName(list, record), found, offset, why)) {
    case Lookup::found:
      break;
    case Lookup::notFound:
      return ExtDescResult::notFound;
    case Lookup::failed:
      if (failure) *failure = why;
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
  return rewritten(rewriteExtFile(board, board.extDescPath(list.area()), {.keep = keep}), failure);
}

}  // namespace kav::data
