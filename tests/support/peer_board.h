// A board of the board's current releases, made and read by the board's own
// programs (third_party/wwiv5: wwivconfig, wwiv_addfile, wwivutil), for tests
// that hold kav up against them.
//
//   PeerBoard board(PeerBoard::Config::jsonOnly);        // config.json only
//   PeerBoard old(PeerBoard::Config::withConfigDat);     // + config.dat, config.ovr
//   board.addFile(0, "foo.zip", "bytes", "Short", {.diz = "Line one\nLine two\n"});
//   board.addFile(1, "bar.txt", "bytes", "Desc", {.ext = "line one\nline two"});
//   std::vector<PeerArea> areas = board.areas();          // wwivutil files areas
//   PeerListing listing = board.files(0);                 // wwivutil files list --ext 0
//   PeerFixReport fix = board.fixDryRun();                // on a copy of the board
//   EXPECT_EQ(fix.findings, std::vector<std::string>{});
//   std::vector<PeerRecord> list = board.records("SYSOP.dir");  // 144-byte records
//
// Each board lives in a temporary directory of its own, removed with the
// object.  The programs run in the board's directory (their area paths are
// relative to it) with HOME in that temporary directory, TERM=xterm, TZ as
// the test has it, and a time limit each; a program that fails, hangs or
// is missing throws, so that the test fails -- it never skips.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temporary_folder.h"

namespace kav::testing {

// An area as `wwivutil files areas` lists it.
struct PeerArea {
  int number = 0;
  std::string fileName;  // the list's base name as stored ("SYSOP", "misc")
  std::string name;
  std::string path;  // as stored, relative to the main directory ("dloads/sysop/")
  bool operator==(const PeerArea&) const = default;
};

// An entry as `wwivutil files list --ext` shows it.
struct PeerEntry {
  int number = 0;        // 1 = the first record after the header
  std::string fileName;  // as the board shows it: "foo.zip"
  std::string description;
  std::vector<std::string> extLines;  // the extended description, line by line
  bool operator==(const PeerEntry&) const = default;
};

struct PeerListing {
  std::string areaName;
  int count = 0;  // as the listing's title gives it
  std::vector<PeerEntry> entries;
};

// What `wwivutil fix dirs --dry_run` would repair.  `findings` is what it
// says about the lists and their entries (a wrong flag, size or date, a
// duplicate, an orphan description ...); `areaNotes` is what it says about
// an area's configuration alone ("Dir: SYSOP is not part of any
// conference.", on every fresh board) and "Reading Legacy Dirs" (it read
// dirs.dat: there is no dirs.json).
struct PeerFixReport {
  std::vector<std::string> findings;
  std::vector<std::string> areaNotes;
  std::string output;  // everything it wrote
};

// One 144-byte record of a list as the board lays it out, read by offsets
// written out here, independently of kav's codecs.  Texts end at their NUL.
struct PeerRecord {
  std::string fileName;  // blank-padded 8.3: "FOO     .ZIP"
  std::string description;
  std::string date;  // mm/dd/yy
  std::string uploader;
  std::string actualDate;
  std::uint16_t downloads = 0;
  std::uint16_t ownerSystem = 0;
  std::uint16_t ownerUser = 0;
  std::uint16_t mask = 0;
  std::uint32_t dateSeconds = 0;
  std::uint32_t size = 0;  // the header's: the number of entries
};

inline constexpr std::size_t kPeerRecord = 144;
inline constexpr std::uint16_t kPeerDescribed = 0x0800;  // the board's extended-description flag

// A .ext entry as the board lays it out.
struct PeerExtEntry {
  std::string fileName;  // the 13-byte name field up to its NUL
  std::string text;
  bool operator==(const PeerExtEntry&) const = default;
};

struct PeerAddOptions {
  std::string diz = {};  // a FILE_ID.DIZ for the file: its first line becomes the description
  std::string ext = {};  // an extended description, lines separated by '\n'
};

class PeerBoard {
 public:
  enum class Config {
    jsonOnly,       // as `wwivconfig --initialize` leaves it: config.json, no config.dat
    withConfigDat,  // after the configuration program's menu was left once
  };

  explicit PeerBoard(Config config = Config::jsonOnly);
  PeerBoard(const PeerBoard&) = delete;
  PeerBoard& operator=(const PeerBoard&) = delete;

  // The board's main directory.
  const std::string& directory() const { return directory_; }
  std::string path(const std::string& relative) const { return directory_ + "/" + relative; }
  // A file's bytes, by its path from the main directory; throws when it
  // cannot be read.
  std::string bytes(const std::string& relative) const;

  // Writes `name` with `contents` into area `area`'s directory and adds it
  // to the area's list through the board's own code, as an upload does.
  void addFile(int area, const std::string& name, const std::string& contents, const std::string& description,
               const PeerAddOptions& options = {});

  std::vector<PeerArea> areas() const;
  PeerListing files(int area) const;
  // The repair tool in its dry run, on a copy of the board: it leaves .tmp
  // and .backup files even then.  It never checks the last entry of a
  // list; on the copy every list gets one entry more at its end, so that
  // all of the board's entries are checked.
  PeerFixReport fixDryRun() const;
  // Runs wwivutil with `arguments` in the board's directory; throws unless
  // it ends with status 0.
  ProgramRun wwivutil(const std::vector<std::string>& arguments) const;

  // A list file's records, the header first; a .ext file's entries.
  std::vector<PeerRecord> records(const std::string& dataFile) const;
  std::vector<PeerExtEntry> extEntries(const std::string& dataFile) const;

 private:
  TemporaryFolder folder_;
  std::string directory_;
};

// How a test's failure shows them.
void PrintTo(const PeerArea& area, std::ostream* out);
void PrintTo(const PeerEntry& entry, std::ostream* out);
void PrintTo(const PeerExtEntry& entry, std::ostream* out);

// The board's own programs, from the source tree.
std::string peerProgram(const std::string& name);

// The parsers of the programs' output, for the tests of the harness itself.
std::vector<PeerArea> parsePeerAreas(const std::string& output);
PeerListing parsePeerListing(const std::string& output);
PeerFixReport parsePeerFix(const std::string& output);
std::vector<PeerRecord> parsePeerRecords(const std::string& bytes);
std::vector<PeerExtEntry> parsePeerExtEntries(const std::string& bytes);

}  // namespace kav::testing
