#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Dib.h"

struct opj_image;

namespace varnel {

// Results of a JPEG 2000 decode: 1 is success, anything else a failure.
inline constexpr int kJ2KOk = 1;
inline constexpr int kJ2KBadArguments = 0;
inline constexpr int kJ2KHeaderError = -1;  // not a codestream the decoder accepts
inline constexpr int kJ2KTooLarge = -2;     // the picture would not fit the destination
inline constexpr int kJ2KUnsupported = -3;  // component layout we cannot show
inline constexpr int kJ2KDecodeError = -4;  // damaged or truncated picture data
inline constexpr int kJ2KMemoryError = -5;

// The edit work buffer that every decoded picture goes to.
inline constexpr size_t kJ2KDestinationBytes = 2'359'296;

// Decodes raw JPEG 2000 codestreams (not JP2 files) into top-down 32-bit DIBs
// (blue, green, red, 0). Not thread-safe: use one decoder per thread.
class J2KDecoder {
 public:
  J2KDecoder();
  ~J2KDecoder();
  J2KDecoder(const J2KDecoder&) = delete;
  J2KDecoder& operator=(const J2KDecoder&) = delete;

  // Decodes length bytes at source into destination (destinationSize bytes)
  // and describes the result in info: biHeight = -height, 32 bits, BI_RGB,
  // biSizeImage = width * height * 4. Writes width, height and *info only on
  // success; a refused picture (too large, unsupported) leaves destination
  // untouched, a damaged one may leave it partly written.
  int DecodeBuf(const unsigned char* source, int length, unsigned char* destination, int& width, int& height,
                BITMAPINFO* info, size_t destinationSize = kJ2KDestinationBytes);

  // As that, 2^reduction times smaller each way (each side rounded up) by
  // leaving out the finest resolution levels; *reduced tells the reduction
  // decoded at, which is lower than asked when the codestream has fewer
  // levels or planes of another shape (0: whole).
  int DecodeReduced(const unsigned char* source, int length, int reduction, unsigned char* destination, int& width,
                    int& height, BITMAPINFO* info, size_t destinationSize, int* reduced);

  // Only the pixels [left, right) x [top, bottom) at full resolution, into
  // destination laid out as the whole picture's first `bottom` rows (width
  // from the codestream, 4 bytes a pixel); the rest of those rows is zero.
  // width and height give the whole picture's size.
  int DecodeArea(const unsigned char* source, int length, int left, int top, int right, int bottom,
                 unsigned char* destination, size_t destinationSize, int& width, int& height);

 private:
  struct Request {
    int reduction = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // an area at full resolution when right > left
  };
  int Decode(const unsigned char* source, int length, const Request& request, unsigned char* destination, int& width,
             int& height, BITMAPINFO* info, size_t destinationSize, int* reduced);
  int Convert(const opj_image& image, unsigned char* destination, int width, int height);

  // Reused across pictures so that a steady stream of one size allocates nothing here.
  std::vector<int32_t> columnMaps_;
  std::vector<unsigned char> areaPixels_;
};

}  // namespace varnel
