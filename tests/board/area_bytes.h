// Board file bytes for the area tests, written out by offset on purpose, so
// that a wrong layout constant shows.  The record bytes after each NUL hold
// junk, so that a test sees whether a rewrite kept them.
#pragma once

#include <string>
#include <string_view>

namespace kav::board {

// A 141-byte DIRS.DAT record; offsets written out as numbers on purpose.
inline std::string areaRecordBytes(std::string_view name, std::string_view fileName, std::string_view path) {
  std::string b(141, '\x5A');  // junk after every NUL
  auto put = [&](std::size_t offset, std::string_view text) {
    b.replace(offset, text.size(), text);
    b[offset + text.size()] = '\0';
  };
  put(0, name);
  put(41, fileName);
  put(50, path);
  b[131] = 20;                   // DSL
  b[132] = 18;                   // age
  b[133] = 0x04, b[134] = 0x00;  // DAR C
  b[135] = 0x64, b[136] = 0x00;  // max 100
  b[137] = 0x01, b[138] = 0x02;  // mask
  b[139] = 0x03, b[140] = 0x04;  // type
  return b;
}

// The record of a new area made from the highlighted area's `highlighted`:
// its bytes with NEW, `fileName`, C:\, DSL 10, age 0, DAR 0, max 499, mask 0
// and type 0 over them.
inline std::string newAreaRecordBytes(std::string highlighted, std::string_view fileName = "NEW") {
  auto put = [&](std::size_t offset, std::string_view text) {
    highlighted.replace(offset, text.size(), text);
    highlighted[offset + text.size()] = '\0';
  };
  put(0, "NEW");
  put(41, fileName);
  put(50, "C:\\");
  highlighted.replace(131, 10, std::string("\x0A\x00\x00\x00\xF3\x01\x00\x00\x00\x00", 10));
  return highlighted;
}

// The header of a new area's list file, byte by byte.
inline std::string newListHeaderBytes() {
  std::string b(146, '\0');
  b.replace(0, 8, "|MARKER|");
  b.replace(72, 8, "01/01/93");
  b[130] = 1;  // owner system 1
  b[132] = 1;  // owner user 1
  b[138] = 1;  // date seconds 65536
  return b;
}

}  // namespace kav::board
