// The reports of the check and of the purge in JSON (UTF-8), for programs
// that read what a scheduled job found or did.
#pragma once

#include <string>

#include "jobs/board_check.h"
#include "jobs/missing_purge.h"

namespace kav::jobs {

std::string checkReportJson(const CheckReport& report);
std::string purgeReportJson(const PurgeReport& report, bool dryRun);

}  // namespace kav::jobs
