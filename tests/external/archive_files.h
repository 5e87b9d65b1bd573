// Files for the tests of the archivers and the scanner: the standard
// antivirus test file (put together at run time, never stored whole), a
// ClamAV signature line for it, LZH archives written by hand (lhasa cannot
// make archives), the comment of a ZIP archive, and Debian's tools run to
// make fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace kav::test {

inline std::string eicar() {
  return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-" + "ANTIVIRUS-TEST-FILE!$H+H*";
}

inline std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// A ClamAV signature database (.ndb) that knows only the test file.
inline std::string eicarSignatureDatabase() { return "Kav.Test.Eicar:0:*:" + hex(eicar()) + "\n"; }

// An LZH archive of stored (-lh0-) members with level-0 headers.
inline std::string lzhArchive(const std::vector<std::pair<std::string, std::string>>& members) {
  auto crc16 = [](std::string_view data) {
    std::uint16_t crc = 0;
    for (unsigned char b : data) {
      crc ^= b;
      for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
  };
  auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
  };
  std::string archive;
  for (const auto& [name, data] : members) {
    std::string body = "-lh0-";
    le(body, std::uint32_t(data.size()), 4);  // packed size
    le(body, std::uint32_t(data.size()), 4);  // original size
    le(body, 0x5A2B6000, 4);                  // DOS time stamp
    body += char(0x20);                       // attribute
    body += char(0);                          // header level
    body += char(name.size());
    body += name;
    le(body, crc16(data), 2);
    int sum = 0;
    for (unsigned char b : body) sum += b;
    archive += char(body.size());
    archive += char(sum & 0xFF);
    archive += body + data;
  }
  return archive + '\0';
}

// The comment of a ZIP archive, from its end-of-central-directory record.
inline std::string zipComment(const std::string& archive) {
  auto end = archive.rfind("PK\x05\x06");
  if (end == std::string::npos || end + 22 > archive.size()) return "<no zip>";
  std::size_t length = std::uint8_t(archive[end + 20]) | (std::uint8_t(archive[end + 21]) << 8);
  return archive.substr(end + 22, length);
}

// Runs a Debian tool in `folder` to make a fixture, quietly (its standard
// input from `input` when given).
inline void makeWithTool(const std::string& folder, const std::string& tool, std::vector<std::string> arguments,
                         const std::string& input = {}) {
  platform::ProcessSpec launch;
  launch.program = tool;
  launch.arguments = std::move(arguments);
  launch.workingDirectory = folder;
  if (input.empty()) launch.detached = true;
  launch.inputFile = input;
  platform::ProcessStatus status = platform::runProcess(launch);
  ASSERT_EQ(status.startError, dos::ok) << tool << " is missing: scripts/deps.sh test installs it";
  ASSERT_EQ(status.code, 0) << tool;
}

}  // namespace kav::test
