/*
 * Runs the unpacker set up for an archive type on one archive, inside a work directory named after
 * this process. The path is checked first, then the directory prepared, then the program started;
 * a step that fails leaves its reason in the result's problem text. The directory is left in place
 * for the caller to inspect and remove.
 */
#include "launch/archive_unpack.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "launch/archive_types.h"
#include "launch/child_command.h"
#include "launch/child_run.h"
#include "launch/scan_work_directory.h"

namespace kav::launch {

const char* processWorkDirectory() {
  // Built once and kept, so the returned pointer stays valid.
  static const std::string name = [] {
    char text[16];
    // Process 1234 gives "I0001234.981"; the remainder keeps the number to seven digits and the
    // name in DOS 8.3 form.
    std::snprintf(text, sizeof text, "I%07u.981", static_cast<unsigned>(::getpid()) % 10000000u);
    return std::string(text);
  }();
  return name.c_str();
}

UnpackRun unpackArchive(const Text& fullPath, unsigned type, const settings::Settings& settings) {
  UnpackRun run;
  if (!isCommandLineSafe(fullPath)) {
    run.problem = "its path cannot be handed to the unpacker";
    return run;
  }
  const char* workDirectory = processWorkDirectory();
  if (!prepareWorkDirectory(workDirectory)) {
    run.problem = Text("the work directory ") + workDirectory + " cannot be made";
    return run;
  }
  // The scan's template, "%2 %3 " and the directory.
  const SplitCommand command =
      splitCommand(expandTemplate(Text("%2 %3 ") + workDirectory, tailArgument(fullPath), type, settings));
  run.program = command.programPath;
  while (!run.program.empty() && run.program.back() == ' ') run.program.pop_back();
  const LaunchResult unpacker = runDirect(command.programPath, command.commandTail);
  if (unpacker.status != dos::ok)
    run.problem = "the unpacker " + run.program + " cannot be started";
  else
    run.exitCode = unpacker.exitCode;
  return run;
}

}  // namespace kav::launch
