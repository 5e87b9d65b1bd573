// DOS error numbers: the one vocabulary for failures of file operations.
//
// Host errors (errno) are translated exactly once, in dosErrorFromErrno(), so
// the rest of the program speaks only the numbers a DOS program would see.
#pragma once

#include <cstdint>
#include <string_view>

namespace kav::platform {

using DosError = std::uint16_t;

namespace dos {
inline constexpr DosError ok = 0;
inline constexpr DosError fileNotFound = 2;
inline constexpr DosError pathNotFound = 3;
inline constexpr DosError tooManyOpenFiles = 4;
inline constexpr DosError accessDenied = 5;
inline constexpr DosError invalidHandle = 6;
inline constexpr DosError outOfMemory = 8;
inline constexpr DosError badFormat = 11;
inline constexpr DosError invalidDrive = 15;
// DOS: the file is in use by another program.  Here: another program changed
// the file since kav read it, and kav kept that version (file_watch.h).
inline constexpr DosError sharingViolation = 32;
// DOS: a region of the file is locked by another program.  Here: another
// kav holds the lock of the directory whose file is to be rewritten
// (file_system.h, lockDirectory), or the board's software kept its lock on
// the file itself longer than kav waits (board_lock.h).
inline constexpr DosError lockViolation = 33;
inline constexpr DosError diskReadError = 100;   // read past the end, short read
inline constexpr DosError diskWriteError = 101;  // disk full, short write
inline constexpr DosError fileNotOpen = 103;
}  // namespace dos

// The DOS number for a host errno value.
DosError dosErrorFromErrno(int err);

// A few words for the operator ("disk full", "access denied", ...).
std::string_view dosErrorWords(DosError code);

}  // namespace kav::platform

// DOS error numbers are how every layer tells a failure, as the board's
// own software does: named in the whole program unqualified.
namespace kav {
using platform::DosError;
namespace dos = platform::dos;
}  // namespace kav
