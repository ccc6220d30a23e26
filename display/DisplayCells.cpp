// Drawing one cell of the display and the camera bitmaps for capture and print.
#include <cstdlib>
#include <optional>

#include "display/CellDrawing.h"
#include "display/DisplayManager.h"
#include "platform/ui/WindowDc.h"

namespace varnel {

RECT DisplayManager::DrawCell(HDC dc, int k, const CameraSlots::View& slots, const CellPreparation* prepared) {
  const LayoutCell* drawn = layout_.Cell(k);
  if (!drawn) return {};
  const uint8_t c = layout_.CellCamera(k);
  const LayoutCell& cell = *drawn;
  const int32_t x0 = cell.left, y0 = cell.top, x1 = cell.right, y1 = cell.bottom;
  const CellStyle style = CellStyleOf(layout_.Code(), k);
  const PictureSlot* slot = c < kCameraSlots ? &slots[c] : nullptr;

  if (!slot) {
    // An empty cell shows the background, not what an earlier mapping left there.
    const uint8_t level = slots.BackgroundLevel();
    OwnedBrush background(CreateSolidBrush(RGB(level, level, level)));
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
  if (slot) DrawOverlays(dc, *slot, {x0 + 4, y0 + 4, x1 - 4, y1 - 4}, ShownPoints(style.points));
  if (slot) DrawSelection(dc, c, {x0, y0, x1, y1});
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
  if (camera == zoom_.camera && slot.pixels && bytes && *bytes <= slot.pixels.Capacity()) {
    DrawZoomedPicture(dc, slot, cell);
    return;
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

// Selects the overlay font once for both texts; DrawOverlayText relies on that selection. A slot
// without a picture gets no text, so a cleared camera shows plain background.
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
  // The given size is measured with the font already in the DC. Other sizes need a temporary font,
  // created and dropped again on each call, so every step down in FitText costs one font.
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
  // smaller stays empty when the size did not change or the font could not be created, and the
  // text is then drawn in the font already selected. selected is declared after smaller, so the
  // selection ends before the font is deleted.
  if (smaller) selected.emplace(dc, smaller.Get());
  DrawOutlinedText(dc, fitted.place.rect, fitted.place.format, outlineColour_, textColour_, text);
}

void DisplayManager::NoteCellSizes(CellPreparation& work) const {
  RecursiveMutexLock guard(lock_);
  work.count = 0;  // nothing of an earlier picture may be found in it
  work.cellSizes.fill({});
  for (int c = 0; c < kCameraSlots; ++c) {
    const uint8_t k = layout_.CameraCell(c);
    const LayoutCell* cell = k == kNoCamera ? nullptr : layout_.Cell(k);
    if (cell) work.cellSizes[c] = {cell->right - cell->left, cell->bottom - cell->top};
  }
}

OwnedBitmap DisplayManager::MakeCameraBitmap(int32_t overlay, int camera) {
  if (!CameraSlots::ValidCamera(camera)) return {};
  // The slots change only under this lock; the surface's is taken before
  // the slots' again, in the one order.
  RecursiveMutexLock guard(lock_);
  int32_t w = 0, h = 0, sourceWidth = 0, sourceHeight = 0;
  {
    const CameraSlots::View slots = cameras_.Lock();
    const PictureSlot& slot = slots[camera];
    const auto bytes = PictureBytes(slot.info);
    if (!slot.pixels || !bytes || *bytes > slot.pixels.Capacity()) return {};
    sourceWidth = slot.info.bmiHeader.biWidth;
    sourceHeight = std::abs(slot.info.bmiHeader.biHeight);
    // A picture decoded at its cell's size while playing keeps its whole size.
    w = slot.halvings > 0 ? slot.wholeWidth : sourceWidth;
    h = slot.halvings > 0 ? slot.wholeHeight : sourceHeight;
  }
  const int32_t H = std::abs(CameraBitmapHeight(w, h));
  return surface_.NewBitmap(w, H, [&](HDC memory) {
    LockHeldByCaller();
    const CameraSlots::View slots = cameras_.Lock();
    const PictureSlot& slot = slots[camera];
    SetStretchBltMode(memory, HALFTONE);
    StretchDIBits(memory, 0, 0, w, H, 0, 0, sourceWidth, sourceHeight, slot.pixels.Data(), &slot.info, DIB_RGB_COLORS,
                  SRCCOPY, slot.pixels.Capacity());
    if (overlay == 1) DrawOverlays(memory, slot, {4, 4, w - 4, H - 4}, w <= 700 ? 10 : 16);
  });
}

OwnedBitmap DisplayManager::MakeCameraBitmap(int32_t overlay, int camera, const RECT& region) {
  RecursiveMutexLock guard(lock_);
  // Cut from the whole bitmap, so that the region's pixels are those of the
  // unzoomed still, and the overlay drawn at the region's size.
  OwnedBitmap whole = MakeCameraBitmap(0, camera);
  if (!whole) return {};
  const SIZE size = GetBitmapSize(whole.Get());
  if (IsRectEmpty(region) || region.left < 0 || region.top < 0 || region.right > size.cx || region.bottom > size.cy)
    return {};
  const int32_t w = RectWidth(region), h = RectHeight(region);
  return surface_.NewBitmap(w, h, [&](HDC memory) {
    LockHeldByCaller();
    MemoryDc source(memory);
    SelectedObject selected(source, whole.Get());
    BitBlt(memory, 0, 0, w, h, source, region.left, region.top, SRCCOPY);
    if (overlay != 1) return;
    const CameraSlots::View slots = cameras_.Lock();
    DrawOverlays(memory, slots[camera], {4, 4, w - 4, h - 4}, w <= 700 ? 10 : 16);
  });
}

}  // namespace varnel
