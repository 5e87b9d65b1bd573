#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kav::platform {
namespace {

bool isOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

// A descriptor open for reading only on something that is no board file.
// The root directory stands in where /dev/null is missing (a bare chroot):
// it cannot be written either, and reading it fails at once.
int harmlessDescriptor() {
  int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) descriptor = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return descriptor;
}

}  // namespace

bool holdStandardDescriptors() {
  for (int standard = 0; standard <= 2; ++standard) {
    if (isOpen(standard)) continue;
    const int descriptor = harmlessDescriptor();
    if (descriptor < 0) return false;
    // The lowest free number is the closed one, unless a lower one is
    // closed too -- which the loop has already taken.
    if (descriptor != standard) {
      const bool moved = ::dup2(descriptor, standard) == standard;
      ::close(descriptor);
      if (!moved) return false;
    } else {
      // Children started later must see it as their standard descriptor.
      ::fcntl(standard, F_SETFD, 0);
    }
  }
  return true;
}

}  // namespace kav::platform
