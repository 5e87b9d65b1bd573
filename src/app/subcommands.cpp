// The table of kav's subcommands (subcommand.h).  Each command's options
// and job are in src/app/commands/, one file per command.
#include "app/subcommand.h"

#include <array>

#include "app/commands/commands.h"

namespace kav::app {

// The rows stand in the order the help lists them, and the caller gets a view of them, not a copy.
std::span<const Subcommand> subcommands() {
  // Static, so the table is built once, on the first call, and outlives it; a plain local would
  // leave the returned span pointing at dead storage. The array takes its length from the rows, so
  // a new row needs no count changed.
  static const std::array table = {
      Subcommand{"check", "report what is out of order in every area (read-only)", commands::defineCheck},
      Subcommand{"purge", "take the entries whose file is gone out of their lists", commands::definePurge},
      Subcommand{"list", "the all-files listing, JSON, CSV or FILES.BBS; all files or the new ones",
                 commands::defineList},
      Subcommand{"sort", "sort the lists by name or by upload date", commands::defineSort},
      Subcommand{"sizes", "take the recorded sizes from the disk", commands::defineSizes},
      Subcommand{"dupes", "the names listed in several areas and the files of the same content (read-only)",
                 commands::defineDupes},
      Subcommand{"import", "take an area's new files into its list, with their archives' descriptions",
                 commands::defineImport},
  };
  return table;
}

}  // namespace kav::app
