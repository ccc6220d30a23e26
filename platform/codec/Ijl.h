#pragma once
#include <cstddef>
#include <cstdint>

namespace varnel {

// Our JPEG library interface: a header read and a whole-picture read of a JPEG
// held in memory, decoding straight into the caller's DIB rows.
// Every function returns IJL_OK (0) or a negative result code; none throws.

inline constexpr int IJL_OK = 0;
inline constexpr int IJL_BAD_PROPERTIES = -1;    // null record or missing input
inline constexpr int IJL_NOT_INITIALISED = -2;   // ijlInit not called or failed
inline constexpr int IJL_BAD_MODE = -3;          // unknown read mode
inline constexpr int IJL_HEADER_ERROR = -4;      // not a JPEG the decoder understands
inline constexpr int IJL_UNSUPPORTED = -5;       // colour conversion we cannot do
inline constexpr int IJL_BAD_LAYOUT = -6;        // output size or padding inconsistent
inline constexpr int IJL_BUFFER_TOO_SMALL = -7;  // DIBSizeBytes cannot hold the picture
inline constexpr int IJL_DECODE_ERROR = -8;      // the entropy data could not be decoded
inline constexpr int IJL_MEMORY_ERROR = -9;

// Read modes.
inline constexpr int IJL_JBUFF_READPARAMS = 1;
inline constexpr int IJL_JBUFF_READWHOLEIMAGE = 3;
// The whole picture at 1/2, 1/4 or 1/8 of its size (each side rounded up),
// scaled in the inverse DCT: DIBWidth and DIBHeight give the scaled size.
inline constexpr int IJL_JBUFF_READONEHALF = 4;
inline constexpr int IJL_JBUFF_READONEQUARTER = 5;
inline constexpr int IJL_JBUFF_READONEEIGHTH = 6;

// Colour codes.
inline constexpr int IJL_BGR = 2;
inline constexpr int IJL_YCBCR = 3;
inline constexpr int IJL_G = 4;
inline constexpr int IJL_RGBA_FPX = 5;
inline constexpr int IJL_YCBCRA_FPX = 6;
inline constexpr int IJL_OTHER = 255;

// The state of one JPEG read. Clear it to zero, then ijlInit; ijlFree releases
// what ijlInit acquired (also after a failed ijlInit).
struct JPEG_CORE_PROPERTIES {
  // Input, set before either read.
  const uint8_t* JPGBytes;
  int32_t JPGSizeBytes;
  // Filled by the header read.
  int32_t JPGWidth;
  int32_t JPGHeight;
  int32_t JPGChannels;
  // Colour of the JPEG and of the output, set before the whole-picture read.
  int32_t JPGColor;
  int32_t DIBColor;
  int32_t DIBChannels;
  // Bytes after each row's pixels (0..3 for 4-byte aligned rows).
  int32_t DIBPadBytes;
  int32_t DIBWidth;
  // Negative: rows bottom-up (first row in memory = bottom row); positive: top-down.
  int32_t DIBHeight;
  uint8_t* DIBBytes;
  // Bytes the output may take; the whole-picture read refuses larger layouts.
  size_t DIBSizeBytes;
  // Decoder state owned by ijlInit/ijlFree.
  void* decoder;
};

int ijlInit(JPEG_CORE_PROPERTIES* jcprops);
int ijlFree(JPEG_CORE_PROPERTIES* jcprops);
int ijlRead(JPEG_CORE_PROPERTIES* jcprops, int mode);

}  // namespace varnel
