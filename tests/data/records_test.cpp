/*
 * Pins the byte layout of the two fixed-size records, 141 bytes for an area and 146 for a file
 * entry, by decoding hand-placed bytes and encoding them back. A list's header shares the file
 * entry's layout, so its count sits in the size field. Bytes without meaning, such as those after
 * a text's NUL, must survive the round trip.
 */
#include <gtest/gtest.h>

#include "data/area_record.h"
#include "data/file_record.h"
#include "support/board_bytes.h"

namespace kav::data {

using namespace testing;  // the board's bytes

namespace {

// The length of the string is not checked here, so it must hold at least 141 bytes.
ConstAreaBytes asArea(const std::string& b) { return ConstAreaBytes(b.data(), 141); }
ConstFileBytes asFile(const std::string& b) { return ConstFileBytes(b.data(), 146); }

// The three texts take 41, 9 and 81 bytes, which puts dsl at offset 131. Numbers are stored low
// byte first: 10 27 is 0x2710, or 10000.
TEST(AreaRecord, DecodesEveryFieldAndKeepsStrayBytes) {
  std::string b = textsOnlyAreaBytes("Uploads", "UPLOADS", "C:\\FILES\\UP\\");
  putBytes(b, 8, "XY");          // stray bytes after the name's NUL
  putBytes(b, 131, "\xC8\x12");  // dsl 200, age 18
  putBytes(b, 133, "\x01\x80");  // dar A and P
  putBytes(b, 135, "\x10\x27");  // maxFiles 10000
  putBytes(b, 137, "\x34\x12");  // mask
  putBytes(b, 139, "\xFF\xFF");  // type
  AreaRecord a = decodeAreaRecord(asArea(b));
  EXPECT_EQ(fieldText(a.name), "Uploads");
  EXPECT_EQ(fieldText(a.fileName), "UPLOADS");
  EXPECT_EQ(fieldText(a.path), "C:\\FILES\\UP\\");
  EXPECT_EQ(a.dsl, 200);
  EXPECT_EQ(a.age, 18);
  EXPECT_EQ(a.dar, 0x8001);
  EXPECT_EQ(a.maxFiles, 10000);
  EXPECT_EQ(a.mask, 0x1234);
  EXPECT_EQ(a.type, 0xFFFF);

  // Filled with '?' so that a byte the encoder skips shows up as a difference.
  std::string back(141, '?');
  encodeAreaRecord(a, AreaBytes(back.data(), 141));
  EXPECT_EQ(back, b);
}

TEST(AreaRecord, EncodesFreshRecordsAndTakesFullFields) {
  AreaRecord a;
  setFieldText(a.name, std::string(40, 'N'));
  setFieldText(a.fileName, "SYSOP");
  setFieldText(a.path, "C:\\FILES\\SYSOP\\");
  a.dsl = 255;
  a.maxFiles = 500;
  std::string b = textsOnlyAreaBytes(std::string(40, 'N'), "SYSOP", "C:\\FILES\\SYSOP\\");
  putBytes(b, 131, "\xFF");
  putBytes(b, 135, "\xF4\x01");
  std::string got(141, '?');
  encodeAreaRecord(a, AreaBytes(got.data(), 141));
  EXPECT_EQ(got, b);
  EXPECT_EQ(fieldText(decodeAreaRecord(asArea(b)).name), std::string(40, 'N'));  // NUL in the 41st byte

  // Fields without a NUL are taken whole, never beyond their end.
  std::string full(141, 'x');
  AreaRecord whole = decodeAreaRecord(asArea(full));
  EXPECT_EQ(fieldText(whole.name).size(), 41u);
  EXPECT_EQ(fieldText(whole.fileName).size(), 9u);
  EXPECT_EQ(fieldText(whole.path).size(), 81u);

  // A text longer than the field is cut to leave room for the NUL.
  setFieldText(a.fileName, "TOOLONGNAME");
  // The field has 9 bytes: eight letters and the NUL.
  EXPECT_EQ(fieldText(a.fileName), "TOOLONGN");
}

TEST(FileRecord, DecodesEveryFieldAndKeepsStrayBytes) {
  std::string b(146, '\0');
  // The explicit length carries the bytes past the NUL, which a plain literal would lose.
  putBytes(b, 0, std::string_view("A.B\0zz", 6));
  putBytes(b, 13, "Utilities for the sysop");
  putBytes(b, 72, "01/15/94");
  putBytes(b, 81, "Sysop #1 @1");
  putBytes(b, 127, "\x07");
  putBytes(b, 128, "\x02\x01");
  putBytes(b, 130, "\x05");
  putBytes(b, 132, "\x2A");
  putBytes(b, 134, "\x01\x80");
  putBytes(b, 136, "\x78\x56\x34\x12");
  // The size is signed, unlike the seconds before it: FE FF FF FF reads as -2.
  putBytes(b, 140, "\xFE\xFF\xFF\xFF");
  putBytes(b, 144, "\xAB\xCD");
  FileRecord f = decodeFileRecord(asFile(b));
  EXPECT_EQ(fieldText(f.fileName), "A.B");
  EXPECT_EQ(fieldText(f.description), "Utilities for the sysop");
  EXPECT_EQ(fieldText(f.date), "01/15/94");
  EXPECT_EQ(fieldText(f.upBy), "Sysop #1 @1");
  EXPECT_EQ(f.fileType, 7);
  EXPECT_EQ(f.downloads, 0x0102);
  EXPECT_EQ(f.ownerSystem, 5);
  EXPECT_EQ(f.ownerUser, 42);
  EXPECT_EQ(f.mask, 0x8001);
  EXPECT_EQ(f.dateSeconds, 0x12345678u);
  EXPECT_EQ(f.size, -2);
  EXPECT_EQ(f.reserved[0], '\xAB');
  EXPECT_EQ(f.reserved[1], '\xCD');

  std::string back(146, '?');
  encodeFileRecord(f, FileBytes(back.data(), 146));
  EXPECT_EQ(back, b);

  std::string full(146, 'x');
  FileRecord whole = decodeFileRecord(asFile(full));
  EXPECT_EQ(fieldText(whole.fileName).size(), 13u);
  EXPECT_EQ(fieldText(whole.description).size(), 59u);
  EXPECT_EQ(fieldText(whole.date).size(), 9u);
  EXPECT_EQ(fieldText(whole.upBy).size(), 46u);
}

TEST(FileRecord, HeaderCountAndTheTwoHeaderForms) {
  std::string b(146, '\0');
  putBytes(b, 0, "|MARKER|");
  putBytes(b, 140, "\x70\x11\x01");  // 70000
  FileRecord h = decodeFileRecord(asFile(b));
  EXPECT_EQ(h.size, 70000);
  // 70000 is 0x11170; the count keeps the low 16 bits, 0x1170 = 4464.
  EXPECT_EQ(headerEntryCount(h), 4464);

  std::string fresh(146, '\0');
  putBytes(fresh, 0, "|MARKER|");
  putBytes(fresh, 72, "01/01/93");
  // Owner system and owner user are both 1 in this form, while the moved form below leaves them 0
  // and has a count of 1.
  putBytes(fresh, 130, std::string_view("\x01\x00\x01\x00", 4));
  putBytes(fresh, 136, std::string_view("\x00\x00\x01\x00", 4));  // 65536
  std::string got(146, '?');
  encodeFileRecord(newAreaListHeader(), FileBytes(got.data(), 146));
  EXPECT_EQ(got, fresh);

  std::string moved(146, '\0');
  putBytes(moved, 0, "|MARKER|");
  putBytes(moved, 72, "01/01/70");
  putBytes(moved, 136, std::string_view("\x00\x00\x01\x00", 4));
  putBytes(moved, 140, "\x01");
  // The buffer still holds the first header, so the encoder must also write zeros, for instance
  // over the owner fields.
  encodeFileRecord(movedEntryListHeader(), FileBytes(got.data(), 146));
  EXPECT_EQ(got, moved);
}

// The name is upper-cased, code page 437 letters included, and split at its first dot: eight
// places, the dot, three places. So "a.b.c" becomes A with seven blanks, then ".B.C". Without a
// dot the name is filled with blanks to the same twelve characters.
TEST(FileRecord, PaddedFileName) {
  const struct {
    const char* typed;
    const char* padded;
  } cases[] = {
      {"readme.txt", "README  .TXT"},      {"new.zip", "NEW     .ZIP"},      {"file.c", "FILE    .C  "},
      {"readme", "README      "},          {"ABCDEFGH.ZIP", "ABCDEFGH.ZIP"}, {"a.", "A       .   "},
      {"\x84rger.txt", "\x8ERGER   .TXT"}, {"a.b.c", "A       .B.C"},
  };
  for (const auto& k : cases) EXPECT_EQ(paddedFileName(k.typed), k.padded) << k.typed;
}

}  // namespace
}  // namespace kav::data
