// The reports of the check and of the purge in JSON (UTF-8), for programs
// that read what a scheduled job found or did.
#pragma once

#include <string>

#include "jobs/archive_check.h"
#include "jobs/board_check.h"
#include "jobs/missing_purge.h"

namespace kav::jobs {

// With `archives` (kav check --archives), their test under "archives".
std::string checkReportJson(const CheckReport& report, const ArchiveCheckReport* archives = nullptr);
std::string purgeReportJson(const PurgeReport& report, bool dryRun);

}  // namespace kav::jobs
