#include "files/import_new_files.h"

#include "data/open_list.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "import/import_job.h"
#include "jobs/report_words.h"
#include "platform/clock.h"
#include "platform/screen_console.h"

namespace kav::files {
namespace {

// The message is drawn again at most this often: a terminal takes far
// longer to show it than a small archive takes to read.
constexpr std::int64_t kProgressEveryMs = 100;

Text progressWords(const importjob::ImportProgress& p) {
  using Stage = importjob::ImportProgress::Stage;
  switch (p.stage) {
    case Stage::looking:
      return "Looking for new files...";
    case Stage::reading:
      return jobs::areaProgress("Importing", p.name, p.done, p.total) + "...";
    case Stage::writing:
      return "Writing the file list...";
  }
  return {};
}

Text summaryWords(const importjob::ImportReport& report) {
  Text words = importjob::summaryText(report);
  // Just the first skipped file is named, so the summary stays short however many there are.
  if (!report.failed() && !report.skipped.empty())
    words += " First skipped: " + report.skipped.front().name + ", " + report.skipped.front().words + ".";
  if (!report.failed() && !report.warnings.empty()) words += " " + report.warnings.front();
  return words;
}

}  // namespace

void importNewFiles(data::Board& board, data::OpenList& list) {
  importjob::ImportOptions options;
  options.settings = &frame::runSettings();
  std::int64_t shownAt = -kProgressEveryMs;
  const importjob::ImportReport report =
      importjob::runImport(board, list.area(), options, [&](const importjob::ImportProgress& p) {
        const std::int64_t now = platform::clock().monotonicMs();
        const bool reading = p.stage == importjob::ImportProgress::Stage::reading;
        if (reading && p.done >= p.total) return;
        if (reading && p.done > 0 && now - shownAt < kProgressEveryMs) return;
        shownAt = now;
        frame::showWorking(progressWords(p));
        platform::showNow();
      });
  frame::messageWindow().erase();
  // The file level shows the list as the import left it (one that cannot
  // be opened again shows as empty, as a list changed on disk does).
  if (report.wroteList() && list.isOpen()) list.reopen();
  if (report.failed())
    frame::tellError(report.failure);
  else
    frame::tellDone("Import", summaryWords(report));
}

}  // namespace kav::files
