// Running the kavcfg program for tests, in a board's main directory.
#pragma once

#include <string>

#include "settings/settings.h"

namespace kav::test {

struct KavcfgRun {
  int status = -1;     // exit status; -1 when it did not exit normally
  std::string output;  // standard output and standard error
};

// Runs kavcfg in `directory` with `input` as its standard input (a file, so
// not a terminal).  `shellPrefix` runs first in the same shell, e.g. to set a
// limit that the program inherits.
KavcfgRun runKavcfg(const std::string& directory, const std::string& input, const std::string& shellPrefix = "");

// Runs kavcfg in `directory` with the output of the shell command
// `producer` piped into its standard input, as a script would feed it.
KavcfgRun runKavcfgPiped(const std::string& directory, const std::string& producer);

// `text` as one word for the shell.
std::string shellQuoted(const std::string& text);

// The bytes of a record as a string, as a file holds them.
inline std::string asBytes(const settings::SettingsRecord& record) { return std::string(record.begin(), record.end()); }

}  // namespace kav::test
