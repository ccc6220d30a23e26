#pragma once
#include <cstdint>
#include <vector>

namespace varnel {

// One component of a picture to encode: ceil(width / dx) x ceil(height / dy)
// samples, row by row, top row first.
struct J2KPlane {
  std::vector<int32_t> samples;
  int dx = 1;
  int dy = 1;
  int prec = 8;
  bool sgnd = false;
};

struct J2KEncodeOptions {
  // Compression ratio of the single quality layer (20 = a twentieth of the raw
  // size); 0 or less encodes losslessly.
  float rate = 0;
  // Multi-component (colour) transform for three equally sampled planes.
  bool mct = true;
};

// Encodes planes as a raw JPEG 2000 codestream (J2K, not JP2): one tile, as
// many resolution levels as the smallest plane allows (at most 6).
// Empty on any failure (no planes, sizes that disagree, library error).
std::vector<uint8_t> EncodeJ2KPlanes(const std::vector<J2KPlane>& planes, int width, int height,
                                     const J2KEncodeOptions& options = {});

// Encodes a top-down 32-bit picture (blue, green, red, unused; rows of
// width * 4 bytes) as a three-component colour codestream.
std::vector<uint8_t> EncodeJ2K(const uint8_t* bgr32, int width, int height, float rate);

}  // namespace varnel
