#include "files/outside_commands.h"

#include <vector>

#include "data/ext_desc.h"
#include "data/file_list.h"
#include "external/archive_commands.h"
#include "external/file_level_commands.h"
#include "files/tag_table.h"

namespace kav::files {
namespace {

// The plain file names of the tagged entries, in list order.
std::vector<Text> taggedNames() {
  std::vector<Text> names;
  const std::uint32_t count = data::entryCount();
  for (std::uint32_t entry = 1; entry <= count && TagTable::hasFlag(entry); ++entry)
    if (tagTable.isTagged(entry)) names.push_back(data::plainFileName(entry));
  return names;
}

}  // namespace

// The archive and scan operations work on the current area, which is the
// area of the file level's list: `areaIndex` is its record index.
void uncommentEntry(unsigned, std::uint32_t entry) { uncommentArchive(data::plainFileName(entry)); }
void peekIntoEntry(unsigned, std::uint32_t entry) { peekIntoArchive(data::plainFileName(entry)); }
void virusScanEntry(unsigned, std::uint32_t entry) { virusScanFile(data::plainFileName(entry)); }
void uncommentTaggedEntries(unsigned) { uncommentTagged(taggedNames()); }
void virusScanTaggedEntries(unsigned) { virusScanTagged(taggedNames()); }

}  // namespace kav::files
