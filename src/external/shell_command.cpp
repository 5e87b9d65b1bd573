/*
 * Runs the command interpreter and reports a failed start only after shellToDos has put the screen
 * back.
 */
#include "external/shell_command.h"

#include "external/launcher.h"
#include "frame/messages.h"
#include "launch/child_command.h"
#include "platform/dos_error.h"

namespace kav::external {

void shellCommand() {
  const launch::LaunchResult result = shellToDos();
  if (result.status != dos::ok) frame::showError(launch::notStartedText(Text(), result.status));
}

}  // namespace kav::external
