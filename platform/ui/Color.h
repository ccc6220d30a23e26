#pragma once
#include <cstdint>

namespace varnel {

// 0x00BBGGRR, the colour word every drawing call takes and GetPixel returns.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GetGValue(COLORREF c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return static_cast<uint8_t>(c >> 16); }

// Returned by GetPixel outside the bitmap.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

}  // namespace varnel
