#include "display/PictureStore.h"

#include <algorithm>
#include <cstring>

#include "display/CameraCodeReader.h"

namespace varnel {
namespace {

constexpr int kCodeRows = 3;

// The geometry of a split picture, once it is known to be readable.
struct SplitSource {
  const uint8_t* pixels;
  size_t bytes;       // rows x S, all inside the caller's buffer
  int32_t rows;       // |biHeight|
  size_t rowBytes;    // S
  int32_t halfWidth;  // w2
  size_t halfBytes;   // S2
};

// Without pixels only the geometry is planned (the camera code given).
bool ReadableSplit(const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, SplitSource& s,
                   bool needPixels = true) {
  if ((needPixels && !pixels) || info.bmiHeader.biBitCount != 32) return false;
  const auto bytes = PictureBytes(info);
  if (!bytes || *bytes > pixelBytes) return false;
  s.pixels = pixels;
  s.bytes = *bytes;
  s.rows = std::abs(info.bmiHeader.biHeight);
  s.rowBytes = DibRowBytes(info.bmiHeader.biWidth, 32);
  s.halfWidth = info.bmiHeader.biWidth / 2;
  s.halfBytes = DibRowBytes(s.halfWidth, 32);
  return true;
}

// The part's header: the picture's, with the part's size (height keeps its sign).
void Stamp(PictureSlot& slot, const RecTime& time, const BITMAPINFO& info, int32_t width, int32_t rows) {
  slot.time = time;
  slot.info = info;
  slot.info.bmiHeader.biWidth = width;
  slot.info.bmiHeader.biHeight = info.bmiHeader.biHeight < 0 ? -rows : rows;
  slot.hasPicture = 1;
  slot.cropsAsBottomUp = false;
}

// Each slot grown to bytes where it holds less.
bool SlotsWritable(PictureSlots& slots, int first, int count, size_t bytes) {
  if (first < 0 || first + count > kCameraSlots) return false;
  for (int i = first; i < first + count; ++i)
    if (!slots[i].pixels || !slots[i].pixels.Reserve(bytes)) return false;
  return true;
}

// Copies one row of `length` bytes; `from` is a byte offset into the source.
void Row(uint8_t* slot, size_t slotRow, size_t length, const SplitSource& s, size_t from) {
  std::memcpy(slot + slotRow * length, s.pixels + from, length);
}

// A split picture that its Store* call accepts: the first camera, the parts'
// size, and (quarters) the first picture step of the lower parts.
struct SplitPlan {
  SplitSource s;
  int camera = 0;
  int count = 0;
  int32_t width = 0;
  int32_t rows = 0;
  size_t k0 = 0;
};

bool InCameraRange(const SplitPlan& p) { return p.camera >= 0 && p.camera + p.count <= kCameraSlots; }

bool PlanSingle(bool ntsc, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, FrameKind kind,
                SplitPlan& p, int code = -1) {
  if (!ReadableSplit(info, pixels, pixelBytes, p.s, code < 0) || p.s.rows < kCodeRows + 1) return false;
  p.rows = ntsc ? p.s.rows - kCodeRows : p.s.rows;
  if (size_t(p.rows) * p.s.rowBytes > kMaxPictureBytes) return false;
  p.camera = (code >= 0 ? code : ReadCameraCode(info, pixels, p.s.bytes, kind));
  p.count = 1;
  p.width = info.bmiHeader.biWidth;
  return InCameraRange(p);
}

bool PlanHalves(bool ntsc, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, FrameKind kind,
                SplitPlan& p, int code = -1) {
  if (!ReadableSplit(info, pixels, pixelBytes, p.s, code < 0) || p.s.rows < kCodeRows + 1 || p.s.halfWidth < 1)
    return false;
  p.rows = ntsc ? p.s.rows - kCodeRows : p.s.rows;
  if (size_t(p.rows) * p.s.halfBytes > kMaxPictureBytes) return false;
  p.camera = (code >= 0 ? code : ReadCameraCode(info, pixels, p.s.bytes, kind)) & ~1;
  p.count = 2;
  p.width = p.s.halfWidth;
  return InCameraRange(p);
}

bool PlanQuarters(bool ntsc, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, FrameKind kind,
                  SplitPlan& p, int code = -1) {
  if (!ReadableSplit(info, pixels, pixelBytes, p.s, code < 0) || p.s.halfWidth < 1) return false;
  const int32_t hq = (p.s.rows - kCodeRows - (ntsc ? 0 : 1)) / 2;
  // Rows 0 and 1 of the upper parts, and row hq - 2 that the last row repeats.
  if (hq < 2) return false;
  const size_t S2 = p.s.halfBytes;
  if (size_t(hq) * S2 > kMaxPictureBytes) return false;
  p.k0 = size_t(std::max(hq - 3, 0)) + (ntsc ? 0 : 1);
  // The last step read must lie inside the picture (odd widths make steps shorter than rows).
  if (kCodeRows * p.s.rowBytes + (p.k0 + size_t(hq)) * 2 * S2 > p.s.bytes) return false;
  p.camera = (code >= 0 ? code : ReadCameraCode(info, pixels, p.s.bytes, kind)) & ~3;
  p.count = 4;
  p.width = p.s.halfWidth;
  p.rows = hq;
  return InCameraRange(p);
}

// One step of a split picture: the left and right halves of the picture's
// bytes [at, at + 2 * S2) into row slotRow of two parts.
void StepPair(uint8_t* left, uint8_t* right, size_t slotRow, const SplitSource& s, size_t at) {
  Row(left, slotRow, s.halfBytes, s, at);
  Row(right, slotRow, s.halfBytes, s, at + s.halfBytes);
}

}  // namespace

ChannelMask StorePicture(PictureSlots& slots, const RecTime& time, const BITMAPINFO& info, const uint8_t* pixels,
                         size_t pixelBytes, int camera) {
  const auto bytes = PictureBytes(info);
  if (!pixels || !bytes || *bytes > pixelBytes || !SlotsWritable(slots, camera, 1, *bytes)) return 0;
  PictureSlot& slot = slots[camera];
  std::memcpy(slot.pixels.Data(), pixels, *bytes);
  Stamp(slot, time, info, info.bmiHeader.biWidth, std::abs(info.bmiHeader.biHeight));
  slot.cropsAsBottomUp = info.bmiHeader.biHeight < 0;
  return ChannelMask{1} << camera;
}

ChannelMask StoreSingle(PictureSlots& slots, bool ntsc, const RecTime& time, const BITMAPINFO& info,
                        const uint8_t* pixels, size_t pixelBytes, FrameKind kind) {
  SplitPlan p;
  if (!PlanSingle(ntsc, info, pixels, pixelBytes, kind, p) ||
      !SlotsWritable(slots, p.camera, 1, size_t(p.rows) * p.s.rowBytes))
    return 0;
  const SplitSource& s = p.s;
  const int32_t h = p.rows;
  const int c = p.camera;
  uint8_t* out = slots[c].pixels.Data();
  const size_t S = s.rowBytes;
  if (ntsc) {
    std::memcpy(out, pixels + kCodeRows * S, size_t(h) * S);
  } else {
    for (int d = 0; d < 3; ++d) Row(out, d, S, s, kCodeRows * S);
    for (int d = 3; d <= h - 2; ++d) Row(out, d, S, s, size_t(d + 1) * S);
    Row(out, h - 1, S, s, size_t(h - 1) * S);
  }
  Stamp(slots[c], time, info, p.width, h);
  return ChannelMask{1} << c;
}

ChannelMask StoreHalves(PictureSlots& slots, bool ntsc, const RecTime& time, const BITMAPINFO& info,
                        const uint8_t* pixels, size_t pixelBytes, FrameKind kind) {
  SplitPlan p;
  if (!PlanHalves(ntsc, info, pixels, pixelBytes, kind, p) ||
      !SlotsWritable(slots, p.camera, 2, size_t(p.rows) * p.s.halfBytes))
    return 0;
  const SplitSource& s = p.s;
  const int32_t h = p.rows;
  const int c = p.camera;
  const size_t S2 = s.halfBytes;
  uint8_t* left = slots[c].pixels.Data();
  uint8_t* right = slots[c + 1].pixels.Data();
  const size_t p3 = kCodeRows * s.rowBytes;
  auto step = [&](size_t slotRow, size_t k) { StepPair(left, right, slotRow, s, p3 + k * 2 * S2); };
  if (ntsc) {
    for (int d = 0; d < h; ++d) step(d, d);
  } else {
    step(0, 0);
    step(1, 0);
    for (int d = 2; d <= h - 2; ++d) step(d, d - 2);
    std::memcpy(left + size_t(h - 1) * S2, left + size_t(h - 2) * S2, S2);
    std::memcpy(right + size_t(h - 1) * S2, right + size_t(h - 2) * S2, S2);
  }
  Stamp(slots[c], time, info, p.width, h);
  Stamp(slots[c + 1], time, info, p.width, h);
  return ChannelMask{3} << c;
}

ChannelMask StoreQuarters(PictureSlots& slots, bool ntsc, const RecTime& time, const BITMAPINFO& info,
                          const uint8_t* pixels, size_t pixelBytes, FrameKind kind) {
  SplitPlan p;
  if (!PlanQuarters(ntsc, info, pixels, pixelBytes, kind, p) ||
      !SlotsWritable(slots, p.camera, 4, size_t(p.rows) * p.s.halfBytes))
    return 0;
  const SplitSource& s = p.s;
  const int32_t hq = p.rows;
  const int c = p.camera;
  const size_t S2 = s.halfBytes;
  const size_t k0 = p.k0;
  const size_t p3 = kCodeRows * s.rowBytes;
  uint8_t* part[4];
  for (int i = 0; i < 4; ++i) part[i] = slots[c + i].pixels.Data();
  auto step = [&](uint8_t* l, uint8_t* r, size_t slotRow, size_t k) { StepPair(l, r, slotRow, s, p3 + k * 2 * S2); };
  step(part[0], part[1], 0, 0);
  step(part[0], part[1], 1, 0);
  for (int d = 2; d <= hq - 2; ++d) step(part[0], part[1], d, d - 2);
  for (int i = 0; i < 2; ++i) std::memcpy(part[i] + size_t(hq - 1) * S2, part[i] + size_t(hq - 2) * S2, S2);
  for (int d = 0; d < hq; ++d) step(part[2], part[3], d, k0 + d);
  for (int i = 0; i < 4; ++i) Stamp(slots[c + i], time, info, p.width, hq);
  return ChannelMask{0xF} << c;
}

bool IsDrawnWhenStored(const uint8_t* record) {
  const uint8_t marker = record[sizeof(FrameHeader)];
  return marker == 0xF0 || marker == 0xF1;
}

namespace {

int PlannedParts(uint32_t layout, bool ntsc, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes,
                 FrameKind kind, int code, SplitPart (&parts)[4]) {
  SplitPlan p;
  bool planned = false;
  switch (layout) {
    case 0: planned = PlanSingle(ntsc, info, pixels, pixelBytes, kind, p, code); break;
    case 1: planned = PlanHalves(ntsc, info, pixels, pixelBytes, kind, p, code); break;
    case 2: planned = PlanQuarters(ntsc, info, pixels, pixelBytes, kind, p, code); break;
    default: break;
  }
  if (!planned) return 0;
  const int32_t height = info.bmiHeader.biHeight < 0 ? -p.rows : p.rows;
  const size_t p3 = kCodeRows * p.s.rowBytes;
  const size_t S2 = p.s.halfBytes;
  for (int i = 0; i < p.count; ++i) {
    SplitPart& part = parts[i];
    part = SplitPart{p.camera + i, p.width, height};
    const size_t column = (i & 1) ? S2 : 0;
    if (layout == 0) {
      // ntsc: every row from row 3 on; else slot row d is picture row d + 1
      // from row 3 to the last but one.
      part.firstRow = ntsc ? 0 : 3;
      part.lastRow = p.rows - (ntsc ? 1 : 2);
      part.offset = ntsc ? p3 : 4 * p.s.rowBytes;
      part.stride = p.s.rowBytes;
    } else if (layout == 1 || i < 2) {
      // Pairs, and the upper parts of a quad: slot row d is step d - 2
      // (ntsc pairs: step d).
      const bool allRows = layout == 1 && ntsc;
      part.firstRow = allRows ? 0 : 2;
      part.lastRow = p.rows - (allRows ? 1 : 2);
      part.offset = p3 + column;
      part.stride = 2 * S2;
    } else {
      // The lower parts of a quad: slot row d is step k0 + d.
      part.firstRow = 0;
      part.lastRow = p.rows - 1;
      part.offset = p3 + p.k0 * 2 * S2 + column;
      part.stride = 2 * S2;
    }
  }
  // Without pixels (a plan of the geometry alone) the parts point nowhere.
  if (pixels)
    for (int i = 0; i < p.count; ++i) parts[i].first = pixels + parts[i].offset;
  return p.count;
}

// Picture row and column of a full-resolution part's first plain row: only
// for pictures whose steps are whole rows (an even width).
struct PartOrigin {
  int32_t row = 0;
  int32_t column = 0;
};

PartOrigin OriginOf(const SplitPart& part, size_t rowBytes) {
  return {static_cast<int32_t>(part.offset / rowBytes), static_cast<int32_t>(part.offset % rowBytes / 4)};
}

}  // namespace

int SplitParts(uint32_t layout, bool ntsc, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes,
               FrameKind kind, SplitPart (&parts)[4]) {
  return PlannedParts(layout, ntsc, info, pixels, pixelBytes, kind, -1, parts);
}

int ReducedSplitParts(uint32_t layout, bool ntsc, const BITMAPINFO& whole, int code, int reduction,
                      const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, ReducedSplitPart (&parts)[4]) {
  if (reduction < 1 || code < 0 || !pixels || info.bmiHeader.biBitCount != 32 || whole.bmiHeader.biBitCount != 32)
    return 0;
  const int32_t wholeWidth = whole.bmiHeader.biWidth;
  const int32_t wholeRows = std::abs(whole.bmiHeader.biHeight);
  const int32_t width = info.bmiHeader.biWidth;
  const int32_t rows = std::abs(info.bmiHeader.biHeight);
  const int32_t scale = int32_t{1} << reduction;
  // Halves whose width the reduction divides line up with the reduced picture's columns.
  if (wholeWidth % (2 * scale) != 0 || width != wholeWidth / scale || rows != (wholeRows + scale - 1) / scale) return 0;
  const auto bytes = PictureBytes(info);
  const auto wholeBytes = PictureBytes(whole);
  if (!bytes || *bytes > pixelBytes || !wholeBytes) return 0;
  // The whole picture's plan, its code given: geometry alone.
  SplitPart full[4];
  const int n = PlannedParts(layout, ntsc, whole, nullptr, *wholeBytes, FrameKind{}, code, full);
  const size_t wholeRowBytes = DibRowBytes(wholeWidth, 32);
  const size_t rowBytes = DibRowBytes(width, 32);
  for (int i = 0; i < n; ++i) {
    const SplitPart& f = full[i];
    const PartOrigin origin = OriginOf(f, wholeRowBytes);
    ReducedSplitPart& r = parts[i];
    r.wholeWidth = f.width;
    r.wholeHeight = std::abs(f.height);
    // Slot row d of the whole part shows picture row d + shift between its
    // plain rows; the reduced part shifts by the nearest reduced row.
    const int32_t shift = origin.row - f.firstRow;
    const int32_t reducedShift = (shift + scale / 2) / scale;
    r.part.camera = f.camera;
    r.part.width = f.width / scale;
    const int32_t partRows = (r.wholeHeight + scale - 1) / scale;
    r.part.height = f.height < 0 ? -partRows : partRows;
    r.part.firstRow = std::max((f.firstRow + scale - 1) / scale, 0);
    r.part.lastRow = std::min({f.lastRow / scale, partRows - 1, rows - 1 - reducedShift});
    r.part.stride = rowBytes;
    if (r.part.lastRow < r.part.firstRow) return 0;
    r.part.offset =
        static_cast<size_t>(r.part.firstRow + reducedShift) * rowBytes + static_cast<size_t>(origin.column / scale) * 4;
    r.part.first = pixels + r.part.offset;
  }
  return n;
}

int SplitPartSize(uint32_t layout, bool ntsc, int32_t width, int32_t height, int code, int& firstCamera, SIZE& part) {
  if (code < 0) return 0;
  const BITMAPINFO info = TopDown32Info(width, height);
  const auto bytes = PictureBytes(info);
  SplitPart parts[4];
  const int n = bytes ? PlannedParts(layout, ntsc, info, nullptr, *bytes, FrameKind{}, code, parts) : 0;
  if (n == 0) return 0;
  firstCamera = parts[0].camera;
  part = {parts[0].width, std::abs(parts[0].height)};
  return n;
}

ChannelMask StoreReducedSplit(PictureSlots& slots, uint32_t layout, bool ntsc, const RecTime& time,
                              const BITMAPINFO& whole, int code, int reduction, const BITMAPINFO& info,
                              const uint8_t* pixels, size_t pixelBytes) {
  ReducedSplitPart parts[4];
  const int n = ReducedSplitParts(layout, ntsc, whole, code, reduction, info, pixels, pixelBytes, parts);
  if (n == 0) return 0;
  const size_t rowBytes = DibRowBytes(parts[0].part.width, 32);
  const int32_t rows = std::abs(parts[0].part.height);
  if (!SlotsWritable(slots, parts[0].part.camera, n, rowBytes * static_cast<size_t>(rows))) return 0;
  ChannelMask mask = 0;
  for (int i = 0; i < n; ++i) {
    const SplitPart& part = parts[i].part;
    PictureSlot& slot = slots[part.camera];
    // The rows outside the plain ones repeat the nearest, as the whole split's do.
    for (int32_t d = 0; d < rows; ++d) {
      const int32_t from = std::clamp(d, part.firstRow, part.lastRow) - part.firstRow;
      std::memcpy(slot.pixels.Data() + static_cast<size_t>(d) * rowBytes,
                  part.first + static_cast<size_t>(from) * part.stride, rowBytes);
    }
    Stamp(slot, time, info, part.width, rows);
    slot.halvings = reduction;
    slot.wholeWidth = parts[i].wholeWidth;
    slot.wholeHeight = parts[i].wholeHeight;
    mask |= ChannelMask{1} << part.camera;
  }
  return mask;
}

}  // namespace varnel
