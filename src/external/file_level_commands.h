// The file level's scan and batch archive commands, as its keys run them.
//
//   virusScanFile(board, area, name);     // v: scan, then the verdict, one key
//   uncommentTagged(board, area, names);  // Alt-C: c for each tagged entry
//   virusScanTagged(board, area, names);  // Alt-V: v for each, then one summary
//
// Names are the entries' plain file names, in list order (the file browser
// collects them from the tag table), of files in the directory of area
// `area`.
//
// v shows "Virus Alert!" with the file's name when the scanner ended with
// return code 1, "Safe!" / "No Virus Found." when it ended with 0, and
// "Not Scanned!" with the reason when it could not do its work (it did not
// start, it ended with another code, or the archive could not be unpacked):
// a failed scan is never reported as a clean one.
//
// Alt-C shows one frame per archive, each closed by a key of its own.
// Alt-V scans each file quietly, each in its frame, and then sums up: the
// names that gave an alert ("Virus Alert!"), those that could not be scanned
// ("Not Scanned!") and those that are missing ("Not Physically Present!"),
// as many names to a message as fit its line, one key each; "Safe!" / "No
// Virus Found." closes a batch in which every file present was scanned
// clean.  With nothing tagged, both say "No files tagged!".
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::external {

void virusScanFile(data::Board& board, data::AreaNumber area, const Text& plainName);
// `removed`, when given, is called with the index of each name whose
// archiver ran and ended with 0: the comment is gone, the file's size new.
void uncommentTagged(data::Board& board, data::AreaNumber area, const std::vector<Text>& plainNames,
                     const std::function<void(std::size_t)>& removed = {});
void virusScanTagged(data::Board& board, data::AreaNumber area, const std::vector<Text>& plainNames);

}  // namespace kav::external
