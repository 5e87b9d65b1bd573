/*
 * Builds area lists and .DIR files for the list commands' tests and reads them back as decoded
 * records. Writing goes from FileRecord through recordBytes to the file; reading decodes each
 * record from the bytes on disk, so a test compares what was stored and not what the program holds
 * in memory. A list file is one header record followed by its entries, and the header's size field
 * carries the count.
 */
#include "support/board_lists.h"

namespace kav::testing {

void BoardListsFixture::SetUp() {
  // The base class must go first: it creates the board directory and makes it current, and
  // makeDirectories builds on that path.
  BoardFixture::SetUp();
  useDataDirectory("DATA\\");
  makeDirectories("DATA");
}

void BoardListsFixture::makeAreas(const std::vector<AreaSpec>& areas) {
  std::vector<std::string> records;
  for (const AreaSpec& a : areas) records.push_back(areaBytes(a));
  writeAreaRecords(records);
}

std::string BoardListsFixture::listFile(std::string_view fileName) { return "DATA/" + std::string(fileName) + ".DIR"; }

std::string BoardListsFixture::extFile(std::string_view fileName) { return "DATA/" + std::string(fileName) + ".EXT"; }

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

void BoardListsFixture::writeList(std::string_view fileName, const std::vector<data::FileRecord>& entries,
                                  std::int32_t count) const {
  // A negative count stands for the real number of entries. Giving another one, for example 5 with
  // two entries, makes a list whose header disagrees with its length.
  std::string bytes = recordBytes(header(count < 0 ? static_cast<std::int32_t>(entries.size()) : count));
  for (const auto& e : entries) bytes += recordBytes(e);
  writeBytes(listFile(fileName), bytes);
}

std::vector<data::FileRecord> BoardListsFixture::listEntries(std::string_view fileName) const {
  const std::string bytes = readBytes(listFile(fileName));
  std::vector<data::FileRecord> out;
  // Starts one record in, past the header, and goes by the file's length, not by the header's
  // count. An incomplete record at the end is left out: three and a half records give two entries.
  for (std::size_t at = data::kFileRecordSize; at + data::kFileRecordSize <= bytes.size(); at += data::kFileRecordSize)
    out.push_back(data::decodeFileRecord(data::ConstFileBytes(bytes.data() + at, data::kFileRecordSize)));
  return out;
}

data::FileRecord BoardListsFixture::listHeader(std::string_view fileName) const {
  const std::string bytes = readBytes(listFile(fileName));
  // A missing file or one shorter than a header gives a default FileRecord, where decoding would
  // read past the bytes.
  if (bytes.size() < data::kFileRecordSize) return {};
  return data::decodeFileRecord(data::ConstFileBytes(bytes.data(), data::kFileRecordSize));
}

std::vector<std::string> BoardListsFixture::listNames(std::string_view fileName) const {
  std::vector<std::string> names;
  for (const auto& e : listEntries(fileName)) names.push_back(data::fieldText(e.fileName));
  return names;
}

}  // namespace kav::testing
