// Words the jobs' reports share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace kav::jobs {

// "1 entry", "2 entries".
inline Text counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The progress words of a job going area by area, `done` areas done so
// far: "Checking Uploads #1 (2 of 64)".
inline Text areaProgress(std::string_view doing, const Text& title, unsigned done, unsigned total) {
  return Text(doing) + " " + title + " (" + std::to_string(done + 1) + " of " + std::to_string(total) + ")";
}

// A column of a listing: `text` followed or preceded by blanks up to
// `width`; a longer text as it is.
inline Text padded(Text text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}
inline Text rightAligned(const Text& text, std::size_t width) {
  return text.size() < width ? Text(width - text.size(), ' ') + text : text;
}

}  // namespace kav::jobs
