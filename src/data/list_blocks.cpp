/*
 * Reads a file list in blocks through one read-only handle, with open, count and read failures
 * passing through failed(), which keeps the first and returns false for the caller to hand on.
 */
#include "data/list_blocks.h"

namespace kav::data {

bool ListBlocks::failed(const IoFailure& met) {
  if (!failed_) failure_ = met;
  failed_ = true;
  return false;
}

bool ListBlocks::open(const Text& path) {
  // Clears what an earlier list left, so the object can be reused.
  failed_ = false;
  failure_ = IoFailure{};
  layout_ = ListLayout{};
  if (!openListFile(file_, path, platform::OpenMode::readOnly, layout_)) return failed(file_.firstFailure());
  return true;
}

bool ListBlocks::countRecords(std::uint64_t& records) {
  return file_.countRecords(records) || failed(file_.lastFailure());
}

bool ListBlocks::read(std::uint64_t first, char* into, std::size_t count, std::size_t& got) {
  got = 0;
  // A failed seek skips the read, leaving `got` at 0.
  if (!file_.seek(first) || !file_.readBlock(into, count, got)) return failed(file_.lastFailure());
  return true;
}

void ListBlocks::close() {
  // Nothing read is lost when a read-only handle fails to close.
  if (file_.isOpen()) file_.close();
}

}  // namespace kav::data
