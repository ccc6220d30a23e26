#pragma once
#include <cstddef>
#include <cstdint>

#include "display/PictureSlot.h"
#include "platform/Dib.h"
#include "records/RecTime.h"
#include "records/RecordRules.h"

namespace varnel {

// Copying decoded pictures into the camera slots. Each returns the cameras
// stored, 0 when the picture is refused: a source whose rows do not fit
// pixelBytes, a part larger than a slot, a picture too small for the copy
// rules, or (for the split pictures, which carry a camera code) one that is
// not 32 bits per pixel. A refused picture leaves every slot as it was.
//
// The split pictures are top rows first in memory as the JPEG 2000 decoder
// gives them; rows 0..2 carry the camera code and are never shown. ntsc
// pictures drop them, the others cover them with copies of row 3.

// A whole picture into slot `camera`, rows unchanged.
ChannelMask StorePicture(PictureSlots& slots, const RecTime& time, const BITMAPINFO& info, const uint8_t* pixels,
                         size_t pixelBytes, int camera);
// One camera.
ChannelMask StoreSingle(PictureSlots& slots, bool ntsc, const RecTime& time, const BITMAPINFO& info,
                        const uint8_t* pixels, size_t pixelBytes, FrameKind kind);
// Two cameras side by side, the pair starting at an even camera.
ChannelMask StoreHalves(PictureSlots& slots, bool ntsc, const RecTime& time, const BITMAPINFO& info,
                        const uint8_t* pixels, size_t pixelBytes, FrameKind kind);
// Four cameras two by two, the group starting at a multiple of 4.
ChannelMask StoreQuarters(PictureSlots& slots, bool ntsc, const RecTime& time, const BITMAPINFO& info,
                          const uint8_t* pixels, size_t pixelBytes, FrameKind kind);

// A split picture is drawn as it is stored only when its record's first
// payload byte (after the FrameHeader) is 0xF0 or 0xF1; other pictures are
// shown at their cameras' next refresh. recordBytes must exceed the header.
bool IsDrawnWhenStored(const uint8_t* record);

// Where the rows a split stores for each camera lie in the picture, for work
// done on a picture before it is stored (another thread may prepare a cell
// from it). Slot rows [firstRow, lastRow] of the part are plain copies of
// the picture rows at first, first + stride, ...; the other rows repeat one
// of those. Camera, width and height are those the Store* call of the
// picture's layout gives the part's slot.
struct SplitPart {
  int camera = -1;
  int32_t width = 0;
  int32_t height = 0;  // biHeight, its sign kept
  int32_t firstRow = 0;
  int32_t lastRow = -1;
  const uint8_t* first = nullptr;
  size_t stride = 0;
};
// The parts of a split picture of layout (the record's layout flags & 3):
// how many (0 for a picture its Store* call refuses), into parts[0..3].
int SplitParts(uint32_t layout, bool ntsc, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes,
               FrameKind kind, SplitPart (&parts)[4]);

}  // namespace varnel
