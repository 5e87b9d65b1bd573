/*
 * Reads a file once, in blocks, and feeds the same bytes to zlib's CRC-32 and OpenSSL's SHA-256.
 * The buffer and the hash context belong to the reader and serve file after file, so one reader
 * cannot work on two files at the same time.
 */
#include "jobs/content_digest.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>

#include "platform/file_system.h"

namespace kav::jobs {
namespace {

// Read at a time: most of the board's files in one read.
constexpr std::size_t kReadSize = 256 * 1024;

}  // namespace

// One SHA-256 context, made once and started anew for every file.
struct ContentReader::Sha {
  Sha() : context(EVP_MD_CTX_new()) {
    if (!context) throw std::bad_alloc();
  }
  ~Sha() { EVP_MD_CTX_free(context); }
  // A copy would free the same context twice.
  Sha(const Sha&) = delete;
  Sha& operator=(const Sha&) = delete;
  EVP_MD_CTX* context;
};

ContentReader::ContentReader() : buffer_(kReadSize), sha_(std::make_unique<Sha>()) {}

// Defined here, where Sha is complete; the header only declares it, and unique_ptr needs the full
// type to delete it.
ContentReader::~ContentReader() = default;

DosError ContentReader::digest(const std::string& hostPath, ContentDigest& digest, std::uint64_t& bytesRead) {
  bytesRead = 0;
  std::unique_ptr<platform::File> file;
  if (const DosError opened = platform::fileSystem().open(hostPath, platform::OpenMode::readOnly, file);
      opened != dos::ok)
    return opened;
  // Starting anew also drops what a read that failed half way left in the context.
  if (EVP_DigestInit_ex(sha_->context, EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 unavailable");
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    std::size_t got = 0;
    if (const DosError read = file->read(buffer_.data(), buffer_.size(), got); read != dos::ok) {
      (void)file->close();  // read only: nothing to lose
      return read;
    }
    // The end of the file is a read of nothing, so a short block does not end the loop.
    if (got == 0) break;
    bytesRead += got;
    crc = crc32(crc, buffer_.data(), static_cast<uInt>(got));
    EVP_DigestUpdate(sha_->context, buffer_.data(), got);
  }
  (void)file->close();  // read only: nothing to lose
  unsigned int length = 0;
  EVP_DigestFinal_ex(sha_->context, digest.sha256.data(), &length);
  digest.crc32 = static_cast<std::uint32_t>(crc);
  return dos::ok;
}

std::string crc32Text(std::uint32_t crc) {
  // Eight digits and the NUL; 0x1f becomes '0000001f'.
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc));
  return text;
}

std::string sha256Text(const std::array<std::uint8_t, 32>& sha) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(64);
  for (std::uint8_t byte : sha) {
    // High half first: 0xA7 gives 'a', then '7'.
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

}  // namespace kav::jobs
