// The import report in JSON, for scheduled jobs and scripts: UTF-8 texts,
// every field of each new entry.
//
//   {"area": 0, "title": "Uploads #0", "status": "done", "dryRun": false,
//    "imported": [{"file": "demo.zip", "name": "DEMO    .ZIP", "size": 1234,
//                  "date": "12/26/26", "dateSeconds": ..., "description": "...",
//                  "extended": "...", "source": "FILE_ID.DIZ", "mask": 32768,
//                  "uploader": "...", "notes": [...]}, ...],
//    "skipped": [{"file": "long-name.zip", "reason": "noShortName", "why": "..."}],
//    "failure": ""}
#pragma once

#include <string>

#include "import/import_job.h"

namespace kav::importjob {

// `indent` < 0: one line.
std::string importReportJson(const ImportReport& report, int indent = 2);

const char* statusName(ImportStatus status);
const char* reasonName(SkipReason reason);

}  // namespace kav::importjob
