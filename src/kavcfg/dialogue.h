// The questions kavcfg asks, and how each answer goes into the settings.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "settings/settings.h"

namespace kav::kavcfg {

// How a question, or the whole series, ended.
enum class Answered {
  yes,            // all answered (or, for a Y/N question, Y)
  no,             // a Y/N question answered N
  endOfInput,     // the input ended before the answer came
  interrupted,    // the operator pressed Ctrl-C
  unconvertible,  // a piped answer held a character code page 437 has not
};

// Prints `prompt` and reads keys until one is Y or N (either case); other
// keys are ignored and not shown.  The accepted letter is shown, then a
// line break.
Answered askYesNo(platform::Console& console, std::string_view prompt);

// The advice, the five path questions and the window options, in order,
// each answer stored in `settings` as it comes.  Nothing else changes.
Answered askSettings(platform::Console& console, settings::Settings& settings);

// The explode delay for an answer: 5 for an empty answer or one that is not
// a 32-bit whole number, else the number's low 16 bits.
std::uint16_t explodeDelayFromAnswer(std::string_view answer);

}  // namespace kav::kavcfg
