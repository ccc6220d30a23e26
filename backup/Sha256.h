#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace varnel {

// SHA-256 (FIPS 180-4), fed in pieces of any length.
class Sha256 {
 public:
  Sha256();
  void Update(const void* data, size_t length);
  std::array<uint8_t, 32> Finish();

 private:
  void Compress(const uint8_t* block);
  std::array<uint32_t, 8> state_;
  uint8_t pending_[64];
  size_t pendingLength_ = 0;
  uint64_t totalBytes_ = 0;
};

std::string ToHex(const std::array<uint8_t, 32>& digest);
// The digest of a whole file in lower-case hexadecimal; nothing when it cannot be read.
std::optional<std::string> Sha256OfFile(const std::string& path);

}  // namespace varnel
