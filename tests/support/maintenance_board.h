// A board that looks the way real ones do after years of use, for the tests
// of the maintenance jobs (check, purge, listing).  Names on the disk are in
// lower case, as copied from DOS; the area paths are DOS paths on drive C
// (and one on drive D, which is not mapped).
//
//   area 0 Uploads   UP     C:\FILES\UP\      new.zip, old.zip, stray.txt and a
//                                             subdirectory docs\ on disk; listed
//                                             NEW.ZIP (described), GONE.ZIP
//                                             (described, file gone), OLD.ZIP,
//                                             LOST.ZIP (file gone); UP.EXT also
//                                             holds a description of orphan.zip
//   area 1 Spiele    GAMES  C:\FILES\GAMES\   doom.zip and new.zip on disk; listed
//                   (für DOS)                 DOOM.ZIP (marked, no description),
//                                             NEW.ZIP (same size as in Uploads),
//                                             QUAKE.ZIP (described, not marked,
//                                             file gone); the header counts 4 of
//                                             its 3 records
//   area 2 CD-ROM    CDROM  D:\GAMES\         drive D not mapped; lists X.ZIP
//   area 3 Old       OLD    C:\FILES\OLD\     the directory is not there; lists Y.ZIP
//
// CONFIG.DAT names the data directory DATA; DIRS.DAT is open afterwards.
#pragma once

#include <string>

#include "support/board_lists.h"

namespace kav::testing {

class MaintenanceBoardFixture : public BoardListsFixture {
 protected:
  void SetUp() override;

  // The whole board below drive C, path by path (files only), for "nothing
  // changed" checks.
  std::string boardSnapshot() const;

  // Bytes of the files named above.
  static std::string upListBytes();  // UP.DIR as written
  static std::string upExtBytes();   // UP.EXT as written
};

// The bytes of a CONFIG.DAT naming `dataDir`.
std::string configBytes(std::string_view dataDir);

}  // namespace kav::testing
