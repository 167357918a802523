// File digests with GNU Nettle.
#include "common/file_digest.h"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>
#include <fstream>

namespace common {

// Feeds the file to SHA-256 in 64 KiB pieces, so memory use does not grow with the file, then
// spells the 32 digest bytes as 64 hex digits, high half first.
std::string sha256file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  sha256_ctx ctx;
  sha256_init(&ctx);
  std::array<char, 1 << 16> buf;
  // The last, short read fails the stream, so gcount is what keeps its bytes from being dropped.
  while (in.read(buf.data(), buf.size()) || in.gcount() > 0)
    sha256_update(&ctx, static_cast<std::size_t>(in.gcount()),
                  reinterpret_cast<const std::uint8_t*>(buf.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

}  // namespace common
