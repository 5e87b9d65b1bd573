// What kav read of the board's files on earlier runs: the CRC-32 and the
// SHA-256 of each file it read, with the file's size and modification time
// then, so that a later run reads only the files that changed since.
//
// kav's own file, never one of the board's: one per board, named after the
// board's main directory, in $XDG_CACHE_HOME/kav/ (else ~/.cache/kav/).  A
// cache file that is damaged, of another format or of another board is
// ignored and written anew; it is replaced whole, through a complete
// temporary file and a rename, so that a run stopped half way leaves the
// old one.
//
//   DigestCache cache(DigestCache::pathFor(platform::currentDirectory()), platform::currentDirectory());
//   cache.load();
//   cache.lookedInto("/srv/bbs/files/up");                   // this run saw all of it
//   if (const ContentDigest* d = cache.find("/srv/bbs/files/up", "new.zip", size, modified)) ...
//   else cache.note("/srv/bbs/files/up", "new.zip", size, modified, digest);
//   cache.save();
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "jobs/content_digest.h"
#include "platform/dos_error.h"

namespace kav::jobs {

class DigestCache {
 public:
  enum class Loaded {
    none,     // no cache file (yet), or no place for one
    read,     // read whole
    ignored,  // damaged, of another format or of another board: not trusted
  };

  // The cache file of the board whose main directory is `mainDirectory`
  // (a host path); empty when neither XDG_CACHE_HOME nor HOME gives a place.
  static std::string pathFor(const std::string& mainDirectory);

  // `path` empty: a cache that keeps nothing between runs.
  DigestCache(std::string path, std::string mainDirectory);

  const std::string& path() const { return path_; }
  Loaded load();

  // The digest noted for the file `name` of host directory `directory`
  // when the file still has the size and the modification time it had
  // then; null otherwise.  A file found is kept for the next run.
  const ContentDigest* find(const std::string& directory, const std::string& name, std::uint64_t size,
                            std::int64_t modified);
  void note(const std::string& directory, const std::string& name, std::uint64_t size, std::int64_t modified,
            const ContentDigest& digest);
  // This run looked at every file of `directory` it needs: the files noted
  // there earlier and neither found nor noted now are dropped at save().
  void lookedInto(const std::string& directory);

  // Writes the cache file anew: what was found or noted, and what was
  // noted earlier in directories this run did not look into.  A cache
  // read whole that would come out the same is left as it is.
  DosError save();

 private:
  struct Noted {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    ContentDigest digest;
    bool kept = false;  // found or noted by this run
  };
  using Directory = std::unordered_map<std::string, Noted>;

  bool parse(const std::string& bytes);
  // Whether save() would drop a file noted earlier.
  bool dropsAny() const;
  std::string encode() const;

  std::string path_;
  std::string mainDirectory_;
  std::unordered_map<std::string, Directory> directories_;
  std::unordered_set<std::string> lookedInto_;
  bool changed_ = true;  // the file on the disk is not what save() would write
};

}  // namespace kav::jobs
