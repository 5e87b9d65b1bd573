#include "support/board_lists.h"

#include <array>

#include "data/area_list.h"
#include "data/bbs_config.h"

namespace kav::testing {

void BoardListsFixture::SetUp() {
  BoardFixture::SetUp();
  data::bbsConfig.dataDir = "DATA\\";
  makeDirectories("DATA");
}

void BoardListsFixture::makeAreas(const std::vector<AreaSpec>& areas) {
  std::string bytes;
  for (const AreaSpec& a : areas) {
    data::AreaRecord record;
    data::setFieldText(record.name, a.name);
    data::setFieldText(record.fileName, a.fileName);
    data::setFieldText(record.path, a.path);
    record.maxFiles = a.maxFiles;
    std::array<char, data::kAreaRecordSize> b;
    data::encodeAreaRecord(record, b);
    bytes.append(b.data(), b.size());
  }
  writeBytes("DATA/DIRS.DAT", bytes);
  data::closeAreaList();
  data::openAreaList();
}

std::string BoardListsFixture::listFile(std::string_view fileName) {
  return "DATA/" + std::string(fileName) + ".DIR";
}

std::string BoardListsFixture::extFile(std::string_view fileName) {
  return "DATA/" + std::string(fileName) + ".EXT";
}

std::string extEntryBytes(std::string_view nameField, std::string_view text) {
  std::string e(nameField.substr(0, 13));
  e.resize(13, '\0');
  e += static_cast<char>(text.size() & 0xFF);
  e += static_cast<char>(text.size() >> 8);
  e += text;
  return e;
}

std::string BoardListsFixture::extEntry(std::string_view nameField, std::string_view text) {
  return extEntryBytes(nameField, text);
}

data::FileRecord BoardListsFixture::entry(std::string_view name, std::string_view description, std::uint16_t mask,
                                          std::uint32_t dateSeconds, bool padded) {
  data::FileRecord r;
  data::setFieldText(r.fileName, padded ? data::paddedFileName(name) : std::string(name));
  data::setFieldText(r.description, description);
  data::setFieldText(r.date, "01/01/95");
  data::setFieldText(r.upBy, "Sysop #1");
  r.mask = mask;
  r.dateSeconds = dateSeconds;
  r.size = 1234;
  return r;
}

data::FileRecord BoardListsFixture::header(std::int32_t count) {
  data::FileRecord h = data::newAreaListHeader();
  h.size = count;
  return h;
}

std::string BoardListsFixture::recordBytes(const data::FileRecord& record) {
  std::array<char, data::kFileRecordSize> b;
  data::encodeFileRecord(record, b);
  return std::string(b.data(), b.size());
}

void BoardListsFixture::writeList(std::string_view fileName, const std::vector<data::FileRecord>& entries,
                                  std::int32_t count) const {
  std::string bytes = recordBytes(header(count < 0 ? static_cast<std::int32_t>(entries.size()) : count));
  for (const auto& e : entries) bytes += recordBytes(e);
  writeBytes(listFile(fileName), bytes);
}

std::vector<data::FileRecord> BoardListsFixture::listEntries(std::string_view fileName) const {
  const std::string bytes = readBytes(listFile(fileName));
  std::vector<data::FileRecord> out;
  for (std::size_t at = data::kFileRecordSize; at + data::kFileRecordSize <= bytes.size(); at += data::kFileRecordSize)
    out.push_back(data::decodeFileRecord(data::ConstFileBytes(bytes.data() + at, data::kFileRecordSize)));
  return out;
}

data::FileRecord BoardListsFixture::listHeader(std::string_view fileName) const {
  const std::string bytes = readBytes(listFile(fileName));
  if (bytes.size() < data::kFileRecordSize) return {};
  return data::decodeFileRecord(data::ConstFileBytes(bytes.data(), data::kFileRecordSize));
}

std::vector<std::string> BoardListsFixture::listNames(std::string_view fileName) const {
  std::vector<std::string> names;
  for (const auto& e : listEntries(fileName)) names.push_back(data::fieldText(e.fileName));
  return names;
}

}  // namespace kav::testing
