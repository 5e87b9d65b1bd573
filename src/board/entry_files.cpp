#include "board/entry_files.h"

#include <string>

#include "data/list_layout.h"
#include "data/text_cut.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

namespace kav::board {

Text diskFileName(const data::FileRecord& entry) { return data::stripChar('A', ' ', data::fieldText(entry.fileName)); }

Text entryFilePath(data::Board& board, data::AreaNumber area, const data::FileRecord& entry) {
  return platform::joinPlainName(board.areaDirectory(area), diskFileName(entry));
}

bool creditProgramThere() { return platform::fileExists(kCreditProgram); }

bool creditApplies(const data::FileRecord& entry) { return entry.ownerSystem == 0; }

Text creditCommandTail(const data::FileRecord& entry) {
  // A negative size is no size: negated it would give credit instead of
  // taking it back.
  const std::int32_t kilobytes = entry.size > 0 ? entry.size / 1024 : 0;
  // Integer division drops the remainder, so 123456 bytes give 120 and "-120"; zero is a separate
  // case because 1023 bytes would otherwise come out as "-0".
  return std::to_string(entry.ownerUser) + " -1 " + (kilobytes == 0 ? "0" : "-" + std::to_string(kilobytes));
}

}  // namespace kav::board
