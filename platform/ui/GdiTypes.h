#pragma once
#include <cstdint>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Handle.h"

namespace varnel {

struct DcTag;
struct BitmapTag;
struct PenTag;
struct BrushTag;
struct FontTag;
using HDC = Handle<DcTag>;
using HBITMAP = Handle<BitmapTag>;
using HPEN = Handle<PenTag>;
using HBRUSH = Handle<BrushTag>;
using HFONT = Handle<FontTag>;

// Raster operations: only a plain copy is offered.
inline constexpr uint32_t SRCCOPY = 0x00CC0020;

// Stretch modes. HALFTONE averages the source area under each destination
// pixel (smooth scaling); every other mode picks the nearest source pixel.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Background modes for text.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr int MM_TEXT = 1;

inline constexpr uint32_t DIB_RGB_COLORS = 0;

// Pen styles: only solid lines are drawn; PS_NULL draws nothing.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

// Font weights, charsets, pitches and qualities accepted by CreateFont.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_HEAVY = 900;
inline constexpr uint32_t ANSI_CHARSET = 0;
inline constexpr uint32_t DEFAULT_CHARSET = 1;
inline constexpr uint32_t OUT_DEFAULT_PRECIS = 0;
inline constexpr uint32_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr uint32_t DEFAULT_QUALITY = 0;
inline constexpr uint32_t NONANTIALIASED_QUALITY = 3;
inline constexpr uint32_t ANTIALIASED_QUALITY = 4;
inline constexpr uint32_t DEFAULT_PITCH = 0;
inline constexpr uint32_t FIXED_PITCH = 1;
inline constexpr uint32_t VARIABLE_PITCH = 2;
inline constexpr uint32_t FF_DONTCARE = 0;

// DrawText formats.
inline constexpr uint32_t DT_TOP = 0x0;
inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_VCENTER = 0x4;
inline constexpr uint32_t DT_BOTTOM = 0x8;
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_EXPANDTABS = 0x40;
inline constexpr uint32_t DT_TABSTOP = 0x80;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_CALCRECT = 0x400;
inline constexpr uint32_t DT_NOPREFIX = 0x800;
inline constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
inline constexpr uint32_t DT_WORD_ELLIPSIS = 0x40000;

// Extra parameters of DrawTextEx. The tab length is in average character
// widths; the margins are in pixels.
struct DRAWTEXTPARAMS {
  uint32_t cbSize = sizeof(DRAWTEXTPARAMS);
  int32_t iTabLength = 0;
  int32_t iLeftMargin = 0;
  int32_t iRightMargin = 0;
  uint32_t uiLengthDrawn = 0;
};
static_assert(sizeof(DRAWTEXTPARAMS) == 20);

// GetDeviceCaps indexes.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// Stock objects: shared, never deleted (DeleteObject on them does nothing).
enum class StockBrush { White, LightGrey, Grey, DarkGrey, Black, Null };
enum class StockPen { White, Black, Null };

}  // namespace varnel
