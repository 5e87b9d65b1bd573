/*
 * Reads a list through a handle of its own and keeps a failure as a stored value. Opening,
 * counting and reading each set up a FailureCatch first and pass it to failed() when something
 * goes wrong; open() must come first, as it clears the old failure and finds the record size.
 */
#include "data/list_blocks.h"

namespace kav::data {

// Prefers the handle's own first failure to the caught one. The result is false so that callers
// can return it directly.
bool ListBlocks::failed(platform::FailureCatch& caught) {
  const IoFailure met = file_.hasFailed() ? file_.firstFailure() : caught.failure();
  caught.take();
  if (!failed_) failure_ = met;
  failed_ = true;
  return false;
}

bool ListBlocks::open(const Text& path) {
  platform::FailureCatch caught(platform::OlderFailure::setAside);
  failed_ = false;
  failure_ = IoFailure{};
  layout_ = ListLayout{};
  if (!openListFile(file_, path, OnError::lenient, platform::OpenMode::readOnly, layout_)) return failed(caught);
  return true;
}

bool ListBlocks::countRecords(std::uint64_t& records) {
  platform::FailureCatch caught(platform::OlderFailure::setAside);
  records = file_.recordCount(OnError::lenient);
  return !caught.caught() || failed(caught);
}

bool ListBlocks::read(std::uint64_t first, char* into, std::size_t count, std::size_t& got) {
  platform::FailureCatch caught(platform::OlderFailure::setAside);
  got = 0;
  if (!file_.seek(first, OnError::lenient) || !file_.readBlock(into, count, got, OnError::lenient))
    return failed(caught);
  return true;
}

void ListBlocks::close() {
  // Nothing read is lost when a read-only handle fails to close.
  platform::FailureCatch caught(platform::OlderFailure::setAside);
  if (file_.isOpen()) file_.close(OnError::lenient);
  caught.take();
}

}  // namespace kav::data
