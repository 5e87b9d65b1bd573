// What the installation tests share: a folder of their own, the host's
// tools found on PATH, and the build being installed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/program_run.h"
#include "support/temporary_folder.h"

namespace kav::testing {

// The full path of a program on PATH; empty when there is none.
std::string findOnPath(std::string_view name);

// Runs `program` with `arguments` in `directory`, in the C.UTF-8 locale.
ProgramRun runWith(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
                   std::vector<std::pair<std::string, std::string>> environment = {}, int quietSeconds = 30);

// The names of the entries of a folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);

std::string fileBytes(const std::string& path);

}  // namespace kav::testing
