// kav: the file area manager.  Takes no arguments; started in the board's
// main directory.
#include "app/startup.h"
#include "platform/io_errors.h"

int main() { kav::exitProgram(kav::app::runKav()); }
