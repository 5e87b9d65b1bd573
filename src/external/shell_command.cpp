/*
 * Runs the shell and reports a failed start only after shellToDos() has restored the screen, which
 * would otherwise overwrite the message.
 */
#include "external/shell_command.h"

#include "external/child_command.h"
#include "external/launcher.h"
#include "frame/messages.h"
#include "platform/dos_error.h"

namespace kav::external {

void shellCommand() {
  const LaunchResult result = shellToDos();
  if (result.status != dos::ok) frame::showError(notStartedText(Text(), result.status));
}

}  // namespace kav::external
