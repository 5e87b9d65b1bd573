// Whole numbers typed by the operator, read the standard way of the system's
// number conversion: leading blanks, an optional sign, then decimal digits,
// or '$' followed by hexadecimal digits.  The value is a signed 32-bit one;
// a hexadecimal number is its 32-bit pattern ("$FFFFFFFF" is -1).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kav::kavcfg {

// The number, or nothing when the text is not one (a stray character
// anywhere, no digits, or a value that does not fit in 32 bits).
std::optional<std::int32_t> parseInteger(std::string_view text);

}  // namespace kav::kavcfg
