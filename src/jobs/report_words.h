// Words the jobs' reports share.
#pragma once

#include <cstddef>
#include <string>

#include "platform/text.h"

namespace kav::jobs {

// "1 entry", "2 entries".
inline Text counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace kav::jobs
