#pragma once
#include <cstdint>
#include <vector>

namespace varnel {

// Byte layout of the pixels handed to EncodeJpeg.
enum class JpegPixels {
  Bgr,   // 3 bytes: blue, green, red
  Bgrx,  // 4 bytes: blue, green, red, unused (a 32-bit DIB)
  Grey,  // 1 byte
  Cmyk,  // 4 bytes of ink; written as a four-channel (YCCK) JPEG
};

enum class JpegSampling { S444, S422, S420, Grey };

struct JpegEncodeOptions {
  int quality = 85;  // 1..100
  JpegSampling sampling = JpegSampling::S420;
  // Rows in memory bottom row first, as in a DIB with positive biHeight.
  bool bottomUp = false;
};

// Encodes height rows of width pixels, pitch bytes apart, as a baseline JFIF
// JPEG (or Adobe YCCK for Cmyk). Grey input needs JpegSampling::Grey; any
// input with JpegSampling::Grey gives a one-channel JPEG.
// Empty on any failure.
std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, int pitch, JpegPixels format,
                                const JpegEncodeOptions& options = {});

}  // namespace varnel
