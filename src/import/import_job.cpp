#include "import/import_job.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "board/allow_index.h"
#include "board/entry_edit.h"
#include "board/list_append.h"
#include "board/upload_date.h"
#include "data/area_list.h"
#include "data/area_number.h"
#include "data/ext_desc.h"
#include "data/open_list.h"
#include "import/added_descriptions.h"
#include "import/description_text.h"
#include "import/listed_names.h"
#include "import/renamed_files.h"
#include "import/short_name.h"
#include "import/short_names.h"
#include "jobs/report_words.h"
#include "launch/archive_test.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_watch.h"
#include "platform/io_errors.h"

namespace kav::importjob {
namespace {

using data::FileRecord;

// A file of the directory that will become an entry.
struct Candidate {
  Text diskName;
  Text key;  // upper-cased: the name's key in the lists
  Text stored;
  platform::FileInfo info;
  std::string hostPath;
  Text renamedTo;  // the short name it gets on the disk; empty: it keeps its own
};

// A maxFiles of 0 means the area sets no limit of its own. With kMaxEntries at 10000, a maxFiles
// of 0 gives 10000, 500 gives 500 and 20000 gives 10000.
std::uint32_t mostEntriesOf(const data::AreaRecord& area) {
  const std::uint32_t limit = data::kMaxEntries;
  return area.maxFiles == 0 ? limit : std::min<std::uint32_t>(area.maxFiles, limit);
}

// A file that is gone (or a link to nothing) is missing; any other failure
// to look at it is a failure of the import.
DosError infoOf(const std::string& hostPath, platform::FileInfo& info) {
  const DosError error = platform::fileSystem().info(hostPath, info);
  if (error == dos::fileNotFound || error == dos::pathNotFound)
    info.kind = platform::FileKind::missing;
  else if (error != dos::ok)
    return error;
  return dos::ok;
}

SkippedFile noRoomFor(const Text& name, std::uint32_t mostEntries) {
  return {name, SkipReason::areaFull, "the area is full (" + std::to_string(mostEntries) + " files at most)"};
}

// Why the descriptions' last rewrite failed, in words.
Text descriptionWords(const AddedDescriptions& added) {
  return added.failure().code != dos::ok ? platform::failureWords(added.failure())
                                         : Text("the file could not be written");
}

void addNote(ImportedFile& file, const CleanDescription& d, const ArchiveDescription& a, const DescriptionForm& form) {
  if (a.unpacked) file.notes.push_back("read through the unpacker");
  if (d.fromUtf8)
    file.notes.push_back(d.unmappable ? "converted from UTF-8, some characters as '?'" : "converted from UTF-8");
  if (d.controlsRemoved) file.notes.push_back("control characters removed");
  if (d.cut) file.notes.push_back("cut to " + std::to_string(form.longest) + " bytes");
  if (!a.problem.empty()) file.notes.push_back("no description: " + a.problem);
}

// A new entry is dated as the board dates an upload: the moment of the
// import, or the file's own time when asked for and the list's two-digit
// years can hold it (`notes` tells when they cannot).
board::UploadDate entryDate(const Candidate& c, const ImportOptions& options, std::int64_t now,
                            std::vector<Text>& notes) {
  if (options.useFileDate) {
    board::UploadDate own = board::uploadDateAt(c.info.modifiedNanoseconds / 1000000000);
    if (own.fits) return own;
    notes.push_back("dated today: its own date lies in " + std::to_string(own.year) +
                    ", outside the years 1970 to 2069 a list's dates can hold");
  }
  return board::uploadDateAt(now);
}

// The entry of a new file in a list of `recordSize` records on `kind`'s
// board: WWIV 5.x cuts the uploader to its length and keeps the file's own
// date as the actual date of a 144-byte record, as it does for an upload.
FileRecord entryFor(const Candidate& c, const ImportOptions& options, const board::UploadDate& date,
                    const data::BoardKind& kind, std::size_t recordSize) {
  FileRecord e = board::newFileEntry();
  data::setFieldText(e.fileName, c.stored);
  data::setFieldText(e.description, "");
  if (options.uploader) data::setFieldText(e.upBy, options.uploader->substr(0, kind.uploaderRoom(recordSize)));
  data::setFieldText(e.date, date.text);
  e.dateSeconds = date.seconds;
  e.size = static_cast<std::int32_t>(c.info.size);
  if (kind.writesAsCurrent() && recordSize == data::kShortFileRecordSize)
    data::setActualDate(e, board::uploadDateAt(c.info.modifiedNanoseconds / 1000000000).text);
  return e;
}

// The description list of the import: the one given, else the area's own
// among the directory's files (FILES.BBS first).  False, with the words,
// when the area's own cannot be read.
bool readDescriptionList(const ImportOptions& options, const Text& directory, const std::vector<Text>& onDisk,
                         std::optional<DescriptionList>& list, ImportReport& report, Text& refusal) {
  std::optional<ImportOptions::ListFile> file = options.descriptionList;
  for (std::size_t i = 0; !file && i < std::size(kAreaListNames); ++i)
    for (const Text& name : onDisk)
      if (platform::upCase(name) == kAreaListNames[i]) {
        file = ImportOptions::ListFile{name, {}};
        const Text path = platform::joinPlainName(directory, name);
        if (const IoStatus read = platform::readWholeFile(path, file->bytes); !read) {
          refusal = "The description list " + path + " cannot be read: " + failureWords(read.failure()) +
                    "; nothing was imported.";
          return false;
        }
        break;
      }
  if (!file) return true;
  list = parseDescriptionList(file->bytes, options.listDialect, file->name);
  report.descriptionList = DescriptionListUse{file->name, list->dialect, list->guessed, {}};
  return true;
}

// Readings of the list that a change by the board's software may make the
// import write its entries again.
constexpr int kAttempts = 4;

// The board's software changed the area's list after the import read it:
// it is read again, and the files it lists now, or that no longer fit under
// the area's limit, leave the import as skipped.  False, with the words,
// when it can no longer be read or written.
bool takeTheListAgain(data::Board& board, ImportReport& report, data::AreaNumber which, Text& refusal) {
  const Text listPath = board.fileListPath(which);
  platform::noteFileState(listPath);
  const ListedNames now = readListedNames(board, which, false);
  if (!now.unreadable.empty()) {
    refusal = "The list " + listPath + " cannot be read; nothing was imported.";
    return false;
  }
  if (!now.ownLayout.writable) {
    refusal = data::readOnlyWords(listPath, now.ownLayout.why) + " Nothing was imported.";
    return false;
  }
  report.entriesBefore = now.ownEntries;
  const std::uint32_t room = report.mostEntries > now.ownEntries ? report.mostEntries - now.ownEntries : 0;
  std::vector<ImportedFile> still;
  for (ImportedFile& f : report.imported) {
    if (now.own.count(data::nameKey(f.record.fileName)))
      report.skipped.push_back({f.diskName, SkipReason::alreadyListed, "the area's list took it meanwhile"});
    else if (still.size() >= room)
      report.skipped.push_back(noRoomFor(f.diskName, report.mostEntries));
    else
      still.push_back(std::move(f));
  }
  report.imported = std::move(still);
  return true;
}

// Every name a short name must not be, by key: the directory's, the
// lists', the board's index's.  An index that cannot be read is told.
std::unordered_set<Text> namesTaken(data::Board& board, const std::map<Text, Text>& onDisk, const ListedNames& listed,
                                    std::vector<Text>& warnings) {
  std::unordered_set<Text> taken = listed.own;
  for (const auto& entry : onDisk) taken.insert(entry.first);
  for (const auto& entry : listed.elsewhere) taken.insert(entry.first);
  std::vector<Text> indexed;
  if (const IoStatus read = board::readAllowNames(board, indexed); !read)
    warnings.push_back(Text(board::kAllowIndexName) +
                       " cannot be read: a short name may be one it holds: " + failureWords(read.failure()));
  for (const Text& name : indexed) taken.insert(platform::upCase(name));
  return taken;
}

// A renamed file keeps its long name as the first line of its extended
// description (and as its description when its archive gave none).
void keepLongName(ImportedFile& file, const DescriptionForm& form, const data::BoardKind& kind) {
  const Text& longName = file.diskName;
  if (data::fieldText(file.record.description).empty())
    data::setFieldText(file.record.description, longName.substr(0, kLongestDescriptionLine));
  Text text = longName + Text(form.lineBreak);
  Text rest = file.extended;
  // What does not fit after the long name goes, whole lines from the end.
  const std::size_t room = form.longest > text.size() ? form.longest - text.size() : 0;
  if (rest.size() > room) {
    rest.resize(room);
    const std::size_t lastBreak = rest.rfind(form.lineBreak);
    rest.resize(lastBreak == Text::npos ? 0 : lastBreak + (form.lastLineEnded ? form.lineBreak.size() : 0));
  }
  if (rest.empty() && !form.lastLineEnded) text.resize(longName.size());
  file.extended = text + rest;
  file.record.mask |= kind.descriptionFlag;
}

// A failed import's files that keep their short names, in words.
Text renamedWords(const RenamedFiles& renames) {
  return " A renamed file could not get its name back (" + failureWords(renames.failure()) +
         "): it keeps its short name.";
}

}  // namespace

ImportReport runImport(data::Board& board, data::AreaNumber which, const ImportOptions& options,
                       const ImportProgressFn& progress) {
  ImportReport report;
  report.area = which;
  auto tell = [&](const ImportProgress& p) {
    if (progress) progress(p);
  };
  auto fail = [&](ImportStatus status, Text words) {
    report.status = status;
    report.failure = std::move(words);
    return report;
  };
  data::AreaRecord area;
  if (which.index() >= board.areaCount() || !board.readArea(which.index(), area))
    return fail(ImportStatus::noSuchArea, "There is no area #" + std::to_string(which.index()) + ".");
  report.areaTitle = board.areaTitle(which);
  report.directory = board.areaDirectory(which);
  report.mostEntries = mostEntriesOf(area);
  tell({ImportProgress::Stage::looking, 0, 0, {}});

  std::vector<Text> onDisk, unspelled;
  const IoStatus listedDirectory =
      report.directory.empty() ? IoStatus(IoFailure{}) : platform::listDirectory(report.directory, onDisk, &unspelled);
  if (!listedDirectory) {
    const Text words =
        report.directory.empty() ? Text("no directory is set") : platform::failureWords(listedDirectory.failure());
    return fail(ImportStatus::noDirectory, "The directory " + report.directory + " cannot be read: " + words + ".");
  }
  std::optional<DescriptionList> descriptions;
  if (Text refusal; !readDescriptionList(options, report.directory, onDisk, descriptions, report, refusal))
    return fail(ImportStatus::fileUnreadable, refusal);

  // The list as it is now; a change by the board from here to the rewrite
  // is noticed there.
  const Text listPath = board.fileListPath(which);
  if (!platform::isFileStateNoted(listPath)) platform::noteFileState(listPath);
  // A short name must not be one another area lists either.
  const ListedNames listed = readListedNames(board, which, !options.allowDuplicates || options.shortNames);
  if (!listed.unreadable.empty() && listed.unreadable.front() == listPath)
    return fail(ImportStatus::listUnreadable, "The list " + listPath + " cannot be read; nothing was imported.");
  // A list whose record size cannot be told is never written: say so before
  // any archive is read.
  if (!listed.ownLayout.writable)
    return fail(ImportStatus::listUnreadable,
                data::readOnlyWords(listPath, listed.ownLayout.why) + " Nothing was imported.");
  for (const Text& unread : listed.unreadable)
    if (unread != listPath)
      report.warnings.push_back("The list " + unread + " cannot be read: a name it holds is not known as a duplicate.");
  report.entriesBefore = listed.ownEntries;

  // What to look at, by key, in name order.
  std::map<Text, Text> byKey;  // key -> disk name (the first one in listing order)
  std::vector<SkippedFile> skipped;
  // A name the board's code page cannot spell has no 8.3 form either; it is
  // told when every new file is taken (a named file is told as not there).
  if (options.names.empty())
    for (const Text& name : unspelled)
      skipped.push_back({name, SkipReason::noShortName, "no 8.3 name: the name holds characters code page 437 lacks"});
  std::sort(onDisk.begin(), onDisk.end());
  for (const Text& name : onDisk) {
    const Text key = platform::upCase(name);
    if (!byKey.emplace(key, name).second)
      skipped.push_back({name, SkipReason::sameNameTwice, "the directory holds " + byKey[key] + " too"});
  }
  std::vector<std::pair<Text, Text>> wanted;  // key, disk name
  if (options.names.empty()) {
    // The area's own description lists are no files to offer.
    for (const auto& [key, name] : byKey)
      if (!listed.own.count(key) && !isAreaListName(key)) wanted.emplace_back(key, name);
  } else {
    std::map<Text, Text> named;
    for (const Text& given : options.names) {
      const Text key = platform::upCase(given);
      auto at = byKey.find(key);
      if (at == byKey.end())
        skipped.push_back({given, SkipReason::notThere, "not in " + report.directory});
      else if (listed.own.count(key))
        skipped.push_back({at->second, SkipReason::alreadyListed, "the area lists it already"});
      else
        named.emplace(key, at->second);
    }
    wanted.assign(named.begin(), named.end());
  }

  // The names come from the directory's own listing, spelled as on the
  // disk: each file's host path is the directory's and its name.
  const platform::HostPath hostDirectory = platform::resolveDosPath(report.directory);
  if (hostDirectory.error != dos::ok)
    return fail(ImportStatus::noDirectory,
                "The directory " + report.directory + " cannot be read: " +
                    platform::failureWords({hostDirectory.error, "open", report.directory, hostDirectory.detail}) +
                    ".");
  std::optional<ShortNamer> namer;
  if (options.shortNames) namer.emplace(namesTaken(board, byKey, listed, report.warnings));
  std::vector<Candidate> taken;
  const std::uint32_t room = report.mostEntries > report.entriesBefore ? report.mostEntries - report.entriesBefore : 0;
  for (const auto& [key, name] : wanted) {
    const Text path = platform::joinPlainName(report.directory, name);
    Candidate c{name, key, {}, {}, hostDirectory.path + "/" + platform::cp437ToUtf8(name), {}};
    if (const DosError error = infoOf(c.hostPath, c.info); error != dos::ok)
      return fail(ImportStatus::fileUnreadable,
                  "The file " + path + " cannot be looked at: " + platform::failureWords({error, "info", path, ""}) +
                      "; nothing was imported.");
    if (c.info.kind != platform::FileKind::regular) {
      // A folder among the files is not a file to list; only a named one is told.
      if (!options.names.empty() || c.info.kind != platform::FileKind::directory)
        skipped.push_back({name, SkipReason::notAFile, "not a file that can be measured"});
      continue;
    }
    ShortName shortName = shortNameOf(name);
    if (!shortName.ok && namer) {
      const Text refusal = longNameRefusal(name);
      const std::optional<Text> given = refusal.empty() ? namer->give(name) : std::nullopt;
      if (given) {
        shortName = {true, data::paddedFileName(*given), {}};
        c.renamedTo = data::diskName(board.release(), *given);
      } else {
        shortName.reason = refusal.empty() ? Text("every short name for it is taken") : refusal;
      }
    }
    if (!shortName.ok) {
      skipped.push_back({name, SkipReason::noShortName, "no 8.3 name: " + shortName.reason});
      continue;
    }
    c.stored = shortName.stored;
    if (c.info.size > static_cast<std::uint64_t>(INT32_MAX)) {
      skipped.push_back({name, SkipReason::tooLarge, "too large for the size field"});
      continue;
    }
    if (!options.allowDuplicates) {
      if (auto other = listed.elsewhere.find(key); other != listed.elsewhere.end()) {
        skipped.push_back({name, SkipReason::listedElsewhere,
                           "a duplicate: " + board.areaTitle(other->second.area) + " lists it (" +
                               std::to_string(other->second.size) + " bytes there, " + std::to_string(c.info.size) +
                               " here)"});
        continue;
      }
    }
    if (taken.size() >= room) {
      skipped.push_back(noRoomFor(name, report.mostEntries));
      continue;
    }
    taken.push_back(std::move(c));
  }
  // Every new file looked at: the skipped ones are told in name order too.
  auto inNameOrder = [&options](std::vector<SkippedFile>& files) {
    if (options.names.empty())
      std::stable_sort(files.begin(), files.end(), [](const SkippedFile& a, const SkippedFile& b) {
        return platform::upCase(a.name) < platform::upCase(b.name);
      });
  };
  inNameOrder(skipped);
  report.skipped = std::move(skipped);

  const std::int64_t now = platform::secondsOfLocalTime(platform::clock().now());
  const data::BoardKind& kind = board.kind();
  const DescriptionForm form = descriptionFormOf(kind);
  const auto total = static_cast<std::uint32_t>(taken.size());
  std::vector<char> archiveBlock;  // one for every archive
  for (std::uint32_t i = 0; i < total; ++i) {
    const Candidate& c = taken[i];
    tell({ImportProgress::Stage::reading, i, total, c.diskName});
    ImportedFile file;
    file.diskName = c.diskName;
    file.renamedTo = c.renamedTo;
    file.record = entryFor(c, options, entryDate(c, options, now, file.notes), kind, listed.ownLayout.recordSize);
    const ArchiveFile archive{c.hostPath, platform::joinPlainName(report.directory, c.diskName), c.diskName,
                              c.info.size};
    // An archive is tested as its description is read.
    launch::ArchiveTest test;
    const bool tested = launch::isTestedArchive(c.diskName, options.settings);
    ArchiveDescription found = tested ? readArchiveDescription(archive, options.settings, archiveBlock, test)
                                      : readArchiveDescription(archive, options.settings, archiveBlock);
    if (found.readFailure)
      return fail(ImportStatus::fileUnreadable, "The file " + archive.fullPath + " cannot be read: " +
                                                    failureWords(*found.readFailure) + "; nothing was imported.");
    file.archiveProblems = launch::archiveFindingWords(test);
    if (!file.archiveProblems.empty()) {
      const Text problems = launch::joinedFindingWords(file.archiveProblems);
      if (options.refuseBadArchives) {
        report.skipped.push_back({c.diskName, SkipReason::badArchive, "a bad archive: " + problems});
        continue;
      }
      report.warnings.push_back(c.diskName + ": " + problems +
                                (options.dryRun ? "; would be imported all the same." : "; imported all the same."));
    }
    if (const ListedDescription* line = descriptions ? descriptions->find(c.diskName) : nullptr;
        line && (options.preferList || found.source == DescriptionSource::none)) {
      found = ArchiveDescription{};
      found.source = DescriptionSource::listFile;
      found.raw = line->text;
      file.notes.push_back("described by " + report.descriptionList->file);
    }
    file.source = found.source;
    if (found.source != DescriptionSource::none) {
      const CleanDescription d = cleanDescription(found.raw, found.rawCut, form);
      data::setFieldText(file.record.description, d.firstLine);
      if (d.lines > 1) {
        file.extended = d.text;
        file.record.mask |= kind.descriptionFlag;
      }
      addNote(file, d, found, form);
    } else if (!found.problem.empty()) {
      file.notes.push_back("no description: " + found.problem);
    }
    if (!file.renamedTo.empty()) keepLongName(file, form, kind);
    report.imported.push_back(std::move(file));
  }
  tell({ImportProgress::Stage::reading, total, total, {}});
  inNameOrder(report.skipped);  // with the archives refused
  if (descriptions) {
    std::set<Text> taken;
    for (const ImportedFile& f : report.imported) taken.insert(platform::upCase(f.diskName));
    for (const ListedDescription& d : descriptions->entries)
      if (!taken.count(platform::upCase(d.name))) report.descriptionList->notOffered.push_back(d.name);
  }

  if (options.dryRun) {
    report.status = ImportStatus::dryRun;
    return report;
  }
  if (report.imported.empty()) {
    report.status = ImportStatus::nothingNew;
    return report;
  }

  // The descriptions first, then the list: an entry is never listed
  // without its description.  A list the board's software changed since it
  // was read is read again, and the import made anew on it.
  const Text extPath = board.extDescPath(which);
  AddedDescriptions added(board, extPath);
  RenamedFiles renames(hostDirectory.path);
  for (int attempt = 1;; ++attempt) {
    if (platform::fileChangedSinceNoted(listPath)) {
      Text refusal;
      if (!takeTheListAgain(board, report, which, refusal)) return fail(ImportStatus::listUnreadable, refusal);
      if (report.imported.empty()) {
        report.status = ImportStatus::nothingNew;
        return report;
      }
    }
    // The files first get the names the list will give them.
    if (!renames.rename(report.imported))
      return fail(ImportStatus::notRenamed,
                  "A file could not be renamed: " + failureWords(renames.failure()) + "; nothing was imported.");
    tell({ImportProgress::Stage::writing, total, total, extPath});
    if (!added.write(report.imported)) {
      Text words = "The descriptions could not be written to " + extPath + ": " + descriptionWords(added) +
                   "; nothing was imported.";
      if (!renames.putBack()) words += renamedWords(renames);
      return fail(ImportStatus::extNotWritten, words);
    }
    tell({ImportProgress::Stage::writing, total, total, listPath});
    std::vector<FileRecord> entries;
    entries.reserve(report.imported.size());
    for (const ImportedFile& f : report.imported) entries.push_back(f.record);
    IoFailure failure;
    // The entries were made for the list as it was first read.
    const bool written = board::addListEntries(board, listPath, entries, listed.ownLayout.recordSize, failure);
    const bool describedAny = added.written();
    const bool takenOut = written || added.takeOut();
    const bool namesBack = written || renames.putBack();
    const bool changedMeanwhile = failure.code == dos::sharingViolation;
    if (!written && takenOut && namesBack && changedMeanwhile && attempt < kAttempts) continue;
    if (written) break;
    report.descriptionsLeft = !takenOut;
    Text words = "The list " + listPath + " was not changed: " + failureWords(failure);
    if (changedMeanwhile && attempt > 1) words += ", each of the " + std::to_string(attempt) + " times it was read";
    if (!describedAny)
      words += "; nothing was imported.";
    else if (takenOut)
      words += "; the descriptions written to " + extPath + " were taken out again, so nothing was imported.";
    else
      words += "; nothing was imported, but the descriptions written to " + extPath +
               " could not be taken out again (" + descriptionWords(added) +
               "): no entry names them, the next import of these files replaces them, and a purge removes them.";
    if (!namesBack) words += renamedWords(renames);
    return fail(ImportStatus::listNotWritten, words);
  }
  // The board refuses an upload of a name its index holds, as it would
  // have after uploading these files itself.
  board::AllowChange nowListed;
  for (const ImportedFile& f : report.imported) nowListed.added.push_back(f.record);
  if (const IoStatus kept = board::updateAllowIndex(board, nowListed); !kept)
    report.warnings.push_back(Text(board::kAllowIndexName) +
                              " does not hold the new names: " + failureWords(kept.failure()));
  report.status = ImportStatus::done;
  return report;
}

Text summaryText(const ImportReport& report) {
  if (report.failed()) return report.failure;
  const Text files = jobs::counted(report.imported.size(), "file", "files");
  Text line;
  if (report.imported.empty())
    line = "No new files";
  else if (report.status == ImportStatus::dryRun)
    line = files + " would be imported";
  else
    line = files + " imported";
  if (!report.skipped.empty()) line += ", " + std::to_string(report.skipped.size()) + " skipped";
  return line + ".";
}

}  // namespace kav::importjob
