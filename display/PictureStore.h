#pragma once
#include <cstddef>
#include <cstdint>

#include "display/PictureSlot.h"
#include "platform/Dib.h"
#include "platform/ui/Geometry.h"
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
  size_t offset = 0;  // first's bytes from the picture's start
  size_t stride = 0;
};
// The parts of a split picture of layout (the record's layout flags & 3):
// how many (0 for a picture its Store* call refuses), into parts[0..3].
int SplitParts(uint32_t layout, bool ntsc, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes,
               FrameKind kind, SplitPart (&parts)[4]);

// A split picture decoded 2^reduction times smaller each way (info, pixels)
// whose whole picture is described by whole and carries camera code: each
// part 2^reduction times smaller than the whole split's (part: in the reduced
// picture, every row of its slot a copy of one between firstRow and lastRow),
// showing what the whole part shows within a row. Only for pictures whose
// width 2^(reduction + 1) divides; 0 parts otherwise.
struct ReducedSplitPart {
  SplitPart part;
  int32_t wholeWidth = 0;  // the whole split's part
  int32_t wholeHeight = 0;
};
int ReducedSplitParts(uint32_t layout, bool ntsc, const BITMAPINFO& whole, int code, int reduction,
                      const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, ReducedSplitPart (&parts)[4]);
// The first camera and the size (width, rows) of each of the parts a split
// picture of width x height carrying code gives: how many, 0 when refused.
int SplitPartSize(uint32_t layout, bool ntsc, int32_t width, int32_t height, int code, int& firstCamera, SIZE& part);
// Those parts into their slots, marked with the reduction and the whole part's size.
ChannelMask StoreReducedSplit(PictureSlots& slots, uint32_t layout, bool ntsc, const RecTime& time,
                              const BITMAPINFO& whole, int code, int reduction, const BITMAPINFO& info,
                              const uint8_t* pixels, size_t pixelBytes);

}  // namespace varnel
