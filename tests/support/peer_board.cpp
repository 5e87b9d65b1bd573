/*
 * Drives the programs of another board system, WWIV, on a board in a temporary folder, and turns
 * what they print or store into structs a test can compare. The constructor builds the board,
 * addFile() changes it, and areas(), files() and fixDryRun() run wwivutil and hand its output to a
 * parser. bytes(), records() and extEntries() read the data files directly. Program runs go
 * through runPeer(), which throws on a nonzero status, so those parsers get only the output of a
 * run that succeeded.
 */
#include "support/peer_board.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kav::testing {

namespace fs = std::filesystem;

namespace {

// Every run of the board's programs is bounded: one that writes nothing
// for this long is stopped and the test fails.
constexpr int kQuietSeconds = 30;

std::string fileBytesAt(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileAt(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string describe(const std::string& what, const ProgramRun& run) {
  std::ostringstream text;
  text << what << ": status " << run.status;
  if (run.signal) text << " (signal " << run.signal << ")";
  text << "\n--- standard output\n" << run.standardOutput << "--- standard error\n" << run.standardError;
  return text.str();
}

// Runs one of the board's programs where it expects to run, hermetically.
ProgramRun runPeer(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
                   const std::string& home) {
  fs::create_directories(home);
  // A fixed environment keeps the tester's own settings out of the result, as the parsers depend
  // on wording and columns. An empty LC_ALL counts as unset, so LANG decides.
  ProgramOptions options{.environment = {{"HOME", home}, {"TERM", "xterm"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
                         .input = "",
                         .arguments = arguments,
                         .quietSeconds = kQuietSeconds};
  ProgramRun run = runProgram(program, directory, options);
  std::string command = program;
  for (const std::string& argument : arguments) command += " " + argument;
  if (run.status != 0) throw std::runtime_error(describe(command, run));
  return run;
}

std::string rightTrimmed(std::string text) {
  // For a text of blanks only, find_last_not_of() gives npos, and npos + 1 wraps to 0, so
  // everything is erased.
  text.erase(text.find_last_not_of(" \r") + 1);
  return text;
}

std::string textField(std::string_view record, std::size_t offset, std::size_t size) {
  std::string_view field = record.substr(offset, size);
  // Without a NUL, find() gives npos and the field is taken at full width.
  return std::string(field.substr(0, field.find('\0')));
}

std::uint16_t u16(std::string_view bytes, std::size_t offset) {
  // Low byte first: 34 12 (hex) reads as 0x1234. The casts to unsigned char stop a byte of 0x80 or
  // more from spreading its sign. The caller must make sure that both bytes are there.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(u16(bytes, offset)) | static_cast<std::uint32_t>(u16(bytes, offset + 2)) << 16;
}

// The repair tool never looks at a list's last entry: the copy it checks
// gets one more at the end, a copy of the last one under a name of its own,
// so that every entry of the board's list is checked.
void appendUncheckedEntry(const std::string& list) {
  std::string bytes = fileBytesAt(list);
  // A list with only its header, or one that is not made of whole records, is left as it is.
  if (bytes.size() < 2 * kPeerRecord || bytes.size() % kPeerRecord != 0) return;
  std::string extra = bytes.substr(bytes.size() - kPeerRecord);
  // The length 13 is given so that the closing NUL is part of the string; the name then fills the
  // 13-byte field and nothing of the old name stays.
  extra.replace(0, 13, std::string("ZZZZZZZZ.ZZZ\0", 13));
  // The header record holds the count at offset 140, low byte first. A count of 255 becomes 256
  // and is stored as 00 01 00 00.
  const std::uint32_t count = u32(bytes, 140) + 1;
  for (std::size_t i = 0; i < 4; ++i) bytes[140 + i] = static_cast<char>(count >> (8 * i));
  writeFileAt(list, bytes + extra);
}

}  // namespace

std::string peerProgram(const std::string& name) {
  std::string path = std::string(KAV_PEER_DIR) + "/" + name;
  if (::access(path.c_str(), X_OK) != 0) {
    throw std::runtime_error("the board's program " + path +
                             " is missing or not executable: the peer tests need third_party/wwiv5");
  }
  return path;
}

PeerBoard::PeerBoard(Config config) : folder_("kav-peer") {
  // The home folder lies beside the board, not in it, so what a program leaves in its home does
  // not mix with the board's files.
  directory_ = folder_ / "bbs";
  const std::string wwivconfig = peerProgram("bin/wwivconfig");
  runPeer(peerProgram("make_board.sh"), {wwivconfig, directory_}, folder_.path(), folder_ / "home");
  if (config == Config::withConfigDat) {
    runPeer("/usr/bin/env", {"python3", KAV_PEER_CONFIGURE_SCRIPT, directory_, wwivconfig}, folder_.path(),
            folder_ / "home");
  }
}

void PeerBoard::addFile(int area, const std::string& name, const std::string& contents, const std::string& description,
                        const PeerAddOptions& options) {
  std::vector<PeerArea> known = areas();
  if (area < 0 || static_cast<std::size_t>(area) >= known.size()) {
    throw std::runtime_error("the board has no area " + std::to_string(area));
  }
  // The stored file is in place before the add program runs. The area's path must end in a slash,
  // as in dloads/sysop/, because the name is joined to it directly.
  writeFileAt(path(known[static_cast<std::size_t>(area)].path + name), contents);
  std::vector<std::string> arguments = {directory_, std::to_string(area), name, description};
  if (!options.diz.empty()) {
    const std::string diz = folder_ / "diz/FILE_ID.DIZ";
    writeFileAt(diz, options.diz);
    arguments.push_back("--diz=" + diz);
  }
  if (!options.ext.empty()) arguments.push_back("--ext=" + options.ext);
  runPeer(peerProgram("bin/wwiv_addfile"), arguments, directory_, folder_ / "home");
}

ProgramRun PeerBoard::wwivutil(const std::vector<std::string>& arguments) const {
  return runPeer(peerProgram("bin/wwivutil"), arguments, directory_, folder_ / "home");
}

std::vector<PeerArea> PeerBoard::areas() const { return parsePeerAreas(wwivutil({"files", "areas"}).standardOutput); }

PeerListing PeerBoard::files(int area) const {
  return parsePeerListing(wwivutil({"files", "list", "--ext", std::to_string(area)}).standardOutput);
}

PeerFixReport PeerBoard::fixDryRun() const {
  const std::string copy = folder_ / "fix-copy";
  // Works on a copy because the entries added to the lists must not reach the real board. A copy
  // left by a run that threw is removed first, so old files cannot mix in.
  fs::remove_all(copy);
  fs::copy(directory_, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  for (const PeerArea& area : areas()) {
    const std::string list = copy + "/data/" + area.fileName + ".dir";
    if (fs::exists(list)) appendUncheckedEntry(list);
  }
  ProgramRun run = runPeer(peerProgram("bin/wwivutil"), {"fix", "dirs", "--dry_run"}, copy, folder_ / "home");
  fs::remove_all(copy);
  // Both streams are joined, so a log line counts whichever one it was written to.
  return parsePeerFix(run.standardOutput + run.standardError);
}

std::string PeerBoard::bytes(const std::string& relative) const { return fileBytesAt(path(relative)); }

std::vector<PeerRecord> PeerBoard::records(const std::string& dataFile) const {
  return parsePeerRecords(bytes("data/" + dataFile));
}

std::vector<PeerExtEntry> PeerBoard::extEntries(const std::string& dataFile) const {
  return parsePeerExtEntries(bytes("data/" + dataFile));
}

void PrintTo(const PeerArea& area, std::ostream* out) {
  *out << "{#" << area.number << " " << area.fileName << " \"" << area.name << "\" " << area.path << "}";
}

void PrintTo(const PeerEntry& entry, std::ostream* out) {
  *out << "{#" << entry.number << " " << entry.fileName << " \"" << entry.description << "\"";
  for (const std::string& line : entry.extLines) *out << " | " << line;
  *out << "}";
}

// PrintToString() quotes and escapes the text, so line ends in a description can be seen in a
// failed comparison.
void PrintTo(const PeerExtEntry& entry, std::ostream* out) {
  *out << "{" << ::testing::PrintToString(entry.fileName) << ": " << ::testing::PrintToString(entry.text) << "}";
}

// "#0   SYSOP    Sysop                          dloads/sysop/": the number
// and the file name, then the name padded to 30 and the path after it (a
// longer name pushes the path on, one blank after it).
std::vector<PeerArea> parsePeerAreas(const std::string& output) {
  std::vector<PeerArea> areas;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    line = rightTrimmed(line);
    if (line.size() < 2 || line[0] != '#' || !std::isdigit(static_cast<unsigned char>(line[1]))) continue;
    std::istringstream words(line.substr(1));
    PeerArea area;
    words >> area.number >> area.fileName;
    std::string rest;
    std::getline(words, rest);
    rest = rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
    // The path is taken to hold no blank, so the last blank ends the name, which may itself hold
    // some: "My Files   dloads/x/" gives "My Files" and "dloads/x/".
    std::size_t lastBlank = rest.rfind(' ');
    if (lastBlank == std::string::npos) throw std::runtime_error("an area line without a path: " + line);
    area.name = rightTrimmed(rest.substr(0, lastBlank));
    area.path = rest.substr(lastBlank + 1);
    areas.push_back(area);
  }
  return areas;
}

// "File Area: Sysop (2 files)", a column heading, then per entry
// "#1   readme.txt   A readme" (the name in column 5, the description from
// column 18) and the lines of its extended description indented to 18.
PeerListing parsePeerListing(const std::string& output) {
  PeerListing listing;
  std::istringstream lines(output);
  std::string line;
  constexpr std::string_view title = "File Area: ";
  constexpr std::size_t textColumn = 18;
  while (std::getline(lines, line)) {
    line = rightTrimmed(line);
    if (line.starts_with(title)) {
      // Searching from the end keeps brackets in the area name: "Games (old) (3 files)" gives
      // "Games (old)" and 3, as stoi() stops at the first character that is no digit.
      std::size_t open = line.rfind(" (");
      listing.areaName = line.substr(title.size(), open - title.size());
      listing.count = std::stoi(line.substr(open + 2));
    } else if (line.size() > 1 && line[0] == '#' && line[1] >= '0' && line[1] <= '9') {
      // The number has columns 1 to 4 and the name columns 5 to 17, counted from 0. A trimmed line
      // that ends before column 18 has no description.
      listing.entries.push_back({.number = std::stoi(line.substr(1, 4)),
                                 .fileName = rightTrimmed(line.substr(5, textColumn - 5)),
                                 .description = line.size() > textColumn ? line.substr(textColumn) : "",
                                 .extLines = {}});
    } else if (!listing.entries.empty() && line.starts_with(std::string(textColumn, ' '))) {
      listing.entries.back().extLines.push_back(line.substr(textColumn));
    } else if (!listing.entries.empty() && line.empty()) {
      listing.entries.back().extLines.push_back("");  // a blank line of the description
    }
  }
  return listing;
}

// Log lines: "2027-01-04 13:41:03,140 INFO  Fixing file size for: readme.txt".
PeerFixReport parsePeerFix(const std::string& output) {
  PeerFixReport report{.findings = {}, .areaNotes = {}, .output = output};
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t level = line.find(" INFO ");
    if (level == std::string::npos) level = line.find(" WARN ");
    if (level == std::string::npos) level = line.find(" ERROR ");
    if (level == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    // level is the blank before the level word. In the sample line it is 23, the blank after INFO
    // is 28 and the message starts at 30; one or two blanks after the word both work.
    std::size_t text = line.find_first_not_of(' ', line.find(' ', level + 1));
    if (text == std::string::npos) continue;
    std::string message = rightTrimmed(line.substr(text));
    if (message.starts_with("Checking ") && message.ends_with(" directories.")) continue;
    // Notes on the board's setup are kept apart. A message of any other wording counts as a
    // finding, so an unfamiliar one is not lost.
    if (message.ends_with("is not part of any conference.") || message == "Reading Legacy Dirs")
      report.areaNotes.push_back(message);
    else
      report.findings.push_back(message);
  }
  return report;
}

std::vector<PeerRecord> parsePeerRecords(const std::string& bytes) {
  if (bytes.size() % kPeerRecord != 0) {
    throw std::runtime_error("a list of " + std::to_string(bytes.size()) + " bytes is no whole number of records");
  }
  std::vector<PeerRecord> records;
  // The first element returned is the list's header, read with the same field layout as the
  // entries.
  for (std::size_t at = 0; at < bytes.size(); at += kPeerRecord) {
    std::string_view record = std::string_view(bytes).substr(at, kPeerRecord);
    // The text fields lie end to end up to byte 126; byte 127 is passed over and the numbers begin
    // at 128.
    records.push_back({.fileName = textField(record, 0, 13),
                       .description = textField(record, 13, 59),
                       .date = textField(record, 72, 9),
                       .uploader = textField(record, 81, 37),
                       .actualDate = textField(record, 118, 9),
                       .downloads = u16(record, 128),
                       .ownerSystem = u16(record, 130),
                       .ownerUser = u16(record, 132),
                       .mask = u16(record, 134),
                       .dateSeconds = u32(record, 136),
                       .size = u32(record, 140)});
  }
  return records;
}

// Each entry: the 13-byte name field, a signed 16-bit length, the text.
std::vector<PeerExtEntry> parsePeerExtEntries(const std::string& bytes) {
  std::vector<PeerExtEntry> entries;
  std::size_t at = 0;
  while (at + 15 <= bytes.size()) {
    std::string name = textField(std::string_view(bytes).substr(at, 13), 0, 13);
    // Read as signed: a stored 40000 becomes -25536 and is refused below, before the cast to
    // size_t could make it huge.
    auto length = static_cast<std::int16_t>(u16(bytes, at + 13));
    if (length < 0 || at + 15 + static_cast<std::size_t>(length) > bytes.size()) {
      throw std::runtime_error("a description entry at byte " + std::to_string(at) + " runs past the end");
    }
    entries.push_back({.fileName = name, .text = bytes.substr(at + 15, static_cast<std::size_t>(length))});
    // 15 is the 13-byte name plus the 2-byte length: an entry at 0 with 5 bytes of text puts the
    // next one at 20.
    at += 15 + static_cast<std::size_t>(length);
  }
  // The loop stops when fewer than 15 bytes remain, so 1 to 14 bytes left over end here.
  if (at != bytes.size()) throw std::runtime_error("stray bytes at the end of a description file");
  return entries;
}

}  // namespace kav::testing
