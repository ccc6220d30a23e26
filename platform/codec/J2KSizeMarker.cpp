/*
 * Reads a codestream's declared sizes straight from its first bytes, writing them out only after
 * every check has passed, so that the fit test can then weigh them against the byte count.
 */
#include "platform/codec/J2KSizeMarker.h"

namespace varnel {
namespace {

uint32_t Big16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t Big32(const uint8_t* p) { return Big16(p) << 16 | Big16(p + 2); }

// SOC, then SIZ: its length, capabilities, then eight 32-bit sizes and the component count.
constexpr size_t kSizStart = 2;
constexpr size_t kSizFixedBytes = 2 + 2 + 2 + 8 * 4 + 2;
constexpr size_t kComponentBytes = 3;
constexpr uint64_t kTilePartHeaderBytes = 14;

}  // namespace

bool ReadJ2KDeclaredSize(const uint8_t* source, size_t length, J2KDeclaredSize& size) {
  if (!source || length < kSizStart + kSizFixedBytes) return false;
  if (Big16(source) != 0xFF4F || Big16(source + kSizStart) != 0xFF51) return false;
  const uint8_t* siz = source + kSizStart + 2;
  const uint32_t segment = Big16(siz);
  const uint32_t x1 = Big32(siz + 4), y1 = Big32(siz + 8);
  const uint32_t x0 = Big32(siz + 12), y0 = Big32(siz + 16);
  const uint32_t tileWidth = Big32(siz + 20), tileHeight = Big32(siz + 24);
  const uint32_t tileX0 = Big32(siz + 28), tileY0 = Big32(siz + 32);
  const uint32_t components = Big16(siz + 36);
  // The fixed part counts the marker itself, which the length field does not: 40 - 2 + 3 * 3 = 47
  // for three components.
  if (components == 0 || segment != kSizFixedBytes - 2 + kComponentBytes * components) return false;
  if (length < kSizStart + 2 + segment) return false;
  // The picture's origin lies in the first tile, which lies inside the grid.
  if (x1 <= x0 || y1 <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0 ||
      uint64_t{tileX0} + tileWidth <= x0 || uint64_t{tileY0} + tileHeight <= y0)
    return false;
  size.width = x1 - x0;
  size.height = y1 - y0;
  // Rounds up, so that a partial tile counts: 352 columns in tiles of 176 from 0 give (352 + 175)
  // / 176 = 2.
  const uint64_t across = (uint64_t{x1} - tileX0 + tileWidth - 1) / tileWidth;
  const uint64_t down = (uint64_t{y1} - tileY0 + tileHeight - 1) / tileHeight;
  size.tiles = across * down;  // each below 2^32: no overflow
  size.components = components;
  return true;
}

bool J2KDeclarationFitsBytes(const J2KDeclaredSize& size, size_t length) {
  // 720 x 720 in 4 x 4 tiles makes 32400 tiles, which need 453600 bytes. The first test bounds the
  // tile count before it is multiplied.
  return size.tiles <= length / kTilePartHeaderBytes && size.tiles * size.components <= length;
}

}  // namespace varnel
