// Rules for the values of a file list entry as the operator types them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/text.h"

namespace kav::board {

// Outcome of a field check: refused values carry the error code and the
// message the entry screen shows.
struct FieldVerdict {
  bool accepted = true;
  int errorCode = 0;
  Text message;
};

// The Name field of the record editor: blanks removed, at most 12
// characters; refused when empty, with more than one dot, a dot after the
// ninth character, more than 8 characters without a dot, or any of the
// control characters, the blank, % * + , / : ; < = > ? and the backslash.
// The extension's length is not tested ('A.BCDEFGHIJK' passes).
FieldVerdict validateFileName(const Text& fieldText);

// The characters a stored file name may not hold: the control characters,
// the blank, and % * + , / : ; < = > ? and the backslash.
bool isRefusedNameCharacter(unsigned char c);

// FileRecord.dateSeconds for a date "mm/dd/yy" (year 1900 + yy): seconds from
// 01/01/70 00:00:00 to 12:00:00 of that date, taken as a distance, so dates
// before 1970 count backwards ('12/31/69' gives 43200 like '01/01/70').
// Nothing for a text that is not a valid date.
std::optional<std::uint32_t> uploadDateSeconds(const Text& date);

// True for a valid "mm/dd/yy" date (month 1-12, a day the month has).
bool isValidUploadDate(const Text& date);

}  // namespace kav::board
