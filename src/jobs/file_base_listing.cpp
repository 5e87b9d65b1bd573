#include "jobs/file_base_listing.h"
#include "jobs/report_words.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>

#include "board/entry_files.h"
#include "board/upload_date.h"
#include "data/board_kind.h"
#include "jobs/area_scan.h"
#include "jobs/board_kind_json.h"
#include "platform/dos_file.h"

namespace kav::jobs {
namespace {

using Json = nlohmann::ordered_json;

// Where the description starts in a line of the text listing: name (12),
// size (9), date (8), with a blank after each.
constexpr std::size_t kDescriptionColumn = 12 + 1 + 9 + 1 + 8 + 1;

// The first description of the name of each of `entries`, as the board
// shows it.  A description that cannot be read is listed without its text,
// and `unread` tells the first such failure.
std::unordered_map<Text, Text> descriptionTexts(const AreaScan& scan, const std::vector<ScannedEntry>& entries,
                                                IoFailure& unread) {
  std::unordered_map<Text, Text> texts;
  if (scan.descriptions.empty() || entries.empty()) return texts;
  platform::DosFile ext;
  if (!ext.reset(scan.extPath, 1, platform::OpenMode::readOnly)) {
    unread = ext.lastFailure();
    return texts;
  }
  for (const ScannedEntry& entry : entries) {
    if (texts.count(entry.key)) continue;
    const ScannedDescription* d = scan.descriptionOf(entry.key);
    if (!d) continue;
    Text text(d->length, '\0');
    std::size_t got = 0;
    if (ext.seek(d->offset + data::kExtHeaderSize) && ext.readBlock(text.data(), text.size(), got))
      text.resize(got);
    else
      text.clear();
    texts.emplace(entry.key, std::move(text));
  }
  if (ext.hasFailed()) unread = ext.firstFailure();
  return texts;
}

// The lines of a description: CR LF between them (a lone LF or CR too); no
// empty last line.
std::vector<Text> linesOf(const Text& text) {
  std::vector<Text> lines;
  Text line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // The LF of a CR LF pair is skipped, or it would end a second, empty line. "a\r\nb\n\nc"
      // gives "a", "b", "" and "c".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A list of 144-byte records keeps the file's own date in the last nine
// bytes of the uploader field; a list of 146-byte records has no such field.
bool hasActualDate(const AreaScan& scan) { return scan.layout.recordSize == data::kShortFileRecordSize; }

Text uploaderOf(const AreaScan& scan, const data::FileRecord& record) {
  return data::uploaderText(record, scan.layout.recordSize);
}

Text isoDay(const board::UploadDay& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// The day the entry is sorted by (board/upload_date.h), as "2010-03-04":
// its date text with the year in four digits, or the day of its seconds
// when the text is no date.
Text uploadDayOf(const data::FileRecord& record) {
  return isoDay(board::uploadMomentOf(data::fieldText(record.date), record.dateSeconds).date());
}

// The list's record size when it could be told from the file: a list
// that tells none is read as 146-byte records, which says nothing of it.
std::optional<std::size_t> knownRecordSize(const AreaScan& scan) {
  if (!scan.listFound || !scan.layout.writable) return std::nullopt;
  return scan.layout.recordSize;
}

class ListingWriter {
 public:
  // `headings`: several areas' FILES.BBS lists follow one another.
  ListingWriter(const ListingOptions& options, std::ostream& out, bool headings)
      : options_(options), out_(out), headings_(headings) {}

  // `board`: which board this is, the JSON's first line.
  void begin(const data::BoardKind& board) {
    if (options_.format == ListingFormat::json) {
      out_ << "{\"board\":" << boardKindJson(board) << ",\n";
      if (options_.since) out_ << "\"since\":\"" << isoDay(*options_.since) << "\",\n";
      out_ << "\"areas\":[";
    }
    if (options_.format == ListingFormat::csv)
      row({"area", "areaName", "entry", "fileName", "description", "date", "dateSeconds", "uploadedBy", "fileType",
           "downloads", "ownerSystem", "ownerUser", "mask", "size", "reserved", "extendedDescription", "recordSize",
           "actualDate", "uploadDate"});
  }

  // The area with `entries`, its entries or those of them that are listed.
  void area(const AreaScan& scan, const std::vector<ScannedEntry>& entries,
            const std::unordered_map<Text, Text>& texts) {
    switch (options_.format) {
      case ListingFormat::text:
        textArea(scan, entries, texts);
        break;
      case ListingFormat::json:
        jsonArea(scan, entries, texts);
        break;
      case ListingFormat::csv:
        csvArea(scan, entries, texts);
        break;
      case ListingFormat::filesBbs:
        filesBbsArea(scan, entries, texts);
        break;
    }
  }

  void end() {
    // With no areas at all the brackets still close to valid JSON, an object with an empty "areas"
    // array.
    if (options_.format == ListingFormat::json) out_ << "]}\n";
    out_.flush();
  }

 private:
  // The pointer leads into the map and is good only as long as the map is, which is one call of
  // area(). Null means that no description is known for the name; a pointer to an empty text means
  // that there is one, but without any text to show.
  const Text* textOf(const std::unordered_map<Text, Text>& texts, const ScannedEntry& entry) const {
    auto found = texts.find(entry.key);
    return found == texts.end() ? nullptr : &found->second;
  }

  // A CSV row, in the charset asked for: a field keeps its bytes, as JSON
  // keeps them (escaped there, quoted here).
  void line(const Text& cp437, const char* lineEnd) {
    out_ << (options_.charset == ListingCharset::utf8 ? platform::cp437ToUtf8(cp437) : cp437) << lineEnd;
  }
  // A line of the text listing, read by people: a control character from
  // the board's files is shown, never sent.
  void textLine(const Text& cp437) { line(platform::withControlsShown(cp437), textLineEnd()); }
  const char* textLineEnd() const { return options_.charset == ListingCharset::cp437 ? "\r\n" : "\n"; }

  void textArea(const AreaScan& scan, const std::vector<ScannedEntry>& entries,
                const std::unordered_map<Text, Text>& texts) {
    std::int64_t bytes = 0;
    for (const ScannedEntry& e : entries) bytes += e.record.size;
    const Text rule(79, '-');
    textLine(rule);
    textLine(data::fieldText(scan.area.name) + " (area " + std::to_string(scan.which.index()) +
             "): " + counted(entries.size(), "file", "files") + ", " + std::to_string(bytes) + " bytes");
    textLine(rule);
    for (const ScannedEntry& e : entries) {
      textLine(padded(data::fieldText(e.record.fileName), 12) + " " + rightAligned(std::to_string(e.record.size), 9) +
               " " + padded(data::fieldText(e.record.date), 8) + " " + data::fieldText(e.record.description));
      if (const Text* text = textOf(texts, e))
        for (const Text& more : linesOf(*text)) textLine(Text(kDescriptionColumn, ' ') + more);
    }
    textLine("");
  }

  void jsonArea(const AreaScan& scan, const std::vector<ScannedEntry>& entries,
                const std::unordered_map<Text, Text>& texts) {
    const data::AreaRecord& a = scan.area;
    Json area = {
        {"number", scan.which.index()},
        {"name", platform::cp437ToUtf8(data::fieldText(a.name))},
        {"listName", platform::cp437ToUtf8(data::fieldText(a.fileName))},
        {"path", platform::cp437ToUtf8(data::fieldText(a.path))},
        {"dsl", a.dsl},
        {"age", a.age},
        {"dar", a.dar},
        {"maxFiles", a.maxFiles},
        {"mask", a.mask},
        {"type", a.type},
        {"listFound", scan.listFound},
        {"recordSize", knownRecordSize(scan) ? Json(*knownRecordSize(scan)) : Json(nullptr)},
        {"recordSizeProblem",
         scan.listFound && !scan.layout.writable ? Json(platform::cp437ToUtf8(scan.layout.why)) : Json(nullptr)},
        {"headerCount", scan.headerCount}};
    Json listed = Json::array();
    for (const ScannedEntry& e : entries) {
      const data::FileRecord& r = e.record;
      const Text* text = textOf(texts, e);
      listed.push_back(
          {{"number", e.number},
           {"fileName", platform::cp437ToUtf8(data::fieldText(r.fileName))},
           {"diskName", platform::cp437ToUtf8(board::diskFileName(r))},
           {"description", platform::cp437ToUtf8(data::fieldText(r.description))},
           {"date", platform::cp437ToUtf8(data::fieldText(r.date))},
           {"dateSeconds", r.dateSeconds},
           {"uploadDate", uploadDayOf(r)},
           {"uploadedBy", platform::cp437ToUtf8(uploaderOf(scan, r))},
           {"actualDate", hasActualDate(scan) ? Json(platform::cp437ToUtf8(data::actualDateText(r))) : Json(nullptr)},
           {"fileType", r.fileType},
           {"downloads", r.downloads},
           {"ownerSystem", r.ownerSystem},
           {"ownerUser", r.ownerUser},
           {"mask", r.mask},
           {"size", r.size},
           {"reserved", hasActualDate(scan) ? Json(nullptr) : Json(data::getU16(r.reserved.data()))},
           {"extendedDescription", text ? Json(platform::cp437ToUtf8(*text)) : Json(nullptr)}});
    }
    area["entries"] = std::move(listed);
    out_ << (firstArea_ ? "\n" : ",\n") << area.dump();
    firstArea_ = false;
  }

  // A field with a comma, a quote or a line break is put in quotes, and quotes inside it are
  // doubled: say "hi" becomes "say ""hi""". An extended description of several lines so stays one
  // field.
  static Text csvField(const Text& text) {
    if (text.find_first_of(",\"\r\n") == Text::npos) return text;
    Text quoted = "\"";
    for (char c : text) quoted += c == '"' ? Text("\"\"") : Text(1, c);
    return quoted + "\"";
  }

  void row(const std::vector<Text>& fields) {
    Text joined;
    for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "," : "") + csvField(fields[i]);
    line(joined, "\r\n");
  }

  void csvArea(const AreaScan& scan, const std::vector<ScannedEntry>& entries,
               const std::unordered_map<Text, Text>& texts) {
    const Text areaName = data::fieldText(scan.area.name);
    for (const ScannedEntry& e : entries) {
      const data::FileRecord& r = e.record;
      const Text* text = textOf(texts, e);
      row({std::to_string(scan.which.index()), areaName, std::to_string(e.number), data::fieldText(r.fileName),
           data::fieldText(r.description), data::fieldText(r.date), std::to_string(r.dateSeconds), uploaderOf(scan, r),
           std::to_string(r.fileType), std::to_string(r.downloads), std::to_string(r.ownerSystem),
           std::to_string(r.ownerUser), std::to_string(r.mask), std::to_string(r.size),
           hasActualDate(scan) ? Text() : std::to_string(data::getU16(r.reserved.data())), text ? *text : Text(),
           knownRecordSize(scan) ? std::to_string(*knownRecordSize(scan)) : Text(),
           hasActualDate(scan) ? data::actualDateText(r) : Text(), uploadDayOf(r)});
    }
  }

  // The board's bytes as they are, whatever --charset says: a FILES.BBS
  // is read by the board's own readers.
  void filesBbsArea(const AreaScan& scan, const std::vector<ScannedEntry>& entries,
                    const std::unordered_map<Text, Text>& texts) {
    if (headings_) {
      if (!firstArea_) out_ << "\r\n";
      out_ << filesBbsHeading(data::fieldText(scan.area.name) + " (area " + std::to_string(scan.which.index()) + ")")
           << "\r\n";
    }
    firstArea_ = false;
    for (const ScannedEntry& e : entries) {
      const data::FileRecord& r = e.record;
      const Text* text = textOf(texts, e);
      const FilesBbsEntry entry{board::diskFileName(r), r.size,
                                board::uploadDayOf(data::fieldText(r.date), r.dateSeconds),
                                data::fieldText(r.description), text ? linesOf(*text) : std::vector<Text>{}};
      for (const Text& line : filesBbsLines(entry, options_.continuation)) out_ << line << "\r\n";
    }
  }

  const ListingOptions& options_;
  std::ostream& out_;
  bool headings_;
  bool firstArea_ = true;
};

// The entries of `scan` uploaded on `since` or later; an entry without an
// upload date is counted in `undated` (its first in `firstUndated`).
std::vector<ScannedEntry> entriesSince(const AreaScan& scan, const board::UploadDay& since, std::size_t& undated,
                                       const ScannedEntry*& firstUndated) {
  std::vector<ScannedEntry> listed;
  for (const ScannedEntry& e : scan.entries) {
    const auto day = board::uploadDayOf(data::fieldText(e.record.date), e.record.dateSeconds);
    if (!day) {
      if (undated++ == 0) firstUndated = &e;
    } else if (*day >= since) {
      listed.push_back(e);
    }
  }
  return listed;
}

}  // namespace

ListingSummary writeListing(data::Board& board, const std::vector<data::AreaNumber>& areas,
                            const ListingOptions& options, std::ostream& out, const ListingProgressFn& progress) {
  ListingSummary summary;
  ListingWriter writer(options, out, areas.size() > 1);
  writer.begin(options.format == ListingFormat::json ? board.kind() : data::BoardKind{});
  for (const data::AreaNumber area : areas) {
    const AreaScan scan = scanArea(board, area, ScanParts::listAndDescriptions);
    if (progress) progress(ListingProgress{summary.areas, static_cast<unsigned>(areas.size()), scan.title});
    std::vector<ScannedEntry> newEntries;
    if (options.since) {
      std::size_t undated = 0;
      const ScannedEntry* firstUndated = nullptr;
      newEntries = entriesSince(scan, *options.since, undated, firstUndated);
      if (undated)
        summary.notes.push_back(
            scan.title + ": " + counted(undated, "entry has", "entries have") + " no upload date (" +
            (undated > 1 ? "the first: " : "") + "entry " + std::to_string(firstUndated->number) + ", " +
            board::diskFileName(firstUndated->record) + ") and " + (undated > 1 ? "are" : "is") + " not listed as new");
    }
    const std::vector<ScannedEntry>& listed = options.since ? newEntries : scan.entries;
    IoFailure descriptionsUnread;
    if (!options.since || !listed.empty())
      writer.area(scan, listed, descriptionTexts(scan, listed, descriptionsUnread));
    if (scan.readFailed)
      for (const Text& problem : scan.readProblems) summary.problems.push_back(scan.title + ": " + problem);
    if (descriptionsUnread.code != dos::ok)
      summary.problems.push_back(scan.title + ": the .EXT file cannot be read: " + failureWords(descriptionsUnread) +
                                 "; descriptions are listed without their text");
    ++summary.areas;
    summary.entries += listed.size();
  }
  writer.end();
  return summary;
}

}  // namespace kav::jobs
