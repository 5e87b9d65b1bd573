/*
 * Adds the long descriptions of imported files to an .EXT file in one rewrite and can undo that in
 * a second. write() remembers the headers it added and the entries it displaced, and takeOut()
 * works from those two lists, so both calls must be made on the same object. The written_ flag
 * tells whether there is anything to undo.
 */
#include "import/added_descriptions.h"

#include <unordered_set>

#include "data/ext_file.h"

namespace kav::importjob {

bool AddedDescriptions::write(const std::vector<ImportedFile>& files) {
  added_.clear();
  dropped_.clear();
  written_ = false;
  std::unordered_set<Text> keys;
  for (const ImportedFile& f : files) {
    if (f.extended.empty()) continue;
    data::ExtEntry header;
    header.name = f.record.fileName;
    header.length = static_cast<std::uint16_t>(f.extended.size());
    added_.push_back(header);
    keys.insert(data::nameKey(f.record.fileName));
  }
  // The file is not touched here and written_ stays false, so takeOut() has nothing to do.
  if (added_.empty()) return true;
  data::ExtRewrite plan;
  plan.keep = [&](const data::ExtEntry& old) -> std::optional<data::ExtEntry> {
    if (keys.count(data::nameKey(old.name))) return std::nullopt;
    return old;
  };
  plan.leftOut = [&](const data::ExtEntry& old, std::size_t place, std::string_view text) {
    // Subtracting the entries dropped so far turns a place in the old file into a count of kept
    // ones: if B and D go from A B C D, they get 1 and 2.
    dropped_.push_back({old, std::string(text), place - dropped_.size()});
  };
  plan.writeLast = [&](data::ExtWriter& out) {
    std::size_t next = 0;
    for (const ImportedFile& f : files) {
      // Skips the same files as the loop above, which keeps next in step with added_.
      if (f.extended.empty()) continue;
      if (!data::writeExtEntry(out, added_[next++], f.extended.data())) return false;
    }
    return true;
  };
  const platform::ReplaceResult rewritten = data::rewriteExtFile(board_, extPath_, plan);
  written_ = rewritten.replaced;
  if (!written_) {
    failure_ = rewritten.failure;
    added_.clear();
    dropped_.clear();
  }
  return written_;
}

bool AddedDescriptions::takeOut() {
  if (!written_) return true;
  // The entries write() added are the first ones of their headers: it had
  // dropped every other entry of their names.
  std::vector<bool> takenOut(added_.size(), false);
  std::size_t kept = 0;         // entries of the file walked so far that stay
  std::size_t nextDropped = 0;  // the next entry to put back
  // nextDropped lives on between calls, so each entry is put back once: B when one entry has
  // stayed, D when two have.
  auto putBack = [&](data::ExtWriter& out, std::size_t keptBefore) {
    for (; nextDropped < dropped_.size() && dropped_[nextDropped].keptBefore <= keptBefore; ++nextDropped) {
      const Dropped& d = dropped_[nextDropped];
      if (!data::writeExtEntry(out, d.header, d.text.data())) return false;
    }
    return true;
  };
  data::ExtRewrite plan;
  plan.writeBefore = [&](data::ExtWriter& out, std::size_t) { return putBack(out, kept); };
  plan.keep = [&](const data::ExtEntry& entry) -> std::optional<data::ExtEntry> {
    for (std::size_t i = 0; i < added_.size(); ++i) {
      // Each added header removes one entry only; a later entry with an equal header stays.
      if (!takenOut[i] && added_[i] == entry) {
        takenOut[i] = true;
        return std::nullopt;
      }
    }
    ++kept;
    return entry;
  };
  // SIZE_MAX lets through whatever is left, such as entries that stood at the file's end.
  plan.writeLast = [&](data::ExtWriter& out) { return putBack(out, SIZE_MAX); };
  if (const platform::ReplaceResult rewritten = data::rewriteExtFile(board_, extPath_, plan); !rewritten.replaced) {
    failure_ = rewritten.failure;
    // written_ and both lists are left as they are, so takeOut() can be called again.
    return false;
  }
  written_ = false;
  return true;
}

}  // namespace kav::importjob
