/*
 * Writes a complete sample board to disk: a config record, the area table, and for each area its
 * files, list and extended descriptions. demoAreas() first builds everything in memory, and
 * writeDemoBoard() then encodes the records and writes them out. One seeded generator is passed
 * through all the building steps, so the order of its calls is part of the result: an added or
 * moved draw changes everything drawn after it. Names and texts are held as CP437 bytes and are
 * converted to UTF-8 only for file names on the host. Write errors travel as exceptions up to
 * writeDemoBoard(), which turns them into a message.
 */
#include "tools/demo_board.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "data/area_record.h"
#include "data/bbs_config.h"
#include "data/file_record.h"
#include "platform/text.h"
#include "tools/zip_writer.h"

namespace kav::tools {
namespace {

namespace fs = std::filesystem;
using data::AreaRecord;
using data::FileRecord;

// A fixed-seed generator, so every run writes the same board.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must not be zero, as it is the divisor.
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

struct Date {
  int year, month, day;
};

// Days from 01/01/1970 (the civil-from-days inverse, proleptic Gregorian).
std::int64_t daysSinceEpoch(const Date& d) {
  // The year is counted from March, which puts the leap day at its end: January and February
  // belong to the year before. For 01/01/1970 this gives y = 1969, era = 4, yoe = 369, doy = 306
  // and doe = 135080, and 4 * 146097 + 135080 - 719468 is 0.
  int y = d.year - (d.month <= 2);
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int mp = (d.month + 9) % 12;
  // (153 * mp + 2) / 5 is the number of days before month mp, with March as 0: 0 for March, 31 for
  // April, 61 for May.
  int doy = (153 * mp + 2) / 5 + d.day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return std::int64_t(era) * 146097 + doe - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

Date randomDate(Random& random) {
  static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Braces evaluate from left to right, so the year (1992 to 1996) is always drawn before the
  // month. The day waits until the month's length is known.
  Date d{1992 + static_cast<int>(random.below(5)), 1 + static_cast<int>(random.below(12)), 1};
  int length = lengths[d.month - 1] + (d.month == 2 && leap(d.year));
  d.day = 1 + static_cast<int>(random.below(static_cast<unsigned>(length)));
  return d;
}

// Keeps the last two digits and pads with a zero: 5 gives "05".
std::string twoDigits(int n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }

std::string listDate(const Date& d) {
  return twoDigits(d.month) + "/" + twoDigits(d.day) + "/" + twoDigits(d.year % 100);
}

struct Uploader {
  const char* name;  // "Name #user @system"
  std::uint16_t system, user;
};

// Local users have system 0 in the list; callers from the network their node.
const Uploader kUploaders[] = {
    {"Sysop #1 @1", 0, 1},
    {"J\x81rgen M\x81ller #12 @1", 0, 12},
    {"Karin B\x94hm #7 @1", 0, 7},
    {"The Wanderer #3 @1", 0, 3},
    {"Dave Smith #44 @3456", 3456, 44},
    {"Lars \x86kesson #9 @2010", 2010, 9},
    {"Mike O'Brien #21 @1", 0, 21},
    {"Fran\x87oise Dupr\x82 #15 @4711", 4711, 15},
};

// The content is filled in last, by demoAreas(), because a ZIP or text file repeats the name and
// description set here. The list record then takes its size from the content.
struct Entry {
  std::string fileName;     // plain name, as on disk
  std::string description;  // one line, at most 58 characters
  std::string longText;     // extended description (CR LF lines), may be empty
  std::string content;      // the file's bytes
  Date date{};
  Uploader uploader{};
  std::uint16_t downloads = 0;
  std::uint16_t extraMask = 0;  // mask bits besides the description flag
};

// demoAreas() fills this by position, so a new or moved field means changing each row there.
struct Area {
  const char* name;
  const char* fileName;
  const char* directory;  // below C:\FILES\, on the host below dir/C/FILES
  std::uint8_t dsl, age;
  std::uint16_t dar, maxFiles, mask, type;
  // Decides which list files are written: entries gives the full list, headerOnly just the header
  // record, and missing neither a .DIR nor an .EXT. The area's own files are written in all three
  // cases.
  enum class List { entries, headerOnly, missing } list;
  std::vector<Entry> entries;
};

// Packs the day into bits 0 to 4, the month into bits 5 to 8 and the years since 1980 above them.
// 11/14/1993 gives 13 * 512 + 11 * 32 + 14 = 7022. Years before 1980 do not fit.
std::uint16_t dosDate(const Date& d) {
  return static_cast<std::uint16_t>(((d.year - 1980) << 9) | (d.month << 5) | d.day);
}

// A ZIP with a FILE_ID.DIZ, a README and sometimes an archive comment.
std::string zipFor(const Entry& e, Random& random) {
  // Cuts at the first dot; a name without one is kept whole, since substr accepts npos as a
  // length.
  std::string base = e.fileName.substr(0, e.fileName.find('.'));
  std::vector<ZipMember> members = {
      {"FILE_ID.DIZ", e.description + "\r\n", dosDate(e.date), 0x6000},
      {"README.TXT", "Thank you for trying " + base + ".\r\nSee " + base + ".DOC for the details.\r\n", dosDate(e.date),
       0x6000},
  };
  if (random.below(2)) {
    std::string doc;
    // The page count, 3 to 22, is drawn once in the loop's initialiser; drawing it in the
    // condition would use up a number on each pass.
    for (unsigned i = 0, n = 3 + random.below(20); i < n; ++i)
      doc += base + " manual, page " + std::to_string(i + 1) + ": nothing you would not expect.\r\n";
    members.push_back({base + ".DOC", doc, dosDate(e.date), 0x6000});
  }
  std::string comment;
  if (random.below(3) == 0) comment = "Downloaded from the KAV Demo BBS  *  1:234/567  *  28800 baud";
  return makeZip(members, comment);
}

std::string textFor(const Entry& e) {
  std::string text = e.description + "\r\n\r\n";
  for (int i = 0; i < 12; ++i) text += "Line " + std::to_string(i + 1) + " of the text file " + e.fileName + ".\r\n";
  return text;
}

const char* kStems[] = {"DISK",  "FAST", "MEGA", "TURBO", "QUICK", "SUPER", "PC",  "DOS", "EASY", "MAX",
                        "HYPER", "FILE", "MENU", "CALC",  "TERM",  "BAK",   "DIR", "VGA", "SND",  "LAN"};
const char* kThings[] = {"disk cache",      "file manager",   "text editor",      "menu system",  "calculator",
                         "terminal",        "backup tool",    "directory lister", "VGA demo",     "sound driver",
                         "network tool",    "archive viewer", "font editor",      "mouse driver", "screen saver",
                         "printer utility", "hex viewer",     "tape backup",      "BBS door",     "virus checker"};
const char* kQualities[] = {"Fast", "Tiny", "Shareware", "Freeware", "Powerful", "Simple", "Classic", "New"};
const char* kLongLines[] = {
    "Runs on any PC with 256K of memory and DOS 3.3 or later.",
    "Registered users get free updates for a year.",
    "Uploaded by the author; please report bugs to the sysop.",
    "Unpack with PKUNZIP -d to keep the directories.",
    "Works with QEMM, 386MAX and DESQview.",
    "German and English documentation included.",
};

// Generated entries with unique 8.3 names of `extension`.
std::vector<Entry> generated(Random& random, unsigned count, unsigned withLongText) {
  std::vector<Entry> entries;
  // Uniqueness holds within one call only. Areas have separate folders, so the same name may turn
  // up in two of them.
  std::set<std::string> taken;
  for (unsigned i = 0; i < count; ++i) {
    Entry e;
    const char* stem = random.pick(kStems);
    do {
      // The longest stems have five letters, so with up to three digits the name stays within
      // eight characters. One name in eight ends in .TXT. A repeated name is drawn again with the
      // same stem, which offers 2000 names; the loop could not end if one stem used them all up.
      e.fileName = stem + std::to_string(random.below(1000)) + (random.below(8) ? ".ZIP" : ".TXT");
    } while (!taken.insert(e.fileName).second);
    // The longest result, such as "Shareware directory lister v5.9 - with source", has 45
    // characters and so keeps to the limit of 58.
    e.description = std::string(random.pick(kQualities)) + " " + random.pick(kThings) + " v" +
                    std::to_string(1 + random.below(5)) + "." + std::to_string(random.below(10)) +
                    (random.below(4) ? "" : " - with source");
    e.date = randomDate(random);
    e.uploader = random.pick(kUploaders);
    e.downloads = static_cast<std::uint16_t>(random.below(400));
    if (random.below(20) == 0) e.extraMask = 0x0001;
    // The first entry and every withLongText-th one after it get a long text, so the value must
    // not be zero. With 40 entries and 3, these are entries 0, 3, 6 and so on up to 39, 14 in all.
    if (i % withLongText == 0) {
      for (unsigned k = 0, n = 1 + random.below(4); k < n; ++k) {
        // CR LF goes between lines, not after the last one. The same line may be picked twice.
        if (k) e.longText += "\r\n";
        e.longText += random.pick(kLongLines);
      }
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// Uses no random numbers, so entries added this way leave the generated names alone. Downloads and
// extra mask bits stay 0.
Entry handMade(const char* fileName, const char* description, const char* longText, Date date,
               const Uploader& uploader) {
  Entry e;
  e.fileName = fileName;
  e.description = description;
  e.longText = longText;
  e.date = date;
  e.uploader = uploader;
  return e;
}

std::vector<Area> demoAreas() {
  Random random(19930101);
  std::vector<Area> areas = {
      {"Sysop's Corner", "SYSOP", "SYSOP", 255, 0, 0x0001, 50, 0, 0, Area::List::entries, {}},
      {"Utilities & Tools", "UTILS", "UTILS", 10, 0, 0, 500, 0, 0, Area::List::entries, {}},
      {"Shareware Library", "SHARE", "SHARE", 20, 0, 0, 10000, 0, 0, Area::List::entries, {}},
      {"Spiele f\x81r DOS", "SPIELE", "SPIELE", 10, 12, 0, 300, 0, 0, Area::List::entries, {}},
      {"Texte & M\x84rchen", "TEXTE", "TEXTE", 10, 0, 0, 300, 0, 0, Area::List::entries, {}},
      {"New Uploads", "NEWUP", "NEWUP", 0, 0, 0, 200, 0, 0, Area::List::headerOnly, {}},
      {"Sch\x94ne Grafiken", "GRAFIK", "GRAFIK", 30, 18, 0x0004, 300, 0, 1, Area::List::missing, {}},
      {"Communications", "COMM", "COMM", 10, 0, 0, 500, 0, 0, Area::List::entries, {}},
  };
  const Uploader& sysop = kUploaders[0];
  areas[0].entries = {
      handMade("KAV.ZIP", "KAV file area manager for WWIV v1.03",
               "Maintains DIRS.DAT, the .DIR lists and their .EXT files.\r\nRun it from the BBS main directory.",
               {1993, 11, 14}, sysop),
      handMade("WWIV422.ZIP", "WWIV BBS software v4.22 - registered copy", "", {1993, 2, 1}, sysop),
      handMade("NODELIST.TXT", "Current WWIVnet node list", "", {1994, 3, 27}, sysop),
      handMade("RULES.TXT", "House rules of this board - read first!", "Please read this before you upload.",
               {1992, 6, 5}, sysop),
  };
  // The generated() calls share one generator, so changing a count here also changes the entries
  // of the areas filled after it.
  areas[1].entries = generated(random, 40, 3);
  areas[2].entries = generated(random, 2000, 5);
  areas[3].entries = {
      handMade("SCHACH.ZIP", "Schach f\x81r zwei Spieler, mit Z\x81gen", "Deutsch, mit Anleitung.", {1994, 5, 2},
               kUploaders[1]),
      handMade("W\x99RTER.ZIP", "W\x94rterraten - das Spiel f\x81r gro\xE1 und klein", "", {1995, 8, 19},
               kUploaders[2]),
      handMade("M\x8ENNER.TXT", "Die M\x84nner von \x8Esch - Text-Adventure",
               "Ein Abenteuer in \x8Esch.\r\n"
               "L\x94sungen beim Sysop.",
               {1993, 12, 24}, kUploaders[1]),
  };
  for (Entry& e : generated(random, 22, 4)) areas[3].entries.push_back(std::move(e));
  // The literal with \x81 is split because a hex escape takes in all hex digits that follow, and
  // the "be" of "ber" would be read as two more.
  areas[4].entries = {
      handMade("M\x8ERCHEN.TXT", "Gr\x94\xE1te M\x84rchensammlung der Welt (Teil 1)", "", {1994, 1, 9}, kUploaders[2]),
      handMade("GEDICHT.TXT",
               "Gedichte \x81"
               "ber das Modem",
               "Von einem, der 2400 Baud noch kannte.", {1995, 4, 30}, kUploaders[1]),
  };
  areas[6].entries = generated(random, 6, 2);  // files on disk, but no list
  areas[7].entries = generated(random, 30, 4);
  // Contents are made only after all the entries exist, so the draws in zipFor() cannot affect
  // names, dates or uploaders.
  for (Area& area : areas) {
    for (Entry& e : area.entries) {
      // The size test keeps the subtraction from wrapping around on a short name. The comparison
      // is case-sensitive, which suits the upper-case names used here.
      bool zip = e.fileName.size() > 4 && e.fileName.substr(e.fileName.size() - 4) == ".ZIP";
      e.content = zip ? zipFor(e, random) : textFor(e);
    }
  }
  return areas;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the buffer, so a write that fails only at that point, as on a
  // full disk, is reported too.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Bytes is deduced from the encoder's second parameter and is built over the string's own buffer.
// The string therefore gets its full size before the encoder runs.
template <class Record, class Bytes>
std::string recordBytes(const Record& record, std::size_t size, void (*encode)(const Record&, Bytes)) {
  std::string bytes(size, '\0');
  encode(record, Bytes(bytes.data(), size));
  return bytes;
}

std::string areaRecordBytes(const Area& a) {
  AreaRecord r;
  data::setFieldText(r.name, a.name);
  data::setFieldText(r.fileName, a.fileName);
  data::setFieldText(r.path, std::string("C:\\FILES\\") + a.directory + "\\");
  r.dsl = a.dsl;
  r.age = a.age;
  r.dar = a.dar;
  r.maxFiles = a.maxFiles;
  r.mask = a.mask;
  r.type = a.type;
  return recordBytes(r, data::kAreaRecordSize, data::encodeAreaRecord);
}

// Needs the entry's content in place, since the size is taken from it.
FileRecord listRecord(const Entry& e) {
  FileRecord r;
  data::setFieldText(r.fileName, data::paddedFileName(e.fileName));
  data::setFieldText(r.description, e.description);
  data::setFieldText(r.date, listDate(e.date));
  data::setFieldText(r.upBy, e.uploader.name);
  r.downloads = e.downloads;
  r.ownerSystem = e.uploader.system;
  r.ownerUser = e.uploader.user;
  // The flag is set exactly when writeDemoBoard() adds a block for this entry to the .EXT file;
  // the two conditions must stay the same.
  r.mask = static_cast<std::uint16_t>(e.extraMask | (e.longText.empty() ? 0 : data::kDosEraDescribedFlag));
  // Adds 43200 seconds to put the time at noon of the day. 11/14/1993 is day 8718, which gives
  // 753278400.
  r.dateSeconds = static_cast<std::uint32_t>(daysSinceEpoch(e.date) * 86400 + 43200);
  r.size = static_cast<std::int32_t>(e.content.size());
  return r;
}

}  // namespace

// Returns false with the reason in `problem`. Nothing is rolled back after an error: files already
// written stay, and once the config file exists, a later call for the same folder is refused.
bool writeDemoBoard(const std::string& dir, std::string& problem) {
  const fs::path root(dir);
  std::error_code ec;
  // These overloads report errors through ec instead of throwing, as the test stands outside the
  // try block.
  if (fs::exists(root / data::kConfigFileName, ec) || fs::exists(root / "DATA" / "DIRS.DAT", ec)) {
    problem = dir + " already holds a board; it is left as it is.";
    return false;
  }
  try {
    std::string config(data::kConfigRecordSize, '\0');
    // Replaces five bytes with five, so the record keeps its exact size; the rest of it stays
    // zero.
    config.replace(data::kConfigDataDirOffset, 5, "DATA\\");
    writeFile(root / data::kConfigFileName, config);
    fs::create_directories(root / "C" / "UTIL");

    std::string dirs;
    for (const Area& area : demoAreas()) {
      dirs += areaRecordBytes(area);
      const fs::path areaDir = root / "C" / "FILES" / area.directory;
      fs::create_directories(areaDir);
      std::string list, ext;
      FileRecord header = data::newAreaListHeader();
      // In the header record the size field holds the number of entries, not a byte count.
      header.size = static_cast<std::int32_t>(area.list == Area::List::entries ? area.entries.size() : 0);
      list += recordBytes(header, data::kFileRecordSize, data::encodeFileRecord);
      for (const Entry& e : area.entries) {
        writeFile(areaDir / platform::cp437ToUtf8(e.fileName), e.content);
        const FileRecord record = listRecord(e);
        list += recordBytes(record, data::kFileRecordSize, data::encodeFileRecord);
        if (e.longText.empty()) continue;
        // An .EXT block is the name field at its full fixed width, the text's length as two bytes
        // with the low one first, and the text. A 300-byte text gets 0x2C 0x01. The length must
        // stay below 65536. Blocks follow the order of the list.
        ext.append(record.fileName.data(), record.fileName.size());
        ext += static_cast<char>(e.longText.size() & 0xFF);
        ext += static_cast<char>(e.longText.size() >> 8);
        ext += e.longText;
      }
      const std::string base = root.string() + "/DATA/" + area.fileName;
      if (area.list != Area::List::missing) {
        // The header is the first record, so cutting the list to one record's size leaves just
        // that.
        writeFile(base + ".DIR", area.list == Area::List::entries ? list : list.substr(0, data::kFileRecordSize));
        writeFile(base + ".EXT", area.list == Area::List::entries ? ext : "");
      }
    }
    // Written last, when the records of all the areas have been gathered in the order demoAreas()
    // gives them.
    writeFile(root / "DATA" / "DIRS.DAT", dirs);
  } catch (const std::exception& e) {
    problem = e.what();
    return false;
  }
  return true;
}

}  // namespace kav::tools
