#include "files/outside_commands.h"

#include <vector>

#include "board/size_update.h"
#include "board/tag_table.h"
#include "data/ext_desc.h"
#include "data/open_list.h"
#include "external/archive_commands.h"
#include "external/file_level_commands.h"
#include "frame/messages.h"

namespace kav::files {
namespace {

// The tagged entries, in list order.
std::vector<std::uint32_t> taggedEntries(board::ListSession& session) {
  std::vector<std::uint32_t> entries;
  const std::uint32_t count = session.list.entryCount();
  for (std::uint32_t entry = 1; entry <= count && board::TagTable::hasFlag(entry); ++entry)
    if (session.tags.isTagged(entry)) entries.push_back(entry);
  return entries;
}

std::vector<Text> namesOf(data::OpenList& list, const std::vector<std::uint32_t>& entries) {
  std::vector<Text> names;
  names.reserve(entries.size());
  for (std::uint32_t entry : entries) names.push_back(data::plainFileName(list, entry));
  return names;
}

// After the comment went: the new size into the record, or the reason it
// stays as it was, so a stale size is never left without a word.
void recordSizeAfterCommentRemoval(data::Board& board, data::OpenList& list, std::uint32_t entry) {
  const board::SizeUpdate update = takeSizeAfterCommentRemoval(board, list, entry);
  if (update.outcome != board::SizeOutcome::updated) frame::tellError(board::describe(update));
}

}  // namespace

board::SizeUpdate takeSizeAfterCommentRemoval(data::Board& board, data::OpenList& list, std::uint32_t entry) {
  return board::updateEntrySize(board, list, entry);
}

// The archive and scan operations work on the files of the list's area.
void uncommentEntry(data::Board& board, data::OpenList& list, std::uint32_t entry) {
  if (external::uncommentArchive(board, list.area(), data::plainFileName(list, entry)))
    recordSizeAfterCommentRemoval(board, list, entry);
}
void peekIntoEntry(data::Board& board, data::OpenList& list, std::uint32_t entry) {
  external::peekIntoArchive(board, list.area(), data::plainFileName(list, entry));
}
void virusScanEntry(data::Board& board, data::OpenList& list, std::uint32_t entry) {
  external::virusScanFile(board, list.area(), data::plainFileName(list, entry));
}
void uncommentTaggedEntries(data::Board& board, board::ListSession& session) {
  const std::vector<std::uint32_t> entries = taggedEntries(session);
  external::uncommentTagged(board, session.list.area(), namesOf(session.list, entries),
                            [&](std::size_t i) { recordSizeAfterCommentRemoval(board, session.list, entries[i]); });
}
void virusScanTaggedEntries(data::Board& board, board::ListSession& session) {
  external::virusScanTagged(board, session.list.area(), namesOf(session.list, taggedEntries(session)));
}

}  // namespace kav::files
