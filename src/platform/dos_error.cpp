/*
 * Carries a failure from the host to the operator in two steps: a host errno becomes a DOS number,
 * and a DOS number becomes a short phrase. Both steps are plain switches without state, and each
 * has a default, so an unlisted value still gets an answer.
 */
#include "platform/dos_error.h"

#include <cerrno>

#include "platform/file_system.h"

namespace kav::platform {

// The one translation from host errors to the numbers a DOS program sees.
DosError dosErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return dos::ok;
    case ENOENT:
      return dos::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::pathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::tooManyOpenFiles;
    // Nine host errors share this one number, so a caller that sees accessDenied cannot tell a
    // name already taken (EEXIST) from a missing permission (EACCES).
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
    case EINVAL:
      return dos::accessDenied;
    case EBADF:
      return dos::invalidHandle;
    case ENOMEM:
      return dos::outOfMemory;
    case ENXIO:
    case ENODEV:
      return dos::invalidDrive;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::diskWriteError;
    case EXDEV:
      return platform::kCrossDevice;
    default:  // EIO and the rest: the disk did not deliver
      return dos::diskReadError;
  }
}

// The views point at string literals, so they stay valid after the call. badFormat,
// sharingViolation, lockViolation and fileNotOpen have words here though no errno turns into them.
std::string_view dosErrorWords(DosError code) {
  switch (code) {
    case dos::ok:
      return "no error";
    case dos::fileNotFound:
      return "file not found";
    case dos::pathNotFound:
      return "path not found";
    case dos::tooManyOpenFiles:
      return "too many open files";
    case dos::accessDenied:
      return "access denied";
    case dos::invalidHandle:
      return "invalid file handle";
    case dos::outOfMemory:
      return "not enough memory";
    case dos::badFormat:
      return "invalid format";
    case dos::invalidDrive:
      return "invalid drive";
    case dos::sharingViolation:
      return "changed by another program";
    case dos::lockViolation:
      return "locked by another program";
    case platform::kCrossDevice:
      return "not the same device";
    case dos::diskReadError:
      return "disk read error";
    case dos::diskWriteError:
      return "disk write error";
    case dos::fileNotOpen:
      return "file not open";
    default:
      return "I/O error";
  }
}

}  // namespace kav::platform
