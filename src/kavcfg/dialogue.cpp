/*
 * Puts the setup questions to the console one after the other and stores each answer in the
 * settings as soon as it is given. When the input ends, is interrupted or cannot be converted, the
 * dialogue stops at once and hands back that reason; the answers given before it stay in the
 * settings. askSettings returns yes when the dialogue ran to its end, whatever was answered.
 */
#include "kavcfg/dialogue.h"

#include <array>

#include "kavcfg/integer_text.h"

namespace kav::kavcfg {
namespace {

using platform::Console;
using platform::ConsoleInput;

// The prompt for the delay shows this number as "[5]", so the two have to change together.
constexpr std::uint16_t kDefaultDelay = 5;
constexpr std::size_t kLongestLine = 255;  // what a delay answer may hold

// Meant for input that is not ok: each caller tests that first, as ok would come out as
// endOfInput.
Answered fromInput(ConsoleInput input) {
  switch (input) {
    case ConsoleInput::interrupted:
      return Answered::interrupted;
    case ConsoleInput::unconvertible:
      return Answered::unconvertible;
    case ConsoleInput::ok:
    case ConsoleInput::endOfInput:
      break;
  }
  return Answered::endOfInput;
}

// Prints the prompt and reads the upper-cased answer.
ConsoleInput askLine(Console& console, std::string_view prompt, std::size_t maxLength, Text& answer) {
  console.write(prompt);
  ConsoleInput input = console.readLine(answer, maxLength);
  answer = platform::upCase(answer);
  return input;
}

// A path question and the field(s) its answer goes to.
struct PathQuestion {
  const char* prompt;
  std::array<Text*, 2> fields;  // the second may be nullptr
};

}  // namespace

// An empty answer or one that is no integer gives the default. Other numbers keep their low 16
// bits, so 70000 becomes 4464 and -1 becomes 65535.
std::uint16_t explodeDelayFromAnswer(std::string_view answer) {
  if (answer.empty()) return kDefaultDelay;
  std::optional<std::int32_t> value = parseInteger(answer);
  if (!value) return kDefaultDelay;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value) & 0xFFFFu);
}

Answered askYesNo(Console& console, std::string_view prompt) {
  console.write(prompt);
  // Any key but Y and N, in either case, is passed over without a word, and the loop reads the
  // next.
  for (;;) {
    std::uint8_t key = 0;
    ConsoleInput input = console.readKey(key);
    if (input != ConsoleInput::ok) return fromInput(input);
    std::uint8_t letter = platform::upCase(key);
    if (letter == 'Y' || letter == 'N') {
      console.writeLine(Text(1, static_cast<char>(letter)));
      return letter == 'Y' ? Answered::yes : Answered::no;
    }
  }
}

Answered askSettings(Console& console, settings::Settings& settings) {
  console.writeLine("When specifying paths to programs, be sure to spell out the complete path, and");
  console.writeLine("include the filename, e.g. 'C:\\UTIL\\PKZIP.EXE'");
  console.writeLine();

  auto& types = settings.archiveTypes;
  // The fields point straight into settings, so archiveTypes needs at least three elements, in the
  // order used here. LHA and ARJ pack and unpack with the same program, so one answer fills both
  // paths.
  const std::array<PathQuestion, 5> questions = {{
      {"Path to PKZIP.EXE       : ", {&types[0].packerPath, nullptr}},
      {"Path to PKUNZIP.EXE     : ", {&types[0].unpackerPath, nullptr}},
      {"Path to LHA.EXE         : ", {&types[1].packerPath, &types[1].unpackerPath}},
      {"Path to ARJ.EXE         : ", {&types[2].packerPath, &types[2].unpackerPath}},
      {"Path to SCAN.EXE        : ", {&settings.scannerPath, nullptr}},
  }};
  for (const PathQuestion& question : questions) {
    Text path;
    ConsoleInput input = askLine(console, question.prompt, settings::settings_layout::pathCapacity, path);
    if (input != ConsoleInput::ok) return fromInput(input);
    for (Text* field : question.fields) {
      // An empty answer is stored like any other and replaces the path that was there.
      if (field != nullptr) *field = path;
    }
  }

  Answered exploding = askYesNo(console, "Exploding Windows (Y/N) : ");
  // Without exploding windows the dialogue ends here: delay and squeaky windows are not asked for
  // and keep their former values.
  if (exploding == Answered::no) {
    settings.explodingWindows = 0;
    return Answered::yes;
  }
  if (exploding != Answered::yes) return exploding;
  settings.explodingWindows = 1;

  Text delay;
  ConsoleInput input = askLine(console, "Explode Delay [5]       : ", kLongestLine, delay);
  if (input != ConsoleInput::ok) return fromInput(input);
  settings.explodeDelay = explodeDelayFromAnswer(delay);

  Answered squeaky = askYesNo(console, "Squeaky Windows (Y/N)   : ");
  // Both answers end the dialogue with yes, meaning it is complete; only input that stopped is
  // handed on as it is.
  if (squeaky == Answered::yes || squeaky == Answered::no) {
    settings.squeakyWindows = squeaky == Answered::yes ? 1 : 0;
    return Answered::yes;
  }
  return squeaky;
}

}  // namespace kav::kavcfg
