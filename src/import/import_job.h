// Taking an area's new files into its list: the job behind the file
// level's i and `kav import`.
//
// Every file in the area's directory that its list does not name (or the
// files named), in name order, becomes an entry: its blank-padded 8.3 name,
// its size from the disk, the moment of the import as its upload date (or
// the file's own time; board/upload_date.h), the uploader and owner a new
// entry gets (or the uploader given), and the description
// its archive carries (FILE_ID.DIZ or DESC.SDI: the first line as the
// entry's description; the whole text, when it has more lines, as its
// extended description with bit 15 of the mask set), or the one a
// description list gives it (FILES.BBS, DESCRIPT.ION: import/description_list.h):
// the list given, else the area's own in its directory, which is then no
// file to list itself.  A file both describe gets its archive's unless the
// list is preferred.  Files are skipped,
// with the reason in the report, when their name has no 8.3 form (unless
// ImportOptions::shortNames gives them one, import/short_names.h, and
// renames them before the list takes them: import/renamed_files.h), when
// another area lists the name (unless duplicates are
// allowed), when the area holds its most files already, or when the file
// cannot be taken.  Each archive is tested (launch/archive_test.h): one
// found damaged, encrypted, empty or leading out of its folder is imported
// and told in the warnings, or skipped when the options refuse such.
//
// The whole import is one rewrite of the .EXT file (first) and one of the
// list, both crash-safe (platform/file_replace.h) and both checked against
// the board's own changes (platform/file_watch.h): when the .EXT file
// cannot be written nothing is written; when the list cannot, the new
// descriptions are taken out of the .EXT file again
// (import/added_descriptions.h), and the report says which files changed.
// A list the board's software changed meanwhile is read again and the
// import made anew on it, a few times; the names it lists by then are
// skipped.  Nothing here draws or asks: progress comes through the
// callback, the outcome in the report.
//
//   ImportOptions o;  o.settings = &runSettings();
//   ImportReport r = runImport(area, o, [](const ImportProgress& p) { ... });
//   show(summaryText(r));
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "data/file_record.h"
#include "import/archive_description.h"
#include "import/description_list.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace kav::importjob {

struct ImportOptions {
  std::vector<Text> names;       // files of the directory to take; empty: every new one
  bool dryRun = false;           // find and report everything, write nothing
  bool useFileDate = false;      // the file's own modification date instead of today
  std::optional<Text> uploader;  // FileRecord.upBy instead of the new entry's
  bool allowDuplicates = false;  // take names other areas list too
  // Leave out the archives found damaged, encrypted, empty or leading out
  // of their folder (launch/archive_test.h); without it they are imported
  // and each is told in the report's warnings.
  bool refuseBadArchives = false;
  // A description list to take descriptions from instead of the area's own
  // FILES.BBS or DESCRIPT.ION; `name` is what the report calls it.
  struct ListFile {
    Text name;
    std::string bytes;
  };
  std::optional<ListFile> descriptionList;
  std::optional<ListDialect> listDialect;  // the list's dialect; none: told from the list
  bool preferList = false;                 // a list's description over the archive's own
  // The archive types of KAV.CFG, for the unpackers of archives libarchive
  // cannot read; null: no unpacker is run.
  const settings::Settings* settings = nullptr;
  // Give a file whose name has no 8.3 form a short one (import/short_names.h),
  // rename it so on the disk and keep its long name as the first line of its
  // extended description; without it such files are skipped.
  bool shortNames = false;
};

enum class SkipReason {
  noShortName,      // the name has no 8.3 form
  alreadyListed,    // a named file the area's list holds already
  listedElsewhere,  // another area lists the name
  sameNameTwice,    // the directory holds the name twice, in other letter cases
  notThere,         // a named file that is not in the directory
  notAFile,         // a directory, or something that cannot be measured
  tooLarge,         // longer than the size field holds
  areaFull,         // no room left under the area's maxFiles
  badArchive,       // its archive's test found something (ImportOptions::refuseBadArchives)
};

struct SkippedFile {
  Text name;  // as on the disk, or as given
  SkipReason reason = SkipReason::noShortName;
  Text words;  // the reason for the operator
};

struct ImportedFile {
  Text diskName;            // as it was found on the disk
  Text renamedTo;           // the short name it gets on the disk (ImportOptions::shortNames); empty: none
  data::FileRecord record;  // the entry as written
  DescriptionSource source = DescriptionSource::none;
  Text extended;            // the extended description stored; empty: none
  std::vector<Text> notes;  // what was done to the description ("converted from UTF-8", ...) or the date
  // What the test of its archive found ("damaged: ...", launch/archive_test.h); empty: nothing.
  std::vector<Text> archiveProblems;
};

enum class ImportStatus {
  done,            // the entries are in the list
  dryRun,          // nothing written: what would be done is in the report
  nothingNew,      // no file to take: nothing written
  noSuchArea,      // the area number is not one of the board's
  noDirectory,     // the area's directory cannot be read (drive, path)
  listUnreadable,  // the area's list cannot be read: nothing written
  fileUnreadable,  // a file of the directory cannot be looked at or read: nothing written
  extNotWritten,   // the .EXT file could not be rewritten: nothing written
  listNotWritten,  // the list could not be rewritten: the old list stays (descriptionsLeft)
  notRenamed,      // a file could not get its short name: nothing written
};

// The description list the import read.
struct DescriptionListUse {
  Text file;  // FILES.BBS as in the directory, or the list given
  ListDialect dialect = ListDialect::quickbbs;
  bool guessed = true;
  // Files the list describes that the import did not take ("GAME.ZIP"),
  // in list order: their lines are not used.
  std::vector<Text> notOffered;
};

struct ImportReport {
  ImportStatus status = ImportStatus::nothingNew;
  data::AreaNumber area = data::AreaNumber::fromIndex(0);
  Text areaTitle;  // "Uploads #0"
  Text directory;  // the area's directory, DOS path
  std::uint32_t entriesBefore = 0;
  std::uint32_t mostEntries = 0;       // the area's limit (maxFiles, at most 10000)
  std::vector<ImportedFile> imported;  // in list order (name order)
  std::vector<SkippedFile> skipped;
  std::optional<DescriptionListUse> descriptionList;  // none: no list was read
  // What the operator should know though the import went on: other areas'
  // lists that could not be read, whose names are not known as duplicates.
  std::vector<Text> warnings;
  Text failure;  // why it failed, in words, for the failed statuses
  // listNotWritten only: the new descriptions could not be taken out of the
  // .EXT file again; they stay there, named by no entry.
  bool descriptionsLeft = false;

  bool failed() const {
    return status == ImportStatus::noSuchArea || status == ImportStatus::noDirectory ||
           status == ImportStatus::listUnreadable || status == ImportStatus::fileUnreadable ||
           status == ImportStatus::extNotWritten || status == ImportStatus::listNotWritten ||
           status == ImportStatus::notRenamed;
  }
  // The import went as far as writing the area's list (whether the list
  // took the new entries or not): a view of the list read before is out of
  // date.
  bool wroteList() const { return status == ImportStatus::done || status == ImportStatus::listNotWritten; }
};

struct ImportProgress {
  enum class Stage { looking, reading, writing } stage = Stage::looking;
  std::uint32_t done = 0;   // files read so far (reading)
  std::uint32_t total = 0;  // files to read (reading)
  Text name;                // the file being read, or the board file about to be written (writing)
};
using ImportProgressFn = std::function<void(const ImportProgress&)>;

// Imports into area `which` of the board, whose area list is open.  The
// import reads and writes the area's list through handles of its own: a
// caller that holds the list open reads it again afterwards when the
// import wrote it (ImportReport::wroteList).
ImportReport runImport(data::Board& board, data::AreaNumber which, const ImportOptions& options,
                       const ImportProgressFn& progress = {});

// One line for the operator: "3 files imported, 2 skipped." and the like.
Text summaryText(const ImportReport& report);

}  // namespace kav::importjob
