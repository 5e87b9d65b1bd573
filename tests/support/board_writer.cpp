/*
 * Changes list and area files the way the board's own software would, so that tests can let it
 * step in while kav is at work. A change reads the whole file, cuts it into fixed-size records,
 * edits those and writes the file over, in place or by rename; the names of removed entries go
 * back to the test. The layout is written out here with its own numbers, apart from the program's
 * encoders. boardWriteSteps turns a log of kav's file calls into the step numbers at which such a
 * change matters.
 */
#include "support/board_writer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kav::testing {
namespace {

constexpr std::size_t kListRecord = 146;
constexpr std::size_t kAreaRecord = 141;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written over the same file, as a program that truncates and writes does.
void overwrite(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> split(const std::string& bytes, std::size_t size) {
  std::vector<std::string> records;
  // Whole records only: an incomplete one at the end is dropped, and is gone from the file once
  // the records are joined and written back.
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) records.push_back(bytes.substr(at, size));
  return records;
}

std::string joined(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  return bytes;
}

std::string textAt(const std::string& record, std::size_t offset, std::size_t size) {
  std::string field = record.substr(offset, size);
  return field.substr(0, field.find('\0'));
}

void putU16(std::string& record, std::size_t offset, std::uint16_t v) {
  record[offset] = static_cast<char>(v & 0xFF);
  record[offset + 1] = static_cast<char>(v >> 8);
}

std::uint16_t u16(const std::string& record, std::size_t offset) {
  // The casts to uint8_t matter where char is signed: a byte such as 0x80 would otherwise extend
  // its sign over the high byte.
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(record[offset]) |
                                    static_cast<std::uint8_t>(record[offset + 1]) << 8);
}

void setCount(std::vector<std::string>& records) {
  // The header at index 0 is not counted, so three records give 2. The list must not be empty, or
  // the subtraction wraps. The 32-bit count is stored low half first.
  const auto count = static_cast<std::uint32_t>(records.size() - 1);
  putU16(records[0], 140, static_cast<std::uint16_t>(count & 0xFFFF));
  putU16(records[0], 142, static_cast<std::uint16_t>(count >> 16));
}

// An upload as the board writes it: blank-padded name, texts, counts.
std::string uploadRecord() {
  std::string r(kListRecord, '\0');
  // Each replace puts in as many bytes as it takes out, which keeps the record at 146 bytes and
  // later fields at their offsets. The zeros left between them end the texts.
  r.replace(0, 12, "UPLOADED.ZIP");
  const std::string description = "A new upload";
  r.replace(13, description.size(), description);
  r.replace(72, 8, "12/25/26");
  r.replace(81, 9, "Caller #7");
  putU16(r, 130, 1);
  putU16(r, 132, 7);
  putU16(r, 140, 1234);
  return r;
}

// Result 0 means not found, which is free for that use because record 0 is the header. The target
// must be spelled as stored, blanks included.
std::size_t indexOf(const std::vector<std::string>& records, const std::string& target) {
  for (std::size_t i = 1; i < records.size(); ++i)
    if (textAt(records[i], 0, 13) == target) return i;
  return 0;
}

}  // namespace

const std::vector<BoardChange>& everyBoardChange() {
  static const std::vector<BoardChange> all = {
      BoardChange::insertAtTop,  BoardChange::append,         BoardChange::deleteBefore, BoardChange::deleteAfter,
      BoardChange::changeTarget, BoardChange::raiseDownloads, BoardChange::pack,         BoardChange::replaceByRename,
  };
  return all;
}

const char* nameOf(BoardChange change) {
  switch (change) {
    case BoardChange::insertAtTop:
      return "an upload inserted at the top";
    case BoardChange::append:
      return "an upload appended";
    case BoardChange::deleteBefore:
      return "the entry before deleted";
    case BoardChange::deleteAfter:
      return "the entry after deleted";
    case BoardChange::changeTarget:
      return "the target changed in place";
    case BoardChange::raiseDownloads:
      return "a download counted";
    case BoardChange::pack:
      return "the list packed";
    case BoardChange::replaceByRename:
      return "the list replaced by rename";
  }
  return "";
}

std::vector<std::string> boardWrites(const std::string& hostPath, BoardChange change, const std::string& target) {
  std::vector<std::string> records = split(slurp(hostPath), kListRecord);
  std::vector<std::string> removed;
  if (records.empty()) return removed;
  const std::size_t at = indexOf(records, target);
  auto removeAt = [&](std::size_t i) {
    // Index 0 is the header and must stay; an index past the end means there is no such neighbour.
    // Both leave the list as it is.
    if (i < 1 || i >= records.size()) return;
    removed.push_back(textAt(records[i], 0, 13));
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
  };
  switch (change) {
    case BoardChange::insertAtTop:
      records.insert(records.begin() + 1, uploadRecord());
      break;
    case BoardChange::append:
      records.push_back(uploadRecord());
      break;
    case BoardChange::deleteBefore:
      // A target in first place has no entry before it, so the one after it goes instead: at 1
      // removes record 2.
      removeAt(at > 1 ? at - 1 : at + 1);
      break;
    case BoardChange::deleteAfter:
      // For a target in last place the entry before it goes. If it is the sole entry, at - 1 is
      // the header and removeAt refuses.
      removeAt(at + 1 < records.size() ? at + 1 : at - 1);
      break;
    case BoardChange::changeTarget:
    case BoardChange::raiseDownloads: {
      if (at == 0) return removed;
      std::string& r = records[at];
      if (change == BoardChange::changeTarget) {
        const std::string text = std::string(kBoardDescription) + '\0';
        // The new text and its NUL go over the start of the old description; bytes behind the NUL
        // stay as they were.
        r.replace(13, text.size(), text);
      } else {
        putU16(r, 128, static_cast<std::uint16_t>(u16(r, 128) + 1));
      }
      // One record written in place, the rest of the file untouched.
      std::fstream out(hostPath, std::ios::in | std::ios::out | std::ios::binary);
      // The entry count does not change here, so the header needs no update and the function
      // returns before the full rewrite below.
      out.seekp(static_cast<std::streamoff>(at * kListRecord));
      out.write(r.data(), static_cast<std::streamsize>(r.size()));
      return removed;
    }
    case BoardChange::pack: {
      std::vector<std::string> kept = {records[0]};
      for (std::size_t i = 1; i < records.size(); ++i) {
        // Keeps the target and every fourth record. With eight entries and the target at 2,
        // records 2, 4 and 8 stay, and 1, 3, 5, 6 and 7 are removed.
        if (i == at || i % 4 == 0)
          kept.push_back(records[i]);
        else
          removed.push_back(textAt(records[i], 0, 13));
      }
      records = kept;
      break;
    }
    case BoardChange::replaceByRename: {
      records.push_back(uploadRecord());
      setCount(records);
      const std::string temporary = hostPath + ".NEW";
      overwrite(temporary, joined(records));
      // The path now names a different file, so a descriptor or flock taken on the old one no
      // longer covers what is found there. The count was set above because this case returns
      // early.
      std::filesystem::rename(temporary, hostPath);
      return removed;
    }
  }
  setCount(records);
  overwrite(hostPath, joined(records));
  return removed;
}

std::vector<std::string> boardWritesAreas(const std::string& hostPath, BoardAreaChange change,
                                          const std::string& targetList) {
  std::vector<std::string> records = split(slurp(hostPath), kAreaRecord);
  std::vector<std::string> removed;
  if (change == BoardAreaChange::addAtTop) {
    std::string area(kAreaRecord, '\0');
    area.replace(0, 12, "Board's area");
    area.replace(41, 5, "BOARD");
    area.replace(50, 13, "C:\\FILES\\NEW\\");
    // DIRS.DAT has no header record, so the new area takes index 0 and every other area moves up
    // by one.
    records.insert(records.begin(), area);
  } else {
    // Removes the first two areas other than the target's. After an erase the next record slides
    // into i, so i moves on only past the target. With A, T, B, C and target T, A and B go and T,
    // C remain.
    for (std::size_t i = 0; i < records.size() && removed.size() < 2;) {
      if (textAt(records[i], 41, 9) == targetList) {
        ++i;
        continue;
      }
      removed.push_back(textAt(records[i], 41, 9));
      records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  overwrite(hostPath, joined(records));
  return removed;
}

BoardWriteSteps boardWriteSteps(const std::vector<FaultFileSystem::Call>& log, const std::string& hostPath) {
  BoardWriteSteps steps;
  std::uint64_t lastLook = 0;
  // Calls are numbered from 1, as failOperation counts them, hence the call - 1 for the log.
  for (std::uint64_t call = 1; call <= log.size(); ++call) {
    const FaultFileSystem::Call& c = log[call - 1];
    if (c.path == hostPath) steps.onFile.push_back(call);
    if (c.path == hostPath && c.kind == "info") lastLook = call;
    const bool putsInPlace =
        (c.kind == "rename" && c.path.ends_with("-> " + hostPath)) || (c.kind == "write" && c.path == hostPath);
    if (putsInPlace)
      for (std::uint64_t w = lastLook + 1; w <= call; ++w) steps.unguarded.insert(w);
  }
  return steps;
}

}  // namespace kav::testing
