// kav: the file area manager.  Started without arguments in the board's
// main directory, on a terminal; -h/--help and -V/--version answer and end; a
// subcommand runs one job without the screens (app/cli.h).
#include "app/cli.h"
#include "app/command_support.h"
#include "app/startup.h"
#include "platform/io_errors.h"
#include "platform/standard_descriptors.h"
#include "platform/terminal_screen.h"

namespace {

// The version of the title bar.
constexpr kav::platform::ProgramIdentity kKav = {
    "kav", "1.03",
    "A full-screen manager for the file areas of a WWIV bulletin board: the area\n"
    "list DIRS.DAT, each area's file list (.DIR) and long descriptions (.EXT).\n"
    "\n"
    "Start it without arguments in the board's main directory, the one that\n"
    "holds CONFIG.DAT.  Each DOS drive the board's paths name is mapped to a\n"
    "host directory by KAV_DRIVE_<letter>, e.g. KAV_DRIVE_C=/srv/bbs.\n"
    "F1 shows the command keys.  See kav(1); kavcfg sets the archiver and\n"
    "scanner paths in KAV.CFG."};

}  // namespace

int main(int argc, char** argv) {
  // First of all: no board file may be opened as standard output.
  if (!kav::platform::holdStandardDescriptors()) return kav::app::kStatusNotDone;
  if (auto status = kav::app::runCommandLine(argc, argv, kKav)) return *status;
  kav::platform::exitProgram(kav::app::runKav([] {
    kav::platform::TerminalOpening terminal = kav::platform::openTerminal();
    return kav::app::ScreenOpening{std::move(terminal.device), terminal.error};
  }));
}
