// What a file holds, told in a few bytes: its CRC-32 (as zip and the
// board's archivers give it) and its SHA-256.  Two files of the same size
// with both equal hold the same bytes.
//
//   ContentReader reader;                       // one for a whole run: its buffer is reused
//   ContentDigest digest;
//   std::uint64_t read = 0;
//   if (reader.digest(hostPath, digest, read) == dos::ok) ...sha256Text(digest.sha256)...
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_error.h"

namespace kav::jobs {

struct ContentDigest {
  std::uint32_t crc32 = 0;
  std::array<std::uint8_t, 32> sha256{};
  bool operator==(const ContentDigest&) const = default;
  bool operator<(const ContentDigest& other) const {
    return crc32 != other.crc32 ? crc32 < other.crc32 : sha256 < other.sha256;
  }
};

class ContentReader {
 public:
  ContentReader();
  ~ContentReader();
  ContentReader(const ContentReader&) = delete;
  ContentReader& operator=(const ContentReader&) = delete;

  // Reads the host file from its start to its end; `bytesRead` is what was
  // read, also when the read fails half way (the digest is then not set).
  DosError digest(const std::string& hostPath, ContentDigest& digest, std::uint64_t& bytesRead);

 private:
  struct Sha;
  std::vector<unsigned char> buffer_;
  std::unique_ptr<Sha> sha_;
};

// "0a1b2c3d": the CRC-32 as eight hex digits.
std::string crc32Text(std::uint32_t crc);
// The SHA-256 as 64 lower-case hex digits.
std::string sha256Text(const std::array<std::uint8_t, 32>& sha);

}  // namespace kav::jobs
