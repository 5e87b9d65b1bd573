/*
 * Renames a batch of files as a unit: each finished step is noted, and a failed rename or
 * directory sync undoes the noted ones in reverse.
 */
#include "import/renamed_files.h"

#include "platform/dos_file.h"
#include "platform/text.h"

namespace kav::importjob {

bool RenamedFiles::rename(const std::vector<ImportedFile>& files) {
  for (const ImportedFile& f : files) {
    if (f.renamedTo.empty()) continue;
    Done step{platform::cp437ToUtf8(f.diskName), platform::cp437ToUtf8(f.renamedTo)};
    if (const IoStatus renamed = platform::renameInDirectory(hostDirectory_, step.from, step.to); !renamed) {
      const IoFailure& why = renamed.failure();  // putBack() may note a failure of its own
      putBack();
      failure_ = why;
      return false;
    }
    done_.push_back(std::move(step));
  }
  // The new names are on the disk before any list gives them.
  if (const IoStatus synced = platform::syncHostDirectory(hostDirectory_); !synced && any()) {
    const IoFailure& why = synced.failure();
    putBack();
    failure_ = why;
    return false;
  }
  return true;
}

bool RenamedFiles::putBack() {
  bool all = true;
  std::vector<Done> kept;
  // Newest first: after a->b and c->a, the name a must be vacated before b can return to it.
  for (auto step = done_.rbegin(); step != done_.rend(); ++step)
    if (const IoStatus back = platform::renameInDirectory(hostDirectory_, step->to, step->from); !back) {
      failure_ = back.failure();
      kept.push_back(*step);
      all = false;
    }
  // Only steps that failed stay noted, so any() now tells whether a file still has its new name.
  done_ = std::move(kept);
  return all;
}

}  // namespace kav::importjob
