// CONFIG.DAT of any bytes: readBbsConfig takes the data directory as stored
// (at most 79 characters before a NUL, a backslash added), writes nothing,
// and the data directory never leads off drive C.
#include <algorithm>
#include <string>

#include "data/bbs_config.h"
#include "data/board.h"
#include "fuzz_board.h"
#include "platform/dos_path.h"

using namespace kav;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzBoard board;
  board.write(data::kConfigFileName, bytes);
  board.remember();

  std::optional<data::BbsConfig> found;
  fuzz::ProgramEnd end = board.run([&] { found = data::readBbsConfig(); });
  fuzz::require(!end.ended, "reading CONFIG.DAT ended the program");
  fuzz::require(found.has_value(), "CONFIG.DAT not found");
  fuzz::require(board.unchanged(), "reading CONFIG.DAT changed the board");

  // The field as stored: from offset 204, at most 79 bytes, up to a NUL.
  std::string expected;
  if (size > data::kConfigDataDirOffset) {
    std::size_t end204 = std::min(size, data::kConfigDataDirOffset + data::kConfigDataDirTaken);
    expected = bytes.substr(data::kConfigDataDirOffset, end204 - data::kConfigDataDirOffset);
    expected = expected.substr(0, expected.find('\0'));
  }
  if (!expected.empty() && expected.back() != '\\' && expected.back() != ':') expected += '\\';
  fuzz::require(found->dataDir == expected, "data directory is not the stored text");

  platform::HostPath lists = platform::resolveDosPath(data::Board(*found).areaListPath());
  if (lists.error == dos::ok)
    fuzz::require(fuzz::isInside(board.driveC, lists.path), "the area list lies off drive C: " + lists.path);
  return 0;
}
