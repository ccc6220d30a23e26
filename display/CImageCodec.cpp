/*
 * Turns JPEG streams into DIBs through the IJL library. The public decode variants all lead to
 * Decode, which has NormaliseJpeg copy the mended stream into the staging buffer, reads the
 * picture's size and channels, settles scale and row order, checks the destination's room and only
 * then decodes the pixels. The staging buffer and info outlive each call, so one instance can
 * serve only one decode at a time.
 */
#include "display/CImageCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/codec/Ijl.h"

namespace varnel {
namespace {

bool StartsWith(const uint8_t* s, int32_t n, std::initializer_list<uint8_t> bytes) {
  if (n < static_cast<int32_t>(bytes.size())) return false;
  return std::memcmp(s, bytes.begin(), bytes.size()) == 0;
}

// Releases the library state however the decode ends.
class IjlSession {
 public:
  // Zeroed first because the destructor calls ijlFree even when ijlInit has failed.
  IjlSession() { std::memset(&props_, 0, sizeof(props_)); }
  ~IjlSession() { ijlFree(&props_); }
  IjlSession(const IjlSession&) = delete;
  IjlSession& operator=(const IjlSession&) = delete;
  JPEG_CORE_PROPERTIES& props() { return props_; }

 private:
  JPEG_CORE_PROPERTIES props_;
};

}  // namespace

// Decode starts each picture's header from a copy of info, so biSize and biPlanes set here carry
// through; the 320 x 240 size stands only until the first success.
CImageCodec::CImageCodec() {
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 320;
  info.bmiHeader.biHeight = 240;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // A failed allocation leaves the capacity at 0, and NormaliseJpeg then tries again with the size
  // it needs.
  stagingBuffer.reset(new (std::nothrow) uint8_t[kInitialStagingBytes]());
  stagingCapacity = stagingBuffer ? kInitialStagingBytes : 0;
}

CImageCodec::~CImageCodec() = default;

// The returned pointer is into stagingBuffer: the next call overwrites it or frees it when
// growing. length changes only on success.
const uint8_t* CImageCodec::NormaliseJpeg(const uint8_t* source, int32_t& length) {
  // The tests below look at up to bytes 0..5.
  if (!source || length < 6 || length > INT32_MAX - 4) return nullptr;
  const int32_t n = length;
  // Room for an added leading FF and an added end marker.
  const uint64_t needed = static_cast<uint64_t>(n) + 4;
  if (stagingCapacity < needed) {
    // A failed allocation keeps the old buffer for the pictures it can hold.
    std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[needed]());
    if (!larger) return nullptr;
    stagingBuffer = std::move(larger);
    stagingCapacity = static_cast<uint32_t>(needed);
  }
  if (!stagingBuffer) return nullptr;
  uint8_t* out = stagingBuffer.get();

  int32_t copied = 0;
  // The order matters: the last accepted case takes anything beginning with FF and a nonzero byte,
  // so streams with surplus leading bytes must be caught before it or they would be copied
  // unmended. The longest result is n + 3 bytes: one FF added in front and two marker bytes
  // behind.
  if (StartsWith(source, n, {0xFF, 0xD8, 0xFF, 0xE0})) {
    std::memcpy(out, source, n);
    copied = n;
  } else if (StartsWith(source, n, {0xFF, 0xFF, 0xD8, 0xFF, 0xE0})) {
    std::memcpy(out, source + 1, n - 1);
    copied = n - 1;
  } else if (StartsWith(source, n, {0xD8, 0xFF, 0xE0})) {
    out[0] = 0xFF;
    std::memcpy(out + 1, source, n);
    copied = n + 1;
  } else if (StartsWith(source + 2, n - 2, {0xFF, 0xD8, 0xFF, 0xE0})) {
    std::memcpy(out, source + 2, n - 2);
    copied = n - 2;
  } else if (source[0] == 0xFF && source[1] != 0) {
    std::memcpy(out, source, n);
    copied = n;
  } else {
    return nullptr;
  }
  // At least 4 bytes have been copied here (6 less the 2 skipped), so looking back two is within
  // the buffer.
  if (out[copied - 2] != 0xFF || out[copied - 1] != 0xD9) {
    out[copied] = 0xFF;
    out[copied + 1] = 0xD9;
    copied += 2;
  }
  length = copied;
  return out;
}

bool CImageCodec::DecodeJpeg(const uint8_t* source, int32_t length, uint8_t* destination, int32_t& width,
                             int32_t& height, BITMAPINFO& outInfo, size_t destinationSize) {
  return Decode(source, length, destination, width, height, outInfo, destinationSize, false);
}

bool CImageCodec::DecodeJpegTopDown32(const uint8_t* source, int32_t length, uint8_t* destination, int32_t& width,
                                      int32_t& height, BITMAPINFO& outInfo, size_t destinationSize) {
  return Decode(source, length, destination, width, height, outInfo, destinationSize, true);
}

bool CImageCodec::DecodeJpegTopDown32(const uint8_t* source, int32_t length, PixelBuffer& destination, int32_t& width,
                                      int32_t& height, BITMAPINFO& outInfo) {
  return Decode(source, length, destination.Data(), width, height, outInfo, destination.Capacity(), true, &destination);
}

bool CImageCodec::DecodeJpegTopDown32(const uint8_t* source, int32_t length, PixelBuffer& destination, int32_t& width,
                                      int32_t& height, BITMAPINFO& outInfo, HalvingsFor halvingsFor,
                                      const void* context) {
  return Decode(source, length, destination.Data(), width, height, outInfo, destination.Capacity(), true, &destination,
                halvingsFor, context);
}

bool CImageCodec::Decode(const uint8_t* source, int32_t length, uint8_t* destination, int32_t& width, int32_t& height,
                         BITMAPINFO& outInfo, size_t destinationSize, bool topDown32, PixelBuffer* growing,
                         HalvingsFor halvingsFor, const void* context) {
  if (!destination && !growing) return false;
  int32_t normalisedLength = length;
  const uint8_t* stream = NormaliseJpeg(source, normalisedLength);
  if (!stream) return false;

  IjlSession session;
  JPEG_CORE_PROPERTIES& jcprops = session.props();
  if (ijlInit(&jcprops) != IJL_OK) return false;
  jcprops.JPGBytes = stream;
  jcprops.JPGSizeBytes = normalisedLength;
  // Reads only the header, since the scale, layout and buffer size below depend on the picture's
  // dimensions and channels.
  if (ijlRead(&jcprops, IJL_JBUFF_READPARAMS) != IJL_OK) return false;

  if (jcprops.JPGWidth < 1 || jcprops.JPGHeight < 1 || jcprops.JPGWidth > kMaxSide || jcprops.JPGHeight > kMaxSide)
    return false;
  // The callback sees only sizes that passed the check above, and its answer is clamped because it
  // later indexes kModes.
  const int halvings =
      halvingsFor ? std::clamp(halvingsFor(context, jcprops.JPGWidth, jcprops.JPGHeight), 0, kMaxHalvings) : 0;
  // Rounds up: a width of 705 with 2 halvings gives (705 + 3) >> 2 = 177.
  const int32_t w = (jcprops.JPGWidth + (1 << halvings) - 1) >> halvings;
  const int32_t h = (jcprops.JPGHeight + (1 << halvings) - 1) >> halvings;

  switch (jcprops.JPGChannels) {
    case 1:
      jcprops.JPGColor = IJL_G;
      jcprops.DIBColor = IJL_BGR;
      jcprops.DIBChannels = topDown32 ? 4 : 3;
      break;
    case 3:
      jcprops.JPGColor = IJL_YCBCR;
      jcprops.DIBColor = IJL_BGR;
      jcprops.DIBChannels = topDown32 ? 4 : 3;
      break;
    case 4:
      jcprops.JPGColor = IJL_YCBCRA_FPX;
      jcprops.DIBColor = IJL_RGBA_FPX;
      jcprops.DIBChannels = 4;
      break;
    default:
      jcprops.JPGColor = IJL_OTHER;
      jcprops.DIBColor = IJL_OTHER;
      jcprops.DIBChannels = jcprops.JPGChannels;
      break;
  }
  const uint16_t bits = jcprops.DIBChannels == 3 ? 24 : 32;
  // w <= kMaxSide and channels <= 4: no overflow.
  const int32_t rowBytes = w * jcprops.DIBChannels;
  // Rows are padded to 4 bytes: 177 pixels of 3 channels take 531 bytes and get 1 of padding. With
  // 4 channels the padding is 0.
  jcprops.DIBPadBytes = ((rowBytes + 3) / 4) * 4 - rowBytes;
  jcprops.DIBWidth = w;
  // Four-channel pictures keep their bottom-up rows either way.
  const bool topDown = topDown32 && jcprops.DIBColor == IJL_BGR;
  // The library and the DIB header use opposite signs: a positive DIBHeight here goes with a
  // negative biHeight below, both meaning top-down.
  jcprops.DIBHeight = topDown ? h : -h;  // negative: bottom-up rows

  BITMAPINFO decoded = info;
  decoded.bmiHeader.biBitCount = bits;
  decoded.bmiHeader.biWidth = w;
  decoded.bmiHeader.biHeight = topDown ? -h : h;
  decoded.bmiHeader.biSizeImage = static_cast<uint32_t>(h) * ((w * bits / 8 + 3) / 4) * 4;
  decoded.bmiHeader.biCompression = BI_RGB;
  // If growing fails, the pointer and capacity passed in stay in force, and the check below
  // decides whether the old buffer can still hold the picture.
  if (growing && growing->Reserve(decoded.bmiHeader.biSizeImage)) {
    destination = growing->Data();
    destinationSize = growing->Capacity();
  }
  // Must come before the decode, which writes biSizeImage bytes through destination.
  if (decoded.bmiHeader.biSizeImage > destinationSize) return false;

  jcprops.DIBBytes = destination;
  jcprops.DIBSizeBytes = destinationSize;
  static constexpr int kModes[] = {IJL_JBUFF_READWHOLEIMAGE, IJL_JBUFF_READONEHALF, IJL_JBUFF_READONEQUARTER,
                                   IJL_JBUFF_READONEEIGHTH};
  if (ijlRead(&jcprops, kModes[halvings]) != IJL_OK) return false;

  // Four-channel rows have no padding, so the pixels can be walked as one run of w x h.
  if (jcprops.DIBColor == IJL_RGBA_FPX) PremultiplyAlpha(destination, w, h);
  // info is replaced only once the decode has succeeded, so after a failure it still describes the
  // last good picture.
  info = decoded;
  std::memcpy(&outInfo, &info, sizeof(BITMAPINFO));
  width = w;
  height = h;
  return true;
}

void CImageCodec::PremultiplyAlpha(uint8_t* pixels, int32_t w, int32_t h) {
  if (!pixels || w <= 0 || h <= 0) return;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    const unsigned a = pixels[3];
    // All three colours are read before any is written, because red and blue trade places in the
    // same four bytes. With alpha 128 a colour of 200 becomes (25,600 + 1) >> 8 = 100; the alpha
    // byte stays as it is.
    const unsigned b0 = pixels[0], b1 = pixels[1], b2 = pixels[2];
    pixels[0] = static_cast<uint8_t>((b2 * a + 1) >> 8);
    pixels[1] = static_cast<uint8_t>((b1 * a + 1) >> 8);
    pixels[2] = static_cast<uint8_t>((b0 * a + 1) >> 8);
  }
}

}  // namespace varnel
