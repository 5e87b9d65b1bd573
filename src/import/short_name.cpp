/*
 * Decides whether a disk name fits the 8.3 form, refusing at the first rule it breaks, and pads it
 * only after the checks pass.
 */
#include "import/short_name.h"

#include <cstdio>

#include "board/record_fields.h"
#include "data/file_record.h"

namespace kav::importjob {

ShortName shortNameOf(const Text& diskName) {
  auto refuse = [](Text reason) { return ShortName{false, {}, std::move(reason)}; };
  // Unsigned, so that CP437 bytes above 127 do not turn negative and pass for control characters
  // below.
  for (unsigned char c : diskName) {
    if (c == ' ') return refuse("the name holds a blank");
    if (board::isRefusedNameCharacter(c)) {
      char words[48];
      if (c < 32)
        std::snprintf(words, sizeof words, "the name holds the control character %u", unsigned(c));
      else
        std::snprintf(words, sizeof words, "the name holds '%c', which the board refuses", c);
      return refuse(words);
    }
  }
  const std::size_t dot = diskName.find('.');
  if (dot != Text::npos && diskName.find('.', dot + 1) != Text::npos) return refuse("the name has more than one dot");
  // 'readme.txt' has its dot at 6: 6 characters before it and 10 - 6 - 1 = 3 after.
  const std::size_t base = dot == Text::npos ? diskName.size() : dot;
  if (base == 0) return refuse("the name has nothing before its dot");
  if (base > 8) return refuse("more than 8 characters before the dot");
  if (dot != Text::npos && diskName.size() - dot - 1 > 3) return refuse("more than 3 characters after the dot");
  return {true, data::paddedFileName(diskName), {}};
}

}  // namespace kav::importjob
