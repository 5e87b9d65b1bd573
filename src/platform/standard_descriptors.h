// The three standard descriptors, held for the whole run.
//
// A program started with standard input, output or error closed (a crontab
// line ending in '>&-', a launcher that closes what it does not pass on)
// hands that number to the first file it opens: the board's DIRS.DAT would
// then be "standard output", and a job's report would be written into it.
// Both programs therefore call holdStandardDescriptors() before anything
// else.  Every closed one of 0, 1 and 2 is opened on /dev/null for reading
// only: standard input reads as empty, and a report or message written to
// a closed output fails as it did before (EBADF), so a job says its report
// could not be written and ends with its status for work not done.
#pragma once

namespace kav::platform {

// False when a closed descriptor could not be taken (no /dev/null and no
// root directory to open): the program must end before it opens any file.
bool holdStandardDescriptors();

}  // namespace kav::platform
