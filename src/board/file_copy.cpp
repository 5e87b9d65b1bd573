#include "board/file_copy.h"

#include <array>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/file_replace.h"

namespace kav::board {
namespace {

// The directory part of a DOS path, with its final separator or colon.
Text directoryOf(const Text& path) {
  std::size_t cut = path.find_last_of("\\/:");
  return cut == Text::npos ? Text() : path.substr(0, cut + 1);
}

bool writeStepFailed(const IoFailure& failure) {
  const std::string_view what = failure.what;
  return what == "write" || what == "flush" || what == "close";
}

}  // namespace

CopyResult copyFile(const Text& sourcePath, const Text& destinationPath, IoFailure* readFailure) {
  if (platform::upCase(sourcePath) == platform::upCase(destinationPath) ||
      platform::sameExistingFile(sourcePath, destinationPath))
    return CopyResult::sameFile;

  platform::DosFile source;
  if (!source.reset(sourcePath, 1, platform::OpenMode::readOnly)) return CopyResult::sourceNotOpened;

  bool readFailed = false;
  platform::ReplaceResult replaced = platform::replaceFile(
      destinationPath, directoryOf(destinationPath) + kCopyTempName, 1,
      [&](platform::DosFile& copy) {
        std::array<char, kCopyBufferSize> buffer;
        for (;;) {
          std::size_t got = 0, written = 0;
          if (!source.readBlock(buffer.data(), buffer.size(), got)) {
            readFailed = true;
            return false;
          }
          if (got == 0) return true;
          if (!copy.writeBlock(buffer.data(), got, written)) return false;
        }
      },
      platform::ChangedTarget::ask, platform::ReplaceBy::rename);
  // The source was only read: a failing close loses nothing.
  source.close();

  if (readFailed) {
    if (readFailure) *readFailure = source.firstFailure();
    return CopyResult::readFailed;
  }
  // Only making the rename durable can fail once the file has its name (a
  // copy that has its name is taken for one).
  if (replaced.replaced) return CopyResult::copied;
  if (writeStepFailed(replaced.failure)) return CopyResult::shortWrite;
  return CopyResult::destinationNotCreated;
}

}  // namespace kav::board
