/*
 * Both printers share one path: convert the text, add the line break, write and flush, with the
 * encoding settled by the environment's locale.
 */
#include "platform/standard_output.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <string>

#include "platform/text.h"

namespace kav::platform {

bool localeUsesUtf8() {
  // A locale object of its own, so the program's C locale stays as it is.
  locale_t environment = ::newlocale(LC_CTYPE_MASK, "", nullptr);
  if (environment == nullptr) return false;
  // Copied, because freelocale() may invalidate the string nl_langinfo_l() returned.
  std::string codeset = ::nl_langinfo_l(CODESET, environment);
  ::freelocale(environment);
  return codeset == "UTF-8" || codeset == "utf-8" || codeset == "utf8";
}

namespace {
void writeLine(std::FILE* stream, std::string_view cp437) {
  // Asked once, at the first line printed; both streams then keep that answer.
  static const bool utf8 = localeUsesUtf8();
  std::string bytes = withControlsShown(utf8 ? cp437ToUtf8(cp437) : std::string(cp437));
  // Added last, so withControlsShown() never sees this line break.
  bytes += '\n';
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}
}  // namespace

void printLine(std::string_view cp437) { writeLine(stdout, cp437); }

void printErrorLine(std::string_view cp437) { writeLine(stderr, cp437); }

}  // namespace kav::platform
