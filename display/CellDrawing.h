#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Gdi.h"
#include "records/RecTime.h"

namespace varnel {

// The part of a picture a cell shows: its edges, where recorders leave noise,
// are cut off. In the DIB coordinates of the stretch call (for a bottom-up
// picture y counts from its bottom row). Empty for pictures too small to crop.
RECT StretchSource(int32_t width, int32_t height);
// The same part of a picture of wholeWidth x wholeHeight decoded 2^halvings
// times smaller each way, in the smaller picture's coordinates.
RECT ReducedStretchSource(int32_t wholeWidth, int32_t wholeHeight, int halvings);

// Pictures of one video field are shown at frame height: the height of the
// camera bitmaps made for capture, snapshot and print...
int32_t CameraBitmapHeight(int32_t width, int32_t height);
// ...and the height reported to the capture library, whose rule for wide
// pictures stops at 300 rows instead of 400. Both keep the sign of height.
int32_t CaptureHeight(int32_t width, int32_t height);

// Where an overlay text goes in a text area, for a font of `points` points
// (used as a pixel count): position 1 is the camera title at the top left,
// position 8 the date and time above the bottom, centred.
inline constexpr int kTitlePosition = 1;
inline constexpr int kTimePosition = 8;
struct TextPlacement {
  RECT rect;
  uint32_t format;
};
TextPlacement PlaceText(int position, const RECT& area, int32_t points);

// Overlay text keeps this many pixels clear on each side of its rectangle.
inline constexpr int32_t kOverlayTextMargin = 4;
// Below this size the text is no longer read more easily than shortened.
inline constexpr int32_t kSmallestOverlayPoints = 6;

// Where and at which size an overlay text reads whole: its own placement
// when it fits there; else across the whole text area, at the given size or
// the largest smaller one that fits. Only text that does not fit even at the
// smallest size is left to the format's ellipsis. widthAt gives the text's
// width in pixels at a size in points.
struct FittedText {
  TextPlacement place;
  int32_t points;
};
FittedText FitText(int position, const RECT& area, int32_t points, const std::function<int32_t(int32_t)>& widthAt);

// Text drawn four times in the outline colour one pixel off in each diagonal,
// then once in the text colour; the DC's background and mapping modes are
// restored afterwards.
void DrawOutlinedText(HDC dc, const RECT& rect, uint32_t format, COLORREF outline, COLORREF text,
                      std::u16string_view content);

// "2007/03/05 14:07:09".
std::u16string FormatOverlayTime(const RecTime& time);

// The overlay font: Arial of `points` points at the DC's resolution.
HFONT CreateOverlayFont(HDC dc, int32_t points);

}  // namespace varnel
