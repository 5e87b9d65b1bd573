/*
 * Builds the bytes of area lists, file lists and description entries as plain strings, and reads
 * numbers back out of such strings. A fixed-size record starts as a string of one filler byte, and
 * the put helpers then lay texts and little-endian numbers over it at literal offsets. List
 * builders join finished records end to end. The filler matters: zeros give a clean record, while
 * visible junk lets a test see whether a rewrite kept the bytes behind a text. Callers must keep
 * texts within their fields except where a builder cuts them.
 */
#include "support/board_bytes.h"

namespace kav::testing {

// Overwrites in place and adds no NUL. The record keeps its size only while the bytes fit: a range
// running past the end makes the string grow, and an offset beyond the end throws.
void putBytes(std::string& record, std::size_t offset, std::string_view bytes) {
  record.replace(offset, bytes.size(), bytes);
}

// Low byte first: 499 is 0x01F3 and is stored as F3 01.
void putU16At(std::string& record, std::size_t offset, std::uint16_t v) {
  record[offset] = static_cast<char>(v & 0xFF);
  record[offset + 1] = static_cast<char>(v >> 8);
}

// The low half goes first, so 65536 becomes 00 00 01 00.
void putU32At(std::string& record, std::size_t offset, std::uint32_t v) {
  putU16At(record, offset, static_cast<std::uint16_t>(v & 0xFFFF));
  putU16At(record, offset + 2, static_cast<std::uint16_t>(v >> 16));
}

// The casts to unsigned come first because char may be signed: a low byte of 0xF3 would otherwise
// extend to a negative int and overwrite the high byte in the OR.
std::uint16_t u16At(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                    (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

std::uint32_t u32At(std::string_view bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  return v;
}

namespace {

// A text field of `size` bytes: the text (cut to leave room for its NUL),
// then zeros.
void putField(std::string& record, std::size_t offset, std::size_t size, std::string_view text) {
  // The result is exactly `size` bytes with at least one NUL. In a 9-byte field "AREA0" gets four
  // zeros, and a twelve-character text is cut to eight and gets one. `size` must be at least 1, or
  // size - 1 wraps.
  const std::string field =
      std::string(text.substr(0, size - 1)) + std::string(size - std::min(text.size(), size - 1), '\0');
  putBytes(record, offset, field);
}

}  // namespace

std::string areaBytes(const AreaSpec& area) {
  std::string b(kAreaRecord, '\0');
  // The fields adjoin without padding: 41 + 9 + 81 bytes of text reach offset 131, and the two
  // bytes and four words after them end at 141.
  putField(b, 0, 41, area.name);
  putField(b, 41, 9, area.fileName);
  putField(b, 50, 81, area.path);
  b[131] = static_cast<char>(area.dsl);
  b[132] = static_cast<char>(area.age);
  putU16At(b, 133, area.dar);
  putU16At(b, 135, area.maxFiles);
  putU16At(b, 137, area.mask);
  putU16At(b, 139, area.type);
  return b;
}

std::string areaListBytes(const std::vector<AreaSpec>& areas) {
  std::string out;
  for (const AreaSpec& a : areas) out += areaBytes(a);
  return out;
}

// File names stay distinct up to AREA9999; from AREA10000 on, areaBytes cuts them to eight
// characters and they repeat.
std::vector<AreaSpec> numberedAreas(int count) {
  std::vector<AreaSpec> areas;
  for (int i = 0; i < count; ++i) areas.push_back({"Area " + std::to_string(i), "AREA" + std::to_string(i)});
  return areas;
}

std::string textsOnlyAreaBytes(std::string_view name, std::string_view fileName, std::string_view path) {
  std::string b(kAreaRecord, '\0');
  putBytes(b, 0, name);
  putBytes(b, 41, fileName);
  putBytes(b, 50, path);
  return b;
}

std::string areaRecordBytes(std::string_view name, std::string_view fileName, std::string_view path) {
  std::string b(kAreaRecord, '\x5A');  // junk after every NUL
  // Writes one NUL and leaves the junk behind it. The texts may have at most 40, 8 and 80
  // characters, or the NUL lands in the next field.
  auto put = [&](std::size_t offset, std::string_view text) {
    b.replace(offset, text.size(), text);
    b[offset + text.size()] = '\0';
  };
  put(0, name);
  put(41, fileName);
  put(50, path);
  b[131] = 20;                   // DSL
  b[132] = 18;                   // age
  // The mask and type words below have two different bytes each, so reading them in the wrong
  // order gives another value.
  b[133] = 0x04, b[134] = 0x00;  // DAR C
  b[135] = 0x64, b[136] = 0x00;  // max 100
  b[137] = 0x01, b[138] = 0x02;  // mask
  b[139] = 0x03, b[140] = 0x04;  // type
  return b;
}

// `highlighted` is a copy that serves as the base, so remains of its texts survive behind the new
// NULs: "Uploads" becomes NEW, a NUL, then "ads".
std::string newAreaRecordBytes(std::string highlighted, std::string_view fileName) {
  auto put = [&](std::size_t offset, std::string_view text) {
    highlighted.replace(offset, text.size(), text);
    highlighted[offset + text.size()] = '\0';
  };
  put(0, "NEW");
  put(41, fileName);
  put(50, "C:\\");
  // The explicit length of 10 is needed because the literal contains NULs, at which a plain C
  // string would end.
  highlighted.replace(131, 10, std::string("\x0A\x00\x00\x00\xF3\x01\x00\x00\x00\x00", 10));
  return highlighted;
}

// A header is as long as an entry, so entry n, counted from 1, starts at n * 146. The count lies
// at 140, where an entry holds its size.
std::string listHeaderBytes(std::uint32_t count) {
  std::string b(kRecord, '\0');
  putBytes(b, 0, "|MARKER|");
  putBytes(b, 72, "01/01/93");
  putU16At(b, 130, 1);  // owner system 1
  putU16At(b, 132, 1);  // owner user 1
  putU32At(b, 136, 65536);
  putU32At(b, 140, count);
  return b;
}

std::string newListHeaderBytes() { return listHeaderBytes(0); }

std::string headerBytes(std::uint32_t count) {
  std::string h = listHeaderBytes(count);
  putBytes(h, 144, "\x11\x22");  // kept as it is
  return h;
}

std::string recordBytes(const data::FileRecord& r) {
  std::string b(kRecord, '\0');
  // Explicit lengths copy whatever follows a NUL inside the field too.
  putBytes(b, 0, std::string_view(r.fileName.data(), 13));
  putBytes(b, 13, std::string_view(r.description.data(), 59));
  putBytes(b, 72, std::string_view(r.date.data(), 9));
  putBytes(b, 81, std::string_view(r.upBy.data(), 46));
  b[127] = static_cast<char>(r.fileType);
  putU16At(b, 128, r.downloads);
  putU16At(b, 130, r.ownerSystem);
  putU16At(b, 132, r.ownerUser);
  putU16At(b, 134, r.mask);
  putU32At(b, 136, r.dateSeconds);
  putU32At(b, 140, static_cast<std::uint32_t>(r.size));
  putBytes(b, 144, std::string_view(r.reserved.data(), 2));
  return b;
}

std::string entryBytes(const EntrySpec& e, std::string_view description) {
  std::string r(kRecord, '#');
  // The NUL is appended here because putBytes adds none and the filler is '#'. A description of up
  // to 58 characters keeps its NUL inside its field.
  putBytes(r, 0, e.name + std::string(1, '\0'));
  putBytes(r, 13, std::string(description) + std::string(1, '\0'));
  putBytes(r, 72, std::string("03/04/95") + std::string(1, '\0'));
  putBytes(r, 81, std::string("Sysop #1") + std::string(1, '\0'));
  r[127] = 7;
  putU16At(r, 128, 3);
  putU16At(r, 130, e.ownerSystem);
  putU16At(r, 132, e.ownerUser);
  putU16At(r, 134, 0x8001);
  putU32At(r, 136, 794664000);
  putU32At(r, 140, static_cast<std::uint32_t>(e.size));
  putBytes(r, 144, "\x5a\xa5");
  return r;
}

std::string numberedEntryBytes(unsigned i, EntrySpec model) {
  model.name = "FILE" + std::to_string(i);
  // Pads or cuts to eight characters: 12 gives "FILE12  .ZIP", while 10000 gives the same name as
  // 1000.
  model.name.resize(8, ' ');
  model.name += ".ZIP";
  return entryBytes(model, "Entry " + std::to_string(i));
}

// `count` goes into the header as given and is not checked against the entries, so the two can be
// made to disagree.
std::string listBytes(std::uint32_t count, const std::vector<std::string>& entries) {
  std::string bytes = headerBytes(count);
  for (const std::string& e : entries) bytes += e;
  return bytes;
}

std::string defaultEntryBytes() {
  std::string r(kRecord, '\0');
  putBytes(r, 0, "NEW     .ZIP");
  putBytes(r, 13, "New Record");
  putBytes(r, 72, "01/01/70");
  putBytes(r, 81, "Random #1 @1");
  putU16At(r, 130, 1);
  putU16At(r, 132, 1);
  putU32At(r, 136, 65536);
  putU32At(r, 140, 1024);
  return r;
}

// Entries vary in length: 13 bytes of name, cut or padded, two of length, then the text without a
// NUL. A text of 300 characters has the length bytes 2C 01 and makes an entry of 315 bytes. Above
// 65535 characters the stored length wraps.
std::string extEntryBytes(std::string_view nameField, std::string_view text) {
  std::string e(nameField.substr(0, 13));
  e.resize(13, '\0');
  e += static_cast<char>(text.size() & 0xFF);
  e += static_cast<char>(text.size() >> 8);
  e += text;
  return e;
}

}  // namespace kav::testing
