/*
 * Rereads the open list once its file has changed on disk, and carries tags and highlight over to
 * the new numbering. One map from old to new entry numbers, built by comparing the entries before
 * and after the reading, drives both.
 */
#include "board/list_follow.h"

#include "data/entry_identity.h"
#include "data/file_list.h"

namespace kav::board {

std::uint32_t followChangedList(TagTable& tags, const std::vector<data::FileRecord>& before, std::uint32_t& current) {
  const std::vector<data::FileRecord>& now = data::entriesAsRead();
  const std::vector<std::uint32_t> map = data::followEntries(before, now);
  const std::uint32_t lost =
      tags.follow(map, static_cast<std::int64_t>(now.size()) - static_cast<std::int64_t>(before.size()));
  current = data::followCurrent(map, current, static_cast<std::uint32_t>(now.size()));
  return lost;
}

ListFollowed followListOnDisk(TagTable& tags, std::uint32_t& current) {
  ListFollowed followed;
  if (!data::listChangedOnDisk()) return followed;
  // A copy, not a reference: the reopening below reads the entries anew, and the comparison still
  // needs the old ones.
  const std::vector<data::FileRecord> before = data::entriesAsRead();
  {
    // A list that cannot be read shows as empty; the next command tells why.
    platform::FailureCatch shownEmpty(platform::OlderFailure::takenToo);
    data::reopenFileList(OnError::lenient);
    shownEmpty.take();
  }
  followed.changed = true;
  followed.tagsLost = followChangedList(tags, before, current);
  return followed;
}

}  // namespace kav::board
