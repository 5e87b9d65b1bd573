// Archives of any bytes, under the names of the kinds libarchive reads: the
// description found in one, and any text taken as a description, comes out
// fit for the board's files -- at most 10,240 bytes, lines separated by
// CR LF only, no control character, a first line of at most 58 characters
// that the text begins with.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "import/archive_description.h"
#include "import/description_text.h"

using namespace kav;

namespace {

void check(const importjob::CleanDescription& d) {
  if (d.text.size() > importjob::kLongestDescription) std::abort();
  if (d.firstLine.size() > importjob::kLongestDescriptionLine) std::abort();
  if ((d.lines == 0) != d.text.empty() && !(d.lines == 1 && d.text.empty())) std::abort();
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < d.text.size(); ++i) {
    const auto c = static_cast<unsigned char>(d.text[i]);
    if (c == '\r') {
      if (i + 1 >= d.text.size() || d.text[i + 1] != '\n') std::abort();
      ++breaks;
      ++i;
    } else if (c < 32 || c == 0x7F) {
      std::abort();
    }
  }
  if (d.lines > 0 && breaks + 1 != d.lines) std::abort();
  if (d.text.compare(0, d.firstLine.size(), d.firstLine) != 0) std::abort();
}

const std::string& scratchDirectory() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kav-fuzz-diz.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(importjob::cleanDescription(bytes));

  static const char* const kNames[] = {"FUZZ.ZIP", "FUZZ.LZH", "FUZZ.RAR", "FUZZ.7Z", "FUZZ.BIN"};
  const std::string name = kNames[size % 5];
  const std::string path = scratchDirectory() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
  std::vector<char> block;
  const importjob::ArchiveDescription found =
      importjob::readArchiveDescription({path, "C:\\FUZZ\\" + name, name, size}, nullptr, block);
  if (found.raw.size() > importjob::kMemberReadLimit) std::abort();
  if (found.source == importjob::DescriptionSource::none && !found.raw.empty()) std::abort();
  check(importjob::cleanDescription(found.raw, found.rawCut));
  return 0;
}
