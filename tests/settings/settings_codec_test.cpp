// The KAV.CFG record against bytes laid out by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "settings/settings.h"
#include "settings/settings_bytes.h"

namespace kav::settings {
namespace {

using test::bytesAt;
using test::handMadeDefaults;
using test::putLengthPrefixed;

TEST(SettingsRecordTest, DefaultsAreTheFreshInstallationRecordByteForByte) {
  const Settings defaults = defaultSettings();
  const SettingsRecord expected = handMadeDefaults();
  EXPECT_EQ(defaults.record, expected);
  EXPECT_EQ(encodeSettings(defaults), expected);

  // The bytes an operator would look at first.
  const SettingsRecord& r = defaults.record;
  EXPECT_EQ(r[4202], 5);
  EXPECT_EQ(r[4203], 0);
  EXPECT_EQ(r[4200], 0);
  EXPECT_EQ(r[4201], 0);
  EXPECT_EQ(r[12], 0);    // length of the fourth extension
  EXPECT_EQ(r[13], ' ');  // its characters stay blank
  EXPECT_EQ(r[3480], 0);  // length of the fourth comment template
  EXPECT_EQ(r[3320], 0);  // the second comment template is empty too
  EXPECT_EQ(r[4040], 0);  // the reserved text
  EXPECT_EQ(bytesAt(r, 4041, 79), Text(79, ' '));
  EXPECT_EQ(bytesAt(r, 41, 17), "C:\\UTIL\\PKZIP.EXE");
  EXPECT_EQ(r[58], ' ');  // after the text, blanks
  for (std::size_t i = 4204; i < 8192; ++i) ASSERT_EQ(r[i], 0) << "byte " << i;

  EXPECT_EQ(defaults.archiveTypes[0].extension, "ZIP");
  EXPECT_EQ(defaults.archiveTypes[0].commentCommand, "%1 -Z %3");
  EXPECT_EQ(defaults.archiveTypes[1].commentCommand, "");
  EXPECT_EQ(defaults.archiveTypes[2].unpackerPath, "C:\\UTIL\\ARJ.EXE");
  EXPECT_EQ(defaults.archiveTypes[9], ArchiveType{});
  EXPECT_EQ(defaults.scannerPath, "C:\\UTIL\\SCAN.EXE");
  EXPECT_EQ(defaults.explodingWindows, 0);
  EXPECT_EQ(defaults.squeakyWindows, 0);
  EXPECT_EQ(defaults.explodeDelay, 5);
}

TEST(SettingsRecordTest, TextsAreTheirLengthInCharactersWhateverFollows) {
  struct Case {
    const char* name;
    std::uint8_t length;
    const char* slot;  // the bytes after the length byte, 3 of them
    const char* next;  // the bytes of the following slot
    Text expected;
  };
  const Case cases[] = {
      {"full", 3, "ZIP", "\x05XYZ", "ZIP"},
      {"short, stale characters after it", 2, "ARJ", "\x00\x00\x00\x00", "AR"},
      {"empty", 0, "ZIP", "    ", ""},
      {"length beyond the field is cut to it", 200, "LZH", "\x03ARC", "LZH"},
  };
  for (const Case& c : cases) {
    SettingsRecord r = handMadeDefaults();
    r[0] = c.length;
    std::memcpy(r.data() + 1, c.slot, 3);
    std::memcpy(r.data() + 4, c.next, 4);
    Settings s = decodeSettings(r);
    EXPECT_EQ(s.archiveTypes[0].extension, c.expected) << c.name;
    EXPECT_EQ(encodeSettings(s), r) << c.name << ": unchanged settings encode to the same bytes";
  }
}

TEST(SettingsRecordTest, NumbersAreLittleEndianAndFlagsAsStored) {
  SettingsRecord r = handMadeDefaults();
  r[4200] = 1;
  r[4201] = 2;
  r[4202] = 0x34;
  r[4203] = 0x12;
  Settings s = decodeSettings(r);
  EXPECT_EQ(s.explodingWindows, 1);
  EXPECT_EQ(s.squeakyWindows, 2);
  EXPECT_EQ(s.explodeDelay, 0x1234);

  s.explodeDelay = 0xABCD;
  SettingsRecord out = encodeSettings(s);
  EXPECT_EQ(out[4202], 0xCD);
  EXPECT_EQ(out[4203], 0xAB);
  EXPECT_EQ(out[4201], 2);
}

// A record full of noise: changing one field changes exactly its bytes.
TEST(SettingsRecordTest, EncodingKeepsEveryByteNoChangedFieldCovers) {
  const SettingsRecord noise = test::noiseRecord();
  Settings s = decodeSettings(noise);
  EXPECT_EQ(encodeSettings(s), noise);

  s.archiveTypes[1].packerPath = "C:\\BIN\\LHA.EXE";  // entry 2: offset 120
  s.scannerPath = "";                                 // offset 4120
  SettingsRecord out = encodeSettings(s);
  SettingsRecord expected = noise;
  putLengthPrefixed(expected, 120, "C:\\BIN\\LHA.EXE");
  expected[4120] = 0;
  EXPECT_EQ(out, expected);
}

TEST(SettingsRecordTest, TextsLongerThanTheirFieldAreCut) {
  Settings s = defaultSettings();
  s.archiveTypes[3].extension = "TGZX";
  s.archiveTypes[3].listCommand = Text(100, 'L');
  SettingsRecord out = encodeSettings(s);
  EXPECT_EQ(out[12], 3);
  EXPECT_EQ(bytesAt(out, 13, 3), "TGZ");
  EXPECT_EQ(out[2680], 79);  // entry 4 of the list templates
  EXPECT_EQ(bytesAt(out, 2681, 79), Text(79, 'L'));
  EXPECT_EQ(out[2760], 0);  // entry 5 untouched
}

}  // namespace
}  // namespace kav::settings
