/*
 * Loads a whole list into memory and decodes its entries. The bytes come first, block by block
 * through ListBlocks, and the entries are then built from those bytes alone, so both describe the
 * same reading. A failure part way can leave the image partly filled; its contents count only
 * after a true result.
 */
#include "data/list_image.h"

#include <algorithm>

#include "data/list_blocks.h"
#include "platform/file_watch.h"

namespace kav::data {
namespace {

constexpr std::size_t kBlockRecords = 512;

}  // namespace

FileRecord ListImage::record(std::uint64_t index) const {
  return decodeFileRecord(ConstFileBytes(bytes.data() + index * recordSize(), recordSize()));
}

bool readListImage(const Text& dosPath, ListImage& image, IoFailure& failure) {
  if (!readListBytes(dosPath, image, failure)) return false;
  decodeEntries(image);
  return true;
}

bool readListBytes(const Text& dosPath, ListImage& image, IoFailure& failure) {
  image = ListImage{};
  platform::noteFileState(dosPath);
  ListBlocks file;
  auto fail = [&] {
    failure = file.failure();  // the caller tells it
    return false;
  };
  if (!file.open(dosPath)) return fail();
  image.layout = file.layout();
  const std::size_t size = image.recordSize();
  // Room for the whole file at once: a list grown block by block would be
  // copied over and over.
  std::uint64_t records = 0;
  if (!file.countRecords(records)) return fail();
  // The spare block covers the loop's growth by a full block before each read: with 1024 records
  // the third pass grows to 1536 before it meets the end.
  image.bytes.reserve(static_cast<std::size_t>(records + kBlockRecords) * size);
  for (std::uint64_t first = 0;; first += kBlockRecords) {
    const std::size_t at = image.bytes.size();
    image.bytes.resize(at + kBlockRecords * size);
    std::size_t got = 0;
    if (!file.read(first, image.bytes.data() + at, kBlockRecords, got)) return fail();
    image.bytes.resize(at + got * size);
    if (got < kBlockRecords) break;
  }
  file.close();
  return true;
}

void decodeEntries(ListImage& image) {
  image.entries.clear();
  if (image.records() == 0) return;
  const std::uint64_t counted = headerEntryCount(image.record(0));
  // Record 0 is the header, hence the minus one: a count of 10 in a file of 8 records gives 7
  // entries.
  const std::uint64_t reachable = std::min<std::uint64_t>(counted, image.records() - 1);
  image.entries.reserve(reachable);
  for (std::uint64_t i = 1; i <= reachable; ++i) image.entries.push_back(image.record(i));
}

}  // namespace kav::data
