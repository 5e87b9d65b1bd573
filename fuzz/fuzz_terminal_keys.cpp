// Terminal input of any bytes through the key decoder: no sanitizer report
// (the numbers of escape sequences are bounded, never overflow), the same
// keys whether the bytes come at once or one by one, and nothing left
// pending once the wait for more is over.  The first byte chooses UTF-8 or
// CP437 input (odd: UTF-8).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_board.h"
#include "platform/terminal_keys.h"

using namespace kav;

namespace {

std::vector<platform::TerminalInput> drain(platform::TerminalKeyDecoder& decoder) {
  std::vector<platform::TerminalInput> inputs;
  while (auto input = decoder.next()) inputs.push_back(*input);
  return inputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  platform::TerminalKeyDecoder whole(utf8);
  whole.feed(bytes);
  std::vector<platform::TerminalInput> atOnce = drain(whole);
  whole.flush();
  for (const platform::TerminalInput& input : drain(whole)) atOnce.push_back(input);
  fuzz::require(!whole.hasIncomplete(), "bytes left pending after the wait (fed at once)");

  platform::TerminalKeyDecoder pieces(utf8);
  std::vector<platform::TerminalInput> oneByOne;
  for (char byte : bytes) {
    pieces.feed(std::string_view(&byte, 1));
    for (const platform::TerminalInput& input : drain(pieces)) oneByOne.push_back(input);
  }
  pieces.flush();
  for (const platform::TerminalInput& input : drain(pieces)) oneByOne.push_back(input);
  fuzz::require(!pieces.hasIncomplete(), "bytes left pending after the wait (fed one by one)");

  fuzz::require(atOnce == oneByOne, "the keys depend on how the bytes were split");
  return 0;
}
