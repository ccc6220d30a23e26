// Drawing one cell of the display and the camera bitmaps for capture and print.
#include <cstdlib>
#include <optional>

#include "display/CellDrawing.h"
#include "display/DisplayManager.h"
#include "platform/ui/WindowDc.h"

namespace varnel {

RECT DisplayManager::DrawCell(HDC dc, int k, const CellPreparation* prepared) {
  std::lock_guard guard(lock_);
  if (!IsScreenLayout(layout_)) return {};
  const LayoutDescriptor& descriptor = layouts_[layout_];
  // Layout 0 lists one cell for the camera mapping but has none to draw.
  if (k < 0 || k >= static_cast<int>(descriptor.cells.size())) return {};
  const uint8_t c = cellCamera_[k];
  const LayoutCell& cell = descriptor.cells[k];
  const int32_t x0 = cell.left, y0 = cell.top, x1 = cell.right, y1 = cell.bottom;
  const CellStyle style = CellStyleOf(layout_, k);
  const PictureSlot* slot = c < kCameraSlots ? &slots_[c] : nullptr;

  if (!slot) {
    // An empty cell shows the background, not what an earlier mapping left there.
    OwnedBrush background(CreateSolidBrush(RGB(backgroundLevel_, backgroundLevel_, backgroundLevel_)));
    FillRect(dc, {x0, y0, x1, y1}, background.Get());
  } else {
    DrawCellPicture(dc, *slot, c, {x0, y0, x1, y1}, prepared);
  }

  {
    OwnedPen pen(CreatePen(PS_SOLID, style.penWidth, borderColour_));
    SelectedObject selected(dc, pen.Get());
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x0, y1);
    MoveToEx(dc, x0, y1, nullptr);
    LineTo(dc, x1, y1);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x1, y0);
    MoveToEx(dc, x1, y0, nullptr);
    LineTo(dc, x0, y0);
  }
  if (slot) DrawOverlays(dc, *slot, {x0 + 4, y0 + 4, x1 - 4, y1 - 4}, style.points);
  // The border's lines include x1 and y1 and are penWidth wide about them;
  // the overlays stay inside the cell (their outline is a pixel wider).
  const int32_t margin = style.penWidth / 2 + 2;
  return InflateRect({x0, y0, x1 + 1, y1 + 1}, margin, margin);
}

void DisplayManager::DrawCellPicture(HDC dc, const PictureSlot& slot, int camera, const RECT& cell,
                                     const CellPreparation* prepared) {
  const int32_t x0 = cell.left, y0 = cell.top, x1 = cell.right, y1 = cell.bottom;
  const auto bytes = PictureBytes(slot.info);
  RECT source = slot.halvings > 0 ? ReducedStretchSource(slot.wholeWidth, slot.wholeHeight, slot.halvings)
                                  : StretchSource(slot.info.bmiHeader.biWidth, slot.info.bmiHeader.biHeight);
  if (slot.cropsAsBottomUp && !IsRectEmpty(source)) {
    const int32_t h = std::abs(slot.info.bmiHeader.biHeight);
    source = {source.left, h - source.bottom, source.right, h - source.top};
  }
  const PreparedCell* ready = prepared ? prepared->Find(camera, x1 - x0, y1 - y0, slot.info) : nullptr;
  if (ready && slot.pixels) {
    // Reduced on the decoding thread from the rows just stored: copied as it is.
    const BITMAPINFO cellInfo = TopDown32Info(ready->width, ready->height);
    StretchDIBits(dc, x0, y0, ready->width, ready->height, 0, 0, ready->width, ready->height, ready->pixels.get(),
                  &cellInfo, DIB_RGB_COLORS, SRCCOPY, kSlotBytes);
  } else if (slot.pixels && bytes && *bytes <= slot.pixels.Capacity() && !IsRectEmpty(source)) {
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, x0, y0, x1 - x0, y1 - y0, source.left, source.top, RectWidth(source), RectHeight(source),
                  slot.pixels.Data(), &slot.info, DIB_RGB_COLORS, SRCCOPY, slot.pixels.Capacity());
  }
}

void DisplayManager::DrawOverlays(HDC dc, const PictureSlot& slot, const RECT& area, int32_t points) {
  if (slot.hasPicture != 1) return;
  OwnedFont font(CreateOverlayFont(dc, points));
  SelectedObject selected(dc, font.Get());
  if (showTitle_ == 1) DrawOverlayText(dc, kTitlePosition, area, points, slot.title);
  if (showTime_ == 1) DrawOverlayText(dc, kTimePosition, area, points, FormatOverlayTime(slot.time));
}

// With the overlay font of points selected in dc.
void DisplayManager::DrawOverlayText(HDC dc, int position, const RECT& area, int32_t points,
                                     std::u16string_view text) const {
  const auto widthAt = [&](int32_t p) {
    SIZE size{};
    if (p == points) {
      GetTextExtentPoint32(dc, text, &size);
    } else {
      OwnedFont smaller(CreateOverlayFont(dc, p));
      SelectedObject selected(dc, smaller.Get());
      GetTextExtentPoint32(dc, text, &size);
    }
    return size.cx;
  };
  const FittedText fitted = FitText(position, area, points, widthAt);
  OwnedFont smaller(fitted.points != points ? CreateOverlayFont(dc, fitted.points) : HFONT{});
  std::optional<SelectedObject<HFONT>> selected;
  if (smaller) selected.emplace(dc, smaller.Get());
  DrawOutlinedText(dc, fitted.place.rect, fitted.place.format, outlineColour_, textColour_, text);
}

void DisplayManager::NoteCellSizes(CellPreparation& work) const {
  std::lock_guard guard(lock_);
  work.count = 0;  // nothing of an earlier picture may be found in it
  work.cellSizes.fill({});
  if (!IsScreenLayout(layout_)) return;
  const LayoutDescriptor& descriptor = layouts_[layout_];
  for (int c = 0; c < kCameraSlots; ++c) {
    const uint8_t k = cameraCell_[c];
    if (k == kNoCamera || k >= descriptor.cells.size()) continue;
    const LayoutCell& cell = descriptor.cells[k];
    work.cellSizes[c] = {cell.right - cell.left, cell.bottom - cell.top};
  }
}

OwnedBitmap DisplayManager::MakeCameraBitmap(int32_t overlay, int camera) {
  if (!ValidCamera(camera)) return {};
  std::lock_guard guard(lock_);
  const PictureSlot& slot = slots_[camera];
  const auto bytes = PictureBytes(slot.info);
  if (!slot.pixels || !bytes || *bytes > slot.pixels.Capacity()) return {};
  const int32_t sourceWidth = slot.info.bmiHeader.biWidth;
  const int32_t sourceHeight = std::abs(slot.info.bmiHeader.biHeight);
  // A picture decoded at its cell's size while playing keeps its whole size.
  const int32_t w = slot.halvings > 0 ? slot.wholeWidth : sourceWidth;
  const int32_t h = slot.halvings > 0 ? slot.wholeHeight : sourceHeight;
  const int32_t H = std::abs(CameraBitmapHeight(w, h));

  WindowDc windowDc(window_);
  MemoryDc memory(windowDc);
  OwnedBitmap bitmap(CreateCompatibleBitmap(windowDc, w, H));
  if (!bitmap) return bitmap;
  {
    SelectedObject selected(memory, bitmap.Get());
    SetStretchBltMode(memory, HALFTONE);
    StretchDIBits(memory, 0, 0, w, H, 0, 0, sourceWidth, sourceHeight, slot.pixels.Data(), &slot.info, DIB_RGB_COLORS,
                  SRCCOPY, slot.pixels.Capacity());
    if (overlay == 1) DrawOverlays(memory, slot, {4, 4, w - 4, H - 4}, w <= 700 ? 10 : 16);
  }
  return bitmap;
}

}  // namespace varnel
