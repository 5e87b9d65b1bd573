#include "board/list_follow.h"

#include "data/entry_identity.h"

namespace kav::board {

std::uint32_t followChangedList(ListSession& session, const std::vector<data::FileRecord>& before,
                                std::uint32_t& current) {
  const std::vector<data::FileRecord>& now = session.list.entriesAsRead();
  const std::vector<std::uint32_t> map = data::followEntries(before, now);
  const std::uint32_t lost =
      session.tags.follow(map, static_cast<std::int64_t>(now.size()) - static_cast<std::int64_t>(before.size()));
  current = data::followCurrent(map, current, static_cast<std::uint32_t>(now.size()));
  return lost;
}

ListFollowed followListOnDisk(ListSession& session, std::uint32_t& current) {
  ListFollowed followed;
  if (!session.list.changedOnDisk()) return followed;
  // A copy: reading the list again replaces the entries it holds.
  const std::vector<data::FileRecord> before = session.list.entriesAsRead();
  // A list that cannot be read shows as empty; the next command tells why.
  session.list.reopen();
  followed.changed = true;
  followed.tagsLost = followChangedList(session, before, current);
  return followed;
}

}  // namespace kav::board
