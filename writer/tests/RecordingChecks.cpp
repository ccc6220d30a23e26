/*
 * Gives the writer's tests their means of checking output: file bytes, a hash, and the camera
 * number held in a picture's pixels. DecodeJ2K fills a DecodedPicture, and ReadCameraCode samples
 * fixed spots in its top rows. That picture must have decoded and be large enough for the spots
 * its kind uses.
 */
#include "writer/tests/RecordingChecks.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/codec/J2KDecoder.h"

namespace varnel::test {

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

DecodedPicture DecodeJ2K(const uint8_t* data, size_t size) {
  DecodedPicture picture;
  picture.pixels.resize(kJ2KDestinationBytes);
  J2KDecoder decoder;
  int width = 0, height = 0;
  BITMAPINFO info{};
  if (decoder.DecodeBuf(data, static_cast<int>(size), picture.pixels.data(), width, height, &info) != kJ2KOk) return {};
  picture.width = info.bmiHeader.biWidth;
  // A negative biHeight marks a top-down bitmap, so the sign is dropped.
  picture.height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
  return picture;
}

int ReadCameraCode(const DecodedPicture& picture, int kind) {
  auto pixel = [&](int x, int y) {
    uint32_t value;
    std::memcpy(&value, &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4], 4);
    return value;
  };
  auto colour = [&](int x, int y) { return pixel(x, y) & 0xFFFFFF; };
  auto block = [&](int x, int y) {
    uint64_t sum = 0;
    for (int i = 0; i < 8; ++i) sum += colour(x + i, y);
    // Red is the top byte of the 24-bit value and so weighs most in the average.
    return sum / 8 > 0x800000 ? 1 : 0;
  };
  if (kind <= 5) return 8 * block(268, 1) + 4 * block(300, 1) + 2 * block(332, 1) + block(364, 1);
  if (kind <= 8) return 8 * block(64, 0) + 4 * block(80, 0) + 2 * block(96, 0) + block(112, 0);
  int v = 0;
  for (int k = 0; k < 8; ++k) {
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += static_cast<int>(pixel(8 + 32 * k + i, 0) & 0xFF);
    // Bits arrive highest first, from x = 8, 40 and so on to 232.
    v = (v << 1) | (sum / 8 > 128 ? 1 : 0);
  }
  const int t = v & 0x1F;
  // Codes 16 to 23 become 8 to 15, so 18 gives 10; codes outside both ranges give 0.
  if (kind == 11) return t >= 1 && t <= 7 ? t : t >= 16 && t <= 23 ? t - 8 : 0;
  return t >= 1 && t <= 3 ? t : t >= 16 && t <= 19 ? t - 12 : 0;
}

}  // namespace varnel::test
