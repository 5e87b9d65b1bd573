/*
 * Writes directly to the standard output descriptor, bypassing stream buffers, and gives up
 * silently when a write fails.
 */
#include "platform/plain_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/standard_output.h"
#include "platform/text.h"

namespace kav::platform {
namespace {

void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

void clearPlainTerminal() {
  const char* term = std::getenv("TERM");
  if (!::isatty(STDOUT_FILENO) || !term || !*term || std::string_view(term) == "dumb") return;
  writeAll("\x1b[H\x1b[2J");
}

void writePlainTerminal(std::string_view cp437) {
  // Determined once, at the first call, and kept for later ones.
  static const bool utf8 = localeUsesUtf8();
  writeAll(utf8 ? cp437ToUtf8(cp437) : std::string(cp437));
}

}  // namespace kav::platform
