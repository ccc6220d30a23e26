#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Dib.h"
#include "platform/PixelBuffer.h"

namespace varnel {

// Decodes the JPEG pictures of block-stream files into bottom-up DIBs (24 bits
// for grey and colour, 32 bits premultiplied BGRA for four-channel JPEGs),
// after mending the damaged start and end markers recorders leave behind.
// One instance for the process, used by the display thread only.
class CImageCodec {
 public:
  // Largest picture side accepted: beyond what any recorder writes, and a
  // bound on what a damaged header can ask for.
  static constexpr int32_t kMaxSide = kMaxPictureSide;
  // Size of the staging buffer after construction.
  static constexpr uint32_t kInitialStagingBytes = 655'360;
  // The edit work buffer the pictures are decoded into.
  static constexpr size_t kDestinationBytes = 2'359'296;

  CImageCodec();
  virtual ~CImageCodec();
  CImageCodec(const CImageCodec&) = delete;
  CImageCodec& operator=(const CImageCodec&) = delete;

  // Decodes length bytes at source into destination (destinationSize bytes).
  // On success fills destination, outInfo (a copy of info), width and height
  // and returns true. On failure returns false and leaves the three outputs
  // alone; destination may be partly written when the picture data was bad.
  bool DecodeJpeg(const uint8_t* source, int32_t length, uint8_t* destination, int32_t& width, int32_t& height,
                  BITMAPINFO& outInfo, size_t destinationSize = kDestinationBytes);
  // As DecodeJpeg, but grey and colour pictures come out top-down in 32 bits
  // (blue, green, red, unused): the layout the display stores and scales in
  // place, so that no copy to 32 bits follows each picture.
  bool DecodeJpegTopDown32(const uint8_t* source, int32_t length, uint8_t* destination, int32_t& width, int32_t& height,
                           BITMAPINFO& outInfo, size_t destinationSize = kDestinationBytes);
  // As DecodeJpegTopDown32, into destination grown to the picture's size
  // first (and kept as it was when the picture is refused before decoding).
  bool DecodeJpegTopDown32(const uint8_t* source, int32_t length, PixelBuffer& destination, int32_t& width,
                           int32_t& height, BITMAPINFO& outInfo);
  // As that, scaled in the decode by 2^-halvings (each side rounded up),
  // halvings (0..kMaxHalvings) as halvingsFor answers for the picture's own
  // width and height, read first; width, height and outInfo give the size
  // decoded.
  static constexpr int kMaxHalvings = 3;
  using HalvingsFor = int (*)(const void* context, int32_t width, int32_t height);
  bool DecodeJpegTopDown32(const uint8_t* source, int32_t length, PixelBuffer& destination, int32_t& width,
                           int32_t& height, BITMAPINFO& outInfo, HalvingsFor halvingsFor, const void* context);

  // Copies the stream into the staging buffer with its start marker (FF D8
  // FF E0) and end marker (FF D9) repaired, sets length to the repaired length
  // and returns the staging buffer; null when the stream is not a JPEG (or is
  // shorter than 6 bytes) or no buffer could be had.
  const uint8_t* NormaliseJpeg(const uint8_t* source, int32_t& length);

  // Turns w x h pixels of red, green, blue, alpha into blue, green, red, alpha
  // with each colour multiplied by alpha / 256.
  static void PremultiplyAlpha(uint8_t* pixels, int32_t w, int32_t h);

  // The last picture decoded.
  const BITMAPINFO& Info() const { return info; }
  const uint8_t* StagingBuffer() const { return stagingBuffer.get(); }
  uint32_t StagingCapacity() const { return stagingCapacity; }

 private:
  bool Decode(const uint8_t* source, int32_t length, uint8_t* destination, int32_t& width, int32_t& height,
              BITMAPINFO& outInfo, size_t destinationSize, bool topDown32, PixelBuffer* growing = nullptr,
              HalvingsFor halvingsFor = nullptr, const void* context = nullptr);

  BITMAPINFO info{};
  std::unique_ptr<uint8_t[]> stagingBuffer;
  uint32_t stagingCapacity = 0;
};

}  // namespace varnel
