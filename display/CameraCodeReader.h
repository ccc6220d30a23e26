#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Dib.h"
#include "platform/ui/Geometry.h"
#include "records/RecordRules.h"

namespace varnel {

// The camera number 0..15 the recorder stamped into the first rows of a
// 32-bit picture as light and dark blocks, in the pattern of the record's
// FrameKind. Pixels beyond pixelBytes read as dark; unreadable codes give 0.
int ReadCameraCode(const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, FrameKind kind);

// The pixels ReadCameraCode reads for kind, in picture coordinates (right and
// bottom exclusive): a picture at least that wide whose rows there hold the
// whole decode's pixels gives the same code.
RECT CameraCodeArea(FrameKind kind);

}  // namespace varnel
