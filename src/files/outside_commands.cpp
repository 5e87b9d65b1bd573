#include "files/outside_commands.h"

#include <vector>

#include "board/size_update.h"
#include "board/tag_table.h"
#include "data/ext_desc.h"
#include "data/file_list.h"
#include "external/archive_commands.h"
#include "external/file_level_commands.h"
#include "frame/messages.h"

namespace kav::files {
namespace {

// The tagged entries, in list order.
std::vector<std::uint32_t> taggedEntries(const board::TagTable& tags) {
  std::vector<std::uint32_t> entries;
  const std::uint32_t count = data::entryCount();
  for (std::uint32_t entry = 1; entry <= count && board::TagTable::hasFlag(entry); ++entry)
    if (tags.isTagged(entry)) entries.push_back(entry);
  return entries;
}

std::vector<Text> namesOf(const std::vector<std::uint32_t>& entries) {
  std::vector<Text> names;
  for (std::uint32_t entry : entries) names.push_back(data::plainFileName(entry));
  return names;
}

// After the comment went: the new size into the record, or the reason it
// stays as it was, so a stale size is never left without a word.
void recordSizeAfterCommentRemoval(data::Board& board, data::AreaNumber area, std::uint32_t entry) {
  const board::SizeUpdate update = takeSizeAfterCommentRemoval(board, area, entry);
  if (update.outcome != board::SizeOutcome::updated) frame::tellError(board::describe(update));
}

}  // namespace

board::SizeUpdate takeSizeAfterCommentRemoval(data::Board& board, data::AreaNumber area, std::uint32_t entry) {
  return board::updateEntrySize(board, area, entry);
}

// The archive and scan operations work on the current area, which is the
// area of the file level's list: `area`.
void uncommentEntry(data::Board& board, data::AreaNumber area, std::uint32_t entry) {
  if (external::uncommentArchive(board, area, data::plainFileName(entry)))
    recordSizeAfterCommentRemoval(board, area, entry);
}
void peekIntoEntry(data::Board& board, data::AreaNumber area, std::uint32_t entry) {
  external::peekIntoArchive(board, area, data::plainFileName(entry));
}
void virusScanEntry(data::Board& board, data::AreaNumber area, std::uint32_t entry) {
  external::virusScanFile(board, area, data::plainFileName(entry));
}
void uncommentTaggedEntries(data::Board& board, const board::TagTable& tags, data::AreaNumber area) {
  const std::vector<std::uint32_t> entries = taggedEntries(tags);
  external::uncommentTagged(board, area, namesOf(entries),
                            [&](std::size_t i) { recordSizeAfterCommentRemoval(board, area, entries[i]); });
}
void virusScanTaggedEntries(data::Board& board, const board::TagTable& tags, data::AreaNumber area) {
  external::virusScanTagged(board, area, namesOf(taggedEntries(tags)));
}

}  // namespace kav::files
