#pragma once
#include <cstdint>

#include "platform/Dib.h"
#include "platform/ui/Geometry.h"

namespace varnel {

// A camera's cell enlarged to a rectangle of its picture. The region is in
// the coordinates of the camera's bitmap (CameraBitmapHeight: a field
// picture's rows doubled, the top row first), the picture an examiner saves
// and prints, so that a region read off a still names the same pixels.
struct PictureZoom {
  int camera = -1;  // -1: no cell is zoomed
  RECT region{};
};

// A point of the display in a camera's picture: its camera, the point in the
// bitmap's coordinates and the bitmap's size.
struct PictureSpot {
  int camera = -1;
  POINT point{};
  SIZE picture{};
};

// The camera bitmap's size of a stored picture; {0, 0} when it has none.
SIZE CameraBitmapSize(const BITMAPINFO& info);
// The part of the picture a cell shows (its edges cut off), in the camera
// bitmap's coordinates; cropsAsBottomUp as the slot says.
RECT ShownPart(const BITMAPINFO& info, bool cropsAsBottomUp);
// The DIB source rectangle (StretchDIBits' coordinates) of a region of the
// camera bitmap; empty when the region does not lie in the picture.
RECT RegionSource(const BITMAPINFO& info, const RECT& region);
// Point p of a cell showing part of a picture, in the part's coordinates.
POINT CellToPicture(const RECT& cell, const RECT& part, POINT p);

}  // namespace varnel
