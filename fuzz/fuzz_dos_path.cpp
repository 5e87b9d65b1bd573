// DOS paths of any bytes, as board files may hold them: a resolved path
// never leaves the drive it names (or, without a drive, the current drive),
// and a directory joined with a name from a list record gives a file in
// that directory or nothing at all.
//
// Input: one byte choosing the current directory, then the directory text,
// a line feed, and the name.
#include <string>
#include <string_view>

#include "fuzz_board.h"
#include "platform/dos_path.h"

using namespace kav;

namespace {

// A board with a few directories of mixed case, so that matching by case
// is walked; made fresh for each input.
void furnish(fuzz::FuzzBoard& board) {
  board.write("DATA/DIRS.DAT", "");
  board.write("Data/ReadMe.Txt", "");
  board.write("../Files/Utils/A.ZIP", "");
  board.write("../../D/X/Y", "");
  board.write("../../OUTSIDE", "");
}

bool normalized(const std::string& path) {
  return !path.empty() && path[0] == '/' && path.find("//") == std::string::npos &&
         path.find("/./") == std::string::npos && path.find("/../") == std::string::npos &&
         (path.size() < 3 ||
          (path.compare(path.size() - 3, 3, "/..") != 0 && path.compare(path.size() - 2, 2, "/.") != 0));
}

// Where ".." stops for `dosPath`: the named drive's root, else the root of
// the drive holding the current directory.
std::string floorOf(std::string_view dosPath, const std::string& driveOfCurrent) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') return platform::driveRoot(dosPath[0]);
  return driveOfCurrent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = input.find('\n');
  const std::string_view dosPath = input.substr(0, cut);
  const std::string_view name = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  fuzz::FuzzBoard board;
  furnish(board);
  const std::string driveD = board.root + "/D";
  static const bool mapped = ::setenv("KAV_DRIVE_D", driveD.c_str(), 1) == 0;  // once: see fuzz_board.cpp
  fuzz::require(mapped, "KAV_DRIVE_D");
  const struct {
    std::string directory;
    std::string drive;
  } starts[] = {{board.board, board.driveC},
                {board.board + "/DATA", board.driveC},
                {board.driveC, board.driveC},
                {driveD + "/X", driveD}};
  const auto& start = starts[data[0] % 4];
  platform::setCurrentDirectory(start.directory);

  const platform::HostPath host = platform::resolveDosPath(dosPath);
  if (host.error == dos::ok) {
    const std::string floor = floorOf(dosPath, start.drive);
    fuzz::require(!floor.empty() && fuzz::isInside(floor, host.path), "a path left its drive: " + host.path);
    fuzz::require(normalized(host.path), "an unnormalized host path: " + host.path);
  }

  const Text directory = Text(dosPath) + "\\";
  const platform::HostPath directoryHost = platform::resolveDosPath(directory);
  const platform::HostPath joined = platform::resolveDosPath(platform::joinPlainName(directory, name));
  if (!platform::isPlainName(name)) {
    fuzz::require(joined.error != dos::ok, "a name that is no plain name reached a path: " + joined.path);
  } else if (directoryHost.error == dos::ok) {
    fuzz::require(joined.error == dos::ok && fuzz::parentOf(joined.path) == directoryHost.path,
                  "a plain name left its directory: " + joined.path);
  }
  return 0;
}
