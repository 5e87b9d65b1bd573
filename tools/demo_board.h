// A realistic demo board, for trying kav out and for tests.
//
// writeDemoBoard(dir) writes, always the same bytes:
//   dir/CONFIG.DAT            data directory "DATA\"
//   dir/DATA/DIRS.DAT         eight areas
//   dir/DATA/<area>.DIR/.EXT  their lists and long descriptions
//   dir/C/FILES/<area>/       the listed files (drive C is dir/C)
//   dir/C/UTIL/               for the archiver adapters
// Among the areas: one with 2,000 entries, one whose list holds only the
// header, one whose list file is missing, names with national letters.
#pragma once

#include <string>

namespace kav::tools {

// False, with `problem` set, when nothing could be written or `dir`
// already holds a board (it is never overwritten).
bool writeDemoBoard(const std::string& dir, std::string& problem);

}  // namespace kav::tools
