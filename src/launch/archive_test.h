// An archive tested: every member's data read to its end (so that its
// checksum is checked, not only its header), and what a sysop must know
// before offering it for download: damaged, encrypted, empty, or holding
// members whose names lead out of the folder it is unpacked into.
//
//   std::vector<char> block;  // one for every archive of the run
//   ArchiveTest t = testArchive({hostPath, "C:\\FILES\\UP\\DEMO.ZIP", "DEMO.ZIP", size}, &settings, block);
//   if (t.readFailure) ...the disk failed, nothing is known...
//   else if (t.bad()) for (const Text& line : archiveFindingWords(t)) ...
//
// libarchive reads every kind it knows, member by member through the file
// layer (launch/archive_reading.h): the time is linear in the archive's
// size and no archive is held in memory.  Where libarchive cannot read the
// archive's kind (ARJ), or a member's compression method (a ZIP of
// PKZIP 1's "implode", an LHarc -lh1-), the unpacker KAV.CFG names for the
// type unpacks it into a work directory of this process
// (launch/archive_unpack.h): an unpacker that fails means damaged, one that
// leaves nothing means empty.  Member names are checked where libarchive
// reads the headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "launch/archive_reading.h"
#include "platform/io_errors.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace kav::launch {

struct ArchiveTest {
  std::uint32_t members = 0;  // members whose header was read (files, folders, links)
  // Why the archive is damaged: a read that failed part-way, a checksum
  // that does not match, a file that is no archive of its kind, the
  // unpacker's failure; empty when it is not.
  Text damage;
  bool encrypted = false;  // a member (or the archive's directory) needs a password
  bool empty = false;      // it holds no file
  // Members whose names (or link targets) lead out of the folder the
  // archive is unpacked into: "../", an absolute name, a drive letter, in
  // either slash; as stored.
  std::vector<Text> escaping;
  // Why the archive could not be tested (a method libarchive does not read
  // and no unpacker that could); not a finding about the archive.
  Text untested;
  bool unpacked = false;  // tested through the type's unpacker
  // The file could not be read (an I/O failure of the disk, not a damaged
  // archive): nothing above can be trusted.
  std::optional<IoFailure> readFailure;

  bool damaged() const { return !damage.empty(); }
  bool bad() const { return damaged() || encrypted || empty || !escaping.empty(); }
};

// The file is one kav tests: its extension is a kind libarchive reads or
// one of KAV.CFG's archive types (`settings` null: libarchive's kinds only).
bool isTestedArchive(const Text& plainName, const settings::Settings* settings);

// Where the data of a member goes besides being checked, for a caller that
// wants a member while the archive is tested (the import's FILE_ID.DIZ):
// at most `limit` bytes into `into`, `cut` set when there was more.
struct MemberCopy {
  Text* into = nullptr;
  std::size_t limit = 0;
  bool* cut = nullptr;
};
// Called with the name of each file among the members libarchive reads,
// before its data is read.
using MemberCopyFn = std::function<MemberCopy(std::string_view name)>;

// `settings` null: no unpacker is tried.  `block` is the read buffer the
// caller keeps for every archive of its run.
ArchiveTest testArchive(const ArchiveFile& file, const settings::Settings* settings, std::vector<char>& block,
                        const MemberCopyFn& copyMember = {});

// The name leads out of the folder it is unpacked into: absolute ("/x",
// "\x"), a drive ("C:x"), or more ".." than folders ("a/../../x").
bool escapesFolder(std::string_view memberName);

// What the test found, one phrase each ("damaged: ZIP bad CRC in member
// A.TXT", "encrypted", "empty", "a member leads out of its folder:
// ../evil"); nothing when the archive is in order.
std::vector<Text> archiveFindingWords(const ArchiveTest& test);
// Those phrases in one line, "; " between them.
Text joinedFindingWords(const std::vector<Text>& words);

}  // namespace kav::launch
