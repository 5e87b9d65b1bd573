#include "data/list_in_place.h"

#include "platform/board_lock.h"
#include "platform/file_watch.h"

namespace kav::data {
namespace {

// Readings a write by the board may make kav start again.
constexpr int kAttempts = 4;

}  // namespace

bool ListInPlace::load(IoFailure& failure) {
  loaded_ = false;
  // The handle of the last reading wrote nothing since (a write that failed
  // is told by change() itself): its close has nothing to lose.
  if (file_.isOpen()) file_.close();
  if (!readListImage(path_, image_, failure)) {
    image_ = ListImage{};
    return false;
  }
  layout_ = image_.layout;
  // A list whose record size cannot be told is never written.
  if (!image_.layout.writable) {
    failure = unknownLayoutFailure(path_, image_.layout);
    image_ = ListImage{};
    return false;
  }
  if (!file_.reset(path_, image_.recordSize())) {
    failure = file_.firstFailure();
    image_ = ListImage{};
    return false;
  }
  file_.writeOnlyAsNoted();
  loaded_ = true;
  return true;
}

bool ListInPlace::read(IoFailure& failure) { return loaded_ || load(failure); }

const std::vector<FileRecord>& ListInPlace::entries() {
  IoFailure unread;
  if (!loaded_ && !tried_) load(unread);
  tried_ = true;
  return image_.entries;
}

InPlaceResult ListInPlace::change(const EntryRef& ref, const EntryChange& change) {
  InPlaceResult result;
  // The board's lock over the check and the write: a list read before it
  // was taken is written only while the file is still as read.
  platform::BoardFileHold boardsLock;
  if (const IoStatus held = boardsLock.take(path_); !held) {
    result.status = InPlaceStatus::failed;
    result.failure = held.failure();
    return result;
  }
  for (int attempt = 1;; ++attempt) {
    if (!loaded_ && !load(result.failure)) {
      result.status = InPlaceStatus::failed;
      return result;
    }
    const Location at = locateEntry(image_.entries, ref);
    if (at.found != Found::here) {
      result.status = at.found == Found::gone ? InPlaceStatus::gone : InPlaceStatus::ambiguous;
      return result;
    }
    result.number = at.number;
    FileRecord record = image_.entries[at.number - 1];
    result.record = record;
    if (!change(record)) {
      result.status = InPlaceStatus::refused;
      return result;
    }
    if (record == result.record) {
      result.status = InPlaceStatus::unchanged;
      return result;
    }
    // The handle writes only while the list is still the one just read
    // (DosFile::writeOnlyAsNoted), checked as late as it can be: right
    // before the write.
    if (!writeListRecord(file_, at.number, record)) {
      loaded_ = false;
      // The board wrote the list right then: read it again.
      if (file_.firstFailure().code == dos::sharingViolation && attempt < kAttempts) continue;
      result.status = InPlaceStatus::failed;
      result.failure = file_.firstFailure();
      loaded_ = false;
      return result;
    }
    image_.entries[at.number - 1] = record;
    result.record = record;
    result.status = InPlaceStatus::written;
    return result;
  }
}

Text describe(const InPlaceResult& result, const Text& name) {
  switch (result.status) {
    case InPlaceStatus::written:
    case InPlaceStatus::unchanged:
      return {};
    case InPlaceStatus::gone:
      return name + " is no longer in the list; nothing was changed.";
    case InPlaceStatus::ambiguous:
      return name + " is listed twice and changed on disk; nothing was changed.";
    case InPlaceStatus::refused:
      return name + " was changed on disk; kav kept that version.";
    case InPlaceStatus::failed:
      break;
  }
  if (result.failure.code == dos::badFormat)
    return name + " was not changed: " + readOnlyWords(result.failure.path, result.failure.detail);
  return name + " was not changed: " + failureReason(result.failure) + ".";
}

}  // namespace kav::data
