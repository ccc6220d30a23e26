#include <climits>
#include <memory>
#include <vector>

#include "display/CImageCodec.h"
#include "platform/codec/J2KDecode.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {
namespace {

// Both decoders write into a buffer of the edit work buffer's size, as the
// render paths do; one for the process, as there.
uint8_t* WorkBuffer() {
  static const std::unique_ptr<uint8_t[]> buffer(new uint8_t[CImageCodec::kDestinationBytes]);
  return buffer.get();
}

}  // namespace

int FuzzJpeg(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  static CImageCodec codec;
  // An exact copy, so that a read past the stream's end is seen.
  const std::vector<uint8_t> stream(data, data + size);
  int32_t length = static_cast<int32_t>(size);
  codec.NormaliseJpeg(stream.data(), length);
  int32_t width = 0, height = 0;
  BITMAPINFO info{};
  codec.DecodeJpeg(stream.data(), static_cast<int32_t>(size), WorkBuffer(), width, height, info);
  return 0;
}

int FuzzJ2K(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  static const int initialised = J2K_Initialize();
  (void)initialised;
  std::vector<unsigned char> stream(data, data + size);
  int width = 0, height = 0;
  BITMAPINFO info{};
  J2K_DecodeBuf(stream.data(), static_cast<int>(size), WorkBuffer(), width, height, &info);
  return 0;
}

}  // namespace varnel::fuzz
