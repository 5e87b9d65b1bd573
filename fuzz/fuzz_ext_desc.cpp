// An area's .EXT file of any bytes: the lookup finds exactly the first
// complete entry of a record's key, and every rewrite -- remove, replace,
// append -- keeps every complete entry of the other keys, byte for byte and
// in order, and the partial tail another program may have left at the end.
#include <array>
#include <string>
#include <vector>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/board.h"
#include "data/ext_desc.h"
#include "data/open_list.h"
#include "fuzz_board.h"

using namespace kav;

namespace {

constexpr std::size_t kHeader = data::kExtHeaderSize;
constexpr std::size_t kNameSize = data::ext_layout::nameSize;
const std::string kNewText = "A new text\r\nof two lines";

struct Entry {
  std::string bytes;  // header and text, as stored
  std::string key;
};

struct Parsed {
  std::vector<Entry> entries;  // the complete ones, in file order
  std::string tail;            // from the first incomplete entry to the end
};

// The key rule, written out again: the name up to its NUL, blanks removed,
// upper-cased.
std::string keyOf(std::string_view nameField) {
  std::string key;
  for (char c : nameField.substr(0, nameField.find('\0')))
    if (c != ' ') key += static_cast<char>(platform::upCase(static_cast<std::uint8_t>(c)));
  return key;
}

Parsed parse(const std::string& bytes) {
  Parsed p;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < kHeader) break;
    const std::size_t length = data::getU16(bytes.data() + at + kNameSize);
    if (bytes.size() - at - kHeader < length) break;
    p.entries.push_back({bytes.substr(at, kHeader + length), keyOf(std::string_view(bytes).substr(at, kNameSize))});
    at += kHeader + length;
  }
  p.tail = bytes.substr(at);
  return p;
}

std::string without(const Parsed& p, const std::string& key) {
  std::string out;
  for (const Entry& e : p.entries)
    if (e.key != key) out += e.bytes;
  return out;
}

std::string entryBytes(std::string_view nameField, std::string_view text) {
  std::string e(nameField.substr(0, kNameSize));
  e.resize(kNameSize, '\0');
  e += static_cast<char>(text.size() & 0xFF);
  e += static_cast<char>(text.size() >> 8);
  return e + std::string(text);
}

std::string recordBytes(const data::FileRecord& record) {
  std::array<char, data::kFileRecordSize> bytes;
  data::encodeFileRecord(record, bytes);
  return std::string(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const Parsed parsed = parse(bytes);

  // The list: records named as the first few entries of the file, and one
  // name no entry has.
  std::vector<std::string> names;
  for (const Entry& e : parsed.entries)
    if (!e.key.empty() && names.size() < 3) names.push_back(e.bytes.substr(0, kNameSize));
  names.push_back(std::string("NOMATCH .ZIP\0", kNameSize));
  data::FileRecord header = data::newAreaListHeader();
  header.size = static_cast<std::int32_t>(names.size());
  std::string list = recordBytes(header);
  for (const std::string& name : names) {
    data::FileRecord entry;
    std::copy(name.begin(), name.end(), entry.fileName.begin());
    list += recordBytes(entry);
  }
  data::AreaRecord area;
  data::setFieldText(area.name, "Fuzzed");
  data::setFieldText(area.fileName, "AREA");
  std::array<char, data::kAreaRecordSize> areaBytes;
  data::encodeAreaRecord(area, areaBytes);

  fuzz::FuzzBoard board;
  board.write("DATA/DIRS.DAT", std::string(areaBytes.data(), areaBytes.size()));
  for (std::uint32_t record = 1; record <= names.size(); ++record) {
    const std::string key = keyOf(names[record - 1]);
    const Entry* first = nullptr;
    for (const Entry& e : parsed.entries)
      if (!first && e.key == key) first = &e;

    // Each operation on the file as the input has it.
    data::Board bbs(data::BbsConfig{"DATA\\"});
    data::OpenList openList;
    auto fresh = [&] {
      board.write("DATA/AREA.EXT", bytes);
      board.write("DATA/AREA.DIR", list);
      openList.close();
      openList.open(bbs, data::AreaNumber::fromIndex(0));
    };
    fuzz::ProgramEnd end = board.run([&] {
      bbs.openAreaList();
      fresh();
      const data::FoundDesc found = data::findExtDesc(bbs, openList, record);
      fuzz::require(found.found == (first != nullptr), "lookup of " + key);
      if (found) {
        const std::size_t length = data::getU16(first->bytes.data() + kNameSize);
        fuzz::require(found.length == length, "found length");
        fuzz::require(first->bytes.compare(kHeader, std::string::npos, found.text()) == 0 || found.tooLong(),
                      "found text");
        fuzz::require(data::removeExtDesc(bbs, openList, record) == data::ExtDescResult::done, "remove");
        fuzz::require(board.read("DATA/AREA.EXT") == without(parsed, key) + parsed.tail, "remove lost an entry");

        fresh();
        const data::FoundDesc again = data::findExtDesc(bbs, openList, record);
        const std::string stored = first->bytes.substr(0, kNameSize);
        fuzz::require(data::replaceExtDesc(bbs, openList, record, again, kNewText) == data::ExtDescResult::done,
                      "replace");
        fuzz::require(board.read("DATA/AREA.EXT") == entryBytes(stored, kNewText) + without(parsed, key) + parsed.tail,
                      "replace lost an entry");
      } else {
        fuzz::require(data::appendExtDesc(bbs, openList, record, kNewText) == data::ExtDescResult::done, "append");
        fuzz::require(
            board.read("DATA/AREA.EXT") == without(parsed, key) + entryBytes(names[record - 1], kNewText) + parsed.tail,
            "append lost an entry");
      }
      fuzz::require(!platform::fileExists("DATA\\" + std::string(data::kExtTempName)), "temporary file left");
      openList.close();
      bbs.closeAreaList();
    });
    fuzz::require(!end.ended, "the program ended: " + end.standardError);
  }
  return 0;
}
