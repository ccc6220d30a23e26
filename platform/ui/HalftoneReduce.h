#pragma once
#include <cstddef>
#include <cstdint>

namespace varnel {

// Below this many pixels either way a source is left to the toolkit: the box
// filter averages a source of a few pixels unevenly.
inline constexpr int32_t kSmallestHalftoneSource = 8;

// The halftone reduction of a top-down 32-bit picture read in place (blue,
// green, red, any fourth byte) into opaque pixels: libyuv's vector box filter
// on the calling thread (the toolkit's smooth scaling shares each picture out
// over a pool of threads of its own). width x height pixels at source
// (rowBytes apart) to toWidth x toHeight at out (outRowBytes apart, outBytes
// in all); false unless it is a reduction that fits, of a source of at least
// kSmallestHalftoneSource both ways. Any thread.
bool HalftoneReduce(const uint8_t* source, int32_t width, int32_t height, size_t rowBytes, int32_t toWidth,
                    int32_t toHeight, uint8_t* out, size_t outRowBytes, size_t outBytes);

}  // namespace varnel
