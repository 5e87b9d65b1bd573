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

CopyResult copyFile(const Text& sourcePath, const Text& destinationPath) {
  if (platform::upCase(sourcePath) == platform::upCase(destinationPath) ||
      platform::sameExistingFile(sourcePath, destinationPath))
    return CopyResult::sameFile;

  // A failed copy is told to the operator, not left pending to end the
  // program at the next strict operation; an older pending error stays.
  platform::FailureCatch told(platform::OlderFailure::setAside);
  auto settle = [&](CopyResult result) {
    told.take();
    return result;
  };

  platform::DosFile source;
  if (!source.reset(sourcePath, 1, OnError::lenient, platform::OpenMode::readOnly))
    return settle(CopyResult::sourceNotOpened);

  bool readFailed = false;
  platform::ReplaceResult replaced = platform::replaceFile(
      destinationPath, directoryOf(destinationPath) + kCopyTempName, 1,
      [&](platform::DosFile& copy) {
        std::array<char, kCopyBufferSize> buffer;
        for (;;) {
          std::size_t got = 0, written = 0;
          if (!source.readBlock(buffer.data(), buffer.size(), got, OnError::lenient)) {
            readFailed = true;
            return false;
          }
          if (got == 0) return true;
          if (!copy.writeBlock(buffer.data(), got, written, OnError::lenient)) return false;
        }
      },
      platform::ChangedTarget::ask, platform::ReplaceBy::rename);
  platform::leaveFailurePending(replaced);
  source.close(OnError::lenient);

  if (readFailed) {
    const IoFailure& failure = source.firstFailure();
    told.take();
    ioFailed(OnError::strict, failure);
  }
  // Only making the rename durable can fail once the file has its name.
  if (replaced.replaced) return settle(CopyResult::copied);
  if (writeStepFailed(replaced.failure)) return settle(CopyResult::shortWrite);
  return settle(CopyResult::destinationNotCreated);
}

}  // namespace kav::board
