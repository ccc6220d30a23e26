/*
 * Ties the camera slots, the cell layout and the window surface into one display. Drawing starts
 * in a method that holds lock_ and goes through a callback run by the surface, which locks the
 * slots and calls DrawCell; this gives the lock order display, surface, slots. RedrawLayout draws
 * the whole layout, Refresh just the cells of given cameras. CreateDisplay starts the layout and
 * builds the back buffer that later drawing uses.
 */
#include "display/DisplayManager.h"

#include <algorithm>

#include "platform/ui/Gdi.h"

namespace varnel {

DisplayManager::DisplayManager() = default;

DisplayManager::~DisplayManager() {
  if (IsWindow(surface_.Window())) DestroyDisplay();
  // Also runs when there is no window left to destroy; releasing twice only resets the same state
  // again.
  ReleaseResources();
}

// ---- Window ---------------------------------------------------------------

bool DisplayManager::CreateDisplay(HWND parent, const RECT& rect, ScreenLayout initialLayout) {
  RecursiveMutexLock guard(lock_);
  if (!surface_.Create(parent, rect)) return false;
  windowedSize_ = {RectWidth(rect), RectHeight(rect)};
  // The layout takes unsigned sizes: without the clamp to 0, a width of -10 would become
  // 4294967286. It must start before the back buffer is built, whose callback already draws its
  // cells.
  layout_.Start(initialLayout, static_cast<uint32_t>(std::max(RectWidth(rect), 0)),
                static_cast<uint32_t>(std::max(RectHeight(rect), 0)));
  surface_.BuildBackBuffer([this](HDC memory) {
    LockHeldByCaller();
    DrawAllCells(memory, cameras_.Lock());
  });
  return true;
}

void DisplayManager::ShowDisplay(int32_t show) { surface_.Show(show == 1); }

void DisplayManager::DestroyDisplay() { surface_.Destroy(); }

void DisplayManager::OnDestroyed() { ReleaseResources(); }

// The lock is recursive, so a caller that already holds it can come through here. Title, time,
// border colour, zoom and selection return to their initial values.
void DisplayManager::ReleaseResources() {
  RecursiveMutexLock guard(lock_);
  surface_.Release();
  cameras_.Release();
  layout_.Release();
  showTitle_ = showTime_ = 0;
  borderColour_ = RGB(255, 255, 255);
  zoom_ = {};
  selectionCamera_ = -1;
  selection_ = {};
}

void DisplayManager::OnPaint(HDC dc) {
  RecursiveMutexLock guard(lock_);
  surface_.Paint(dc, [this](HDC memory) {
    LockHeldByCaller();
    DrawAllCells(memory, cameras_.Lock());
  });
}

void DisplayManager::DrawAllCells(HDC dc, const CameraSlots::View& slots) {
  for (int k = 0; k < layout_.DrawnCells(); ++k) DrawCell(dc, k, slots);
}

// ---- Settings and layout --------------------------------------------------

void DisplayManager::SetBackgroundLevel(uint8_t level) {
  RecursiveMutexLock guard(lock_);
  cameras_.SetBackgroundLevel(level);
  RedrawLayout(false);
}

void DisplayManager::SetBorderColour(COLORREF colour) {
  RecursiveMutexLock guard(lock_);
  borderColour_ = colour;
  RedrawLayout(false);
}

void DisplayManager::SetOverlays(int32_t showTitle, int32_t showTime) {
  RecursiveMutexLock guard(lock_);
  showTitle_ = showTitle;
  showTime_ = showTime;
  RedrawLayout(false);
}

void DisplayManager::SetLayout(ScreenLayout layout, std::span<const uint8_t> cameras) {
  if (!IsScreenLayout(layout)) return;
  RecursiveMutexLock guard(lock_);
  // The same layout code with other cameras keeps the stored pictures and only maps them to cells
  // anew.
  const bool changed = layout != layout_.Code();
  if (changed) cameras_.Clear();
  layout_.Set(layout, cameras);
  // A new layout's strips at the edges and the borders of the old one that
  // fall there belong to no cell: only clearing the whole buffer removes them.
  RedrawLayout(changed);
}

void DisplayManager::RedrawLayout(bool clearFirst) {
  surface_.Update(true, [&](HDC memory, const RECT& whole) {
    LockHeldByCaller();
    if (clearFirst) FillRect(memory, whole, GetStockBrush(StockBrush::Black));
    DrawAllCells(memory, cameras_.Lock());
    // Returning the whole area, not the union of the cells, brings the blackened strips to the
    // window too.
    return whole;
  });
}

void DisplayManager::ClearPictures(int32_t redraw) {
  RecursiveMutexLock guard(lock_);
  cameras_.Clear();
  if (redraw == 1) Refresh(0xFFFF);
}

void DisplayManager::Refresh(ChannelMask mask, const CellPreparation* prepared) {
  RecursiveMutexLock guard(lock_);
  // Only what the cells changed goes to the window: one camera's picture in
  // sixteen panes copies a sixteenth of the display, not all of it.
  surface_.Update(false, [&](HDC memory, const RECT&) {
    LockHeldByCaller();
    const CameraSlots::View slots = cameras_.Lock();
    RECT changed{};
    // Mask 0x5 draws the cells of cameras 0 and 2. A camera without a cell is passed over, and
    // with nothing drawn the changed area stays empty.
    for (int i = 0; i < kCameraSlots && mask; ++i) {
      const uint8_t cell = layout_.CameraCell(i);
      if ((mask >> i) & 1 && cell != kNoCamera) changed = UnionRect(changed, DrawCell(memory, cell, slots, prepared));
    }
    return changed;
  });
}

// ---- Pictures -------------------------------------------------------------

void DisplayManager::PutCameraPicture(int camera, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes) {
  RecursiveMutexLock guard(lock_);
  // Storing and redrawing happen under one hold of lock_, so no layout change can come between
  // them. A refused picture causes no redraw.
  if (cameras_.PutPicture(camera, info, pixels, pixelBytes)) Refresh(ChannelMask{1} << camera);
}

void DisplayManager::KeepPictureCopy(int camera) { cameras_.KeepCopy(camera); }

void DisplayManager::RestorePictureCopy(int camera) {
  RecursiveMutexLock guard(lock_);
  if (cameras_.RestoreCopy(camera)) Refresh(ChannelMask{1} << camera);
}

// ---- Observers ------------------------------------------------------------

CellLayout DisplayManager::Layout() const {
  // Copying under the lock keeps a simultaneous SetLayout from leaving the copy half old and half
  // new.
  RecursiveMutexLock guard(lock_);
  return layout_;
}

}  // namespace varnel
