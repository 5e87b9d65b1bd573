#include "platform/directory_listings.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kav::platform {
namespace {

// A few directories at a time: a batch works in one or two area
// directories and the data directory; an area-level batch goes through
// the areas one by one.
constexpr std::size_t kKeptDirectories = 8;

struct Listing {
  FileInfo state;  // of the directory, taken before its names were read
  // Upper-case CP437 name -> the host names of that spelling, in byte order.
  std::unordered_map<Text, std::vector<std::string>> byName;
  std::uint64_t lastUse = 0;
};

struct Kept {
  int scopes = 0;
  std::uint64_t uses = 0;
  std::unordered_map<std::string, Listing> listings;
};

Kept& kept() {
  static Kept k;
  return k;
}

bool sameState(const FileInfo& a, const FileInfo& b) {
  return a.kind == b.kind && a.modifiedNanoseconds == b.modifiedNanoseconds && a.device == b.device &&
         a.inode == b.inode;
}

// The key a host name is found by; false for a name without a CP437
// spelling, which no DOS name can stand for.
bool keyOf(const std::string& hostName, Text& key) {
  bool exact = false;
  Text asDos = utf8ToCp437(hostName, &exact);
  if (!exact) return false;
  key = upCase(asDos);
  return true;
}

void addName(Listing& listing, const std::string& hostName) {
  Text key;
  if (!keyOf(hostName, key)) return;
  std::vector<std::string>& names = listing.byName[key];
  auto at = std::lower_bound(names.begin(), names.end(), hostName);
  if (at == names.end() || *at != hostName) names.insert(at, hostName);
}

void dropName(Listing& listing, const std::string& hostName) {
  Text key;
  if (!keyOf(hostName, key)) return;
  auto found = listing.byName.find(key);
  if (found == listing.byName.end()) return;
  std::vector<std::string>& names = found->second;
  names.erase(std::remove(names.begin(), names.end(), hostName), names.end());
  if (names.empty()) listing.byName.erase(found);
}

void makeRoom(Kept& k) {
  if (k.listings.size() < kKeptDirectories) return;
  auto oldest = std::min_element(k.listings.begin(), k.listings.end(),
                                 [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
  k.listings.erase(oldest);
}

// The kept listing of `directory`, read again when the directory changed
// since; null when it cannot be listed.
Listing* currentListing(const std::string& directory) {
  Kept& k = kept();
  FileSystem& fs = fileSystem();
  FileInfo state;
  if (fs.info(directory, state) != dos::ok || state.kind != FileKind::directory) {
    k.listings.erase(directory);
    return nullptr;
  }
  auto found = k.listings.find(directory);
  if (found != k.listings.end() && sameState(found->second.state, state)) {
    found->second.lastUse = ++k.uses;
    return &found->second;
  }
  if (found != k.listings.end()) k.listings.erase(found);
  // The state is taken before the names: a change in between is in the
  // names, and the next use, seeing a newer time, reads them again.
  std::vector<std::string> names;
  if (fs.list(directory, names) != dos::ok) return nullptr;
  makeRoom(k);
  Listing& listing = k.listings[directory];
  listing.state = state;
  listing.lastUse = ++k.uses;
  listing.byName.reserve(names.size());
  for (const std::string& name : names) addName(listing, name);
  return &listing;
}

std::string parentOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string baseNameOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// Before kav changes a name in the directory of `hostPath`: a kept listing
// that no longer matches the disk is dropped.
void checkBeforeChange(const std::string& hostPath) {
  Kept& k = kept();
  if (k.scopes == 0) return;
  auto found = k.listings.find(parentOf(hostPath));
  if (found == k.listings.end()) return;
  FileInfo state;
  if (fileSystem().info(found->first, state) != dos::ok || !sameState(found->second.state, state))
    k.listings.erase(found);
}

// After kav's change succeeded: the kept listing takes it in, and the
// directory's new state.
void noteChange(const std::string& hostPath, bool added) {
  Kept& k = kept();
  if (k.scopes == 0) return;
  auto found = k.listings.find(parentOf(hostPath));
  if (found == k.listings.end()) return;
  FileInfo state;
  if (fileSystem().info(found->first, state) != dos::ok) {
    k.listings.erase(found);
    return;
  }
  found->second.state = state;
  if (added)
    addName(found->second, baseNameOf(hostPath));
  else
    dropName(found->second, baseNameOf(hostPath));
}

}  // namespace

ListingScope::ListingScope() { ++kept().scopes; }

ListingScope::~ListingScope() {
  Kept& k = kept();
  if (--k.scopes == 0) k.listings.clear();
}

bool findNameIgnoringCase(const std::string& directory, const Text& wantedUpper, std::string& hostName) {
  if (kept().scopes > 0) {
    const Listing* listing = currentListing(directory);
    if (!listing) return false;
    auto found = listing->byName.find(wantedUpper);
    if (found == listing->byName.end()) return false;
    hostName = found->second.front();
    return true;
  }
  std::vector<std::string> names;
  if (fileSystem().list(directory, names) != dos::ok) return false;
  std::sort(names.begin(), names.end());  // the same choice every time
  Text key;
  for (const std::string& name : names) {
    if (keyOf(name, key) && key == wantedUpper) {
      hostName = name;
      return true;
    }
  }
  return false;
}

DosError createListed(const std::string& hostPath, std::unique_ptr<File>& file) {
  checkBeforeChange(hostPath);
  const DosError code = fileSystem().create(hostPath, file);
  if (code == dos::ok) noteChange(hostPath, true);
  return code;
}

DosError removeListed(const std::string& hostPath) {
  checkBeforeChange(hostPath);
  const DosError code = fileSystem().remove(hostPath);
  if (code == dos::ok) noteChange(hostPath, false);
  return code;
}

namespace {

DosError renamedListed(const std::string& fromHostPath, const std::string& toHostPath, bool replacing) {
  checkBeforeChange(fromHostPath);
  checkBeforeChange(toHostPath);
  const DosError code = replacing ? fileSystem().rename(fromHostPath, toHostPath)
                                  : fileSystem().renameNoReplace(fromHostPath, toHostPath);
  if (code == dos::ok) {
    noteChange(fromHostPath, false);
    noteChange(toHostPath, true);
  }
  return code;
}

}  // namespace

DosError renameListed(const std::string& fromHostPath, const std::string& toHostPath) {
  return renamedListed(fromHostPath, toHostPath, true);
}

DosError renameListedNoReplace(const std::string& fromHostPath, const std::string& toHostPath) {
  return renamedListed(fromHostPath, toHostPath, false);
}

}  // namespace kav::platform
