// Text in kav: byte strings in the PC code page (CP437).
//
// Every text the program handles -- record fields, messages, file names as
// the board stores them -- is a std::string of CP437 bytes.  UTF-8 appears
// only at the two edges: the terminal and host file names.  This header is
// the one place that knows the code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kav::platform {

// A CP437 byte string.  Kept as std::string so the standard algorithms work.
using Text = std::string;

// The program-wide upper-case mapping: ASCII a-z and the code page's national
// letters (81h->9Ah, 82h->90h, 84h->8Eh, 86h->8Fh, 87h->80h, 91h->92h,
// 94h->99h, A4h->A5h; accented letters without a capital map to their base
// capital letter, e.g. 85h->'A').  Every other byte is unchanged.
std::uint8_t upCase(std::uint8_t ch);
Text upCase(std::string_view text);

// Unicode code point shown for a CP437 byte (0 to 255).  Control codes map to
// the PC's graphic glyphs (04h is the diamond, 01h the smiley ...), 00h to a
// blank, since that is what the PC's screen shows for them.
char32_t cp437ToUnicode(std::uint8_t ch);

// CP437 bytes to UTF-8 (for host file names and the terminal).  Bytes below
// 20h are kept as the same ASCII control characters here, because file names
// never hold glyphs; use cp437ToUnicode for the screen.
std::string cp437ToUtf8(std::string_view text);

// The text with every control character but the tab (00h to 1Fh, 7Fh)
// written as \xHH:
// what a line of a report, a message or a progress line shows of a name
// from the disk or from the board's files, so that it can neither steer
// the terminal (ESC sequences, BEL) nor split the line into two (CR, LF).
// Every other byte is kept, so it works on CP437 and UTF-8 alike.
std::string withControlsShown(std::string_view text);

// UTF-8 to CP437; characters without a CP437 form become '?', and `exact`
// (when given) is set to false then.
Text utf8ToCp437(std::string_view utf8, bool* exact = nullptr);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace kav::platform

// Text is the board's own words, in code page 437, and every layer speaks
// it: the one name the whole program takes from the host layer unqualified.
namespace kav {
using platform::Text;
}  // namespace kav
