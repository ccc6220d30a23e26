// The display's closer looks: a cell enlarged to a region of its picture,
// and the display alone over the screen.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display/CellDrawing.h"
#include "display/DisplayManager.h"
#include "platform/ui/Gdi.h"

namespace varnel {
namespace {

// The locator: the whole picture in small at the cell's top right, the
// region marked in it.
constexpr int32_t kLocatorMargin = 8;
constexpr int32_t kLocatorShare = 5;  // of the cell's width
constexpr COLORREF kLocatorFrame = RGB(255, 255, 255);
constexpr COLORREF kLocatorRegion = RGB(255, 255, 0);

// LineTo leaves out its end point, but each side starts where the last ended, so the outline
// closes. The right and bottom sides lie on r.right and r.bottom themselves, one pixel outside
// what a RECT normally covers.
void DrawBox(HDC dc, const RECT& r, COLORREF colour) {
  OwnedPen pen(CreatePen(PS_SOLID, 1, colour));
  SelectedObject selected(dc, pen.Get());
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
}

}  // namespace

// An invalid camera or an empty region ends the zoom. The cell that was zoomed and the one that is
// now are both redrawn: going from camera 2 to 5 gives the mask 0x24.
void DisplayManager::SetZoom(int camera, const RECT& region) {
  RecursiveMutexLock guard(lock_);
  const int before = zoom_.camera;
  if (!CameraSlots::ValidCamera(camera) || IsRectEmpty(region)) zoom_ = {};
  else zoom_ = {camera, region};
  ChannelMask redraw = 0;
  if (CameraSlots::ValidCamera(before)) redraw |= ChannelMask{1} << before;
  if (zoom_.camera >= 0) redraw |= ChannelMask{1} << zoom_.camera;
  if (redraw) Refresh(redraw);
}

// -1 is no valid camera, so SetZoom takes its clearing branch.
void DisplayManager::EndZoom() { SetZoom(-1, {}); }

// The selection is in the coordinates of the cells, as DrawSelection intersects it with one. An
// empty one sets the camera to -1, and redrawing the old cell then removes the mark.
void DisplayManager::MarkSelection(int camera, const RECT& selection) {
  RecursiveMutexLock guard(lock_);
  const int before = std::exchange(selectionCamera_, IsRectEmpty(selection) ? -1 : camera);
  selection_ = selection;
  ChannelMask redraw = 0;
  if (CameraSlots::ValidCamera(before)) redraw |= ChannelMask{1} << before;
  if (CameraSlots::ValidCamera(selectionCamera_)) redraw |= ChannelMask{1} << selectionCamera_;
  if (redraw) Refresh(redraw);
}

void DisplayManager::DrawSelection(HDC dc, int camera, const RECT& cell) {
  if (camera != selectionCamera_) return;
  // One pixel is taken off the cell because DrawBox draws on the right and bottom edges: a cell
  // from 0 to 100 gets its last line at 99, inside itself.
  const RECT r = IntersectRect(selection_, {cell.left, cell.top, cell.right - 1, cell.bottom - 1});
  if (!IsRectEmpty(r)) DrawBox(dc, r, kLocatorRegion);
}

PictureZoom DisplayManager::Zoom() const {
  RecursiveMutexLock guard(lock_);
  return zoom_;
}

RECT DisplayManager::ShownPartOf(int camera) const {
  if (!CameraSlots::ValidCamera(camera)) return {};
  RecursiveMutexLock guard(lock_);
  const CameraSlots::View slots = cameras_.Lock();
  return ShownPart(slots[camera].info, slots[camera].cropsAsBottomUp);
}

std::optional<PictureSpot> DisplayManager::SpotAt(POINT client) const {
  RecursiveMutexLock guard(lock_);
  for (int k = 0; k < layout_.DrawnCells(); ++k) {
    const LayoutCell* cell = layout_.Cell(k);
    if (!cell) continue;
    const RECT r{cell->left, cell->top, cell->right, cell->bottom};
    if (!PtInRect(r, client)) continue;
    const uint8_t camera = layout_.CellCamera(k);
    if (!CameraSlots::ValidCamera(camera) || !cameras_.HoldsPicture(camera)) return std::nullopt;
    const CameraSlots::View slots = cameras_.Lock();
    const PictureSlot& slot = slots[camera];
    // A zoomed cell shows only the region, so the point must be scaled against that; with the
    // ordinary part the spot would be wrong.
    const RECT part = camera == zoom_.camera ? zoom_.region : ShownPart(slot.info, slot.cropsAsBottomUp);
    return PictureSpot{camera, CellToPicture(r, part, client), CameraBitmapSize(slot.info)};
  }
  return std::nullopt;
}

void DisplayManager::DrawZoomedPicture(HDC dc, const PictureSlot& slot, const RECT& cell) {
  const RECT source = RegionSource(slot.info, zoom_.region);
  if (IsRectEmpty(source)) return;
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, cell.left, cell.top, RectWidth(cell), RectHeight(cell), source.left, source.top, RectWidth(source),
                RectHeight(source), slot.pixels.Data(), &slot.info, DIB_RGB_COLORS, SRCCOPY, slot.pixels.Capacity());
  const SIZE picture = CameraBitmapSize(slot.info);
  // A cell 400 wide and a picture of 704 x 576 give a locator 80 wide and 80 * 576 / 704 = 65
  // high; the minimums keep it visible in small cells.
  const int32_t w = std::max<int32_t>(RectWidth(cell) / kLocatorShare, 16);
  const int32_t h = std::max<int32_t>(w * picture.cy / std::max<int32_t>(picture.cx, 1), 8);
  const RECT box{cell.right - kLocatorMargin - w, cell.top + kLocatorMargin, cell.right - kLocatorMargin,
                 cell.top + kLocatorMargin + h};
  SetStretchBltMode(dc, HALFTONE);
  // biHeight is negative for rows stored top down, so its absolute value is the source height.
  StretchDIBits(dc, box.left, box.top, w, h, 0, 0, picture.cx, std::abs(slot.info.bmiHeader.biHeight),
                slot.pixels.Data(), &slot.info, DIB_RGB_COLORS, SRCCOPY, slot.pixels.Capacity());
  DrawBox(dc, box, kLocatorFrame);
  const auto at = [&](int32_t v, int32_t of, int32_t span) { return v * span / std::max<int32_t>(of, 1); };
  DrawBox(dc,
          {box.left + at(zoom_.region.left, picture.cx, w), box.top + at(zoom_.region.top, picture.cy, h),
           box.left + at(zoom_.region.right, picture.cx, w), box.top + at(zoom_.region.bottom, picture.cy, h)},
          kLocatorRegion);
}

bool DisplayManager::SetFullScreen(bool fullScreen) {
  // The window layer paints and sends WM_SIZE on the way: no lock held.
  if (!surface_.SetFullScreen(fullScreen)) return false;
  RecursiveMutexLock guard(lock_);
  PlaceCells();
  // Read before the build, because the function below runs with the surface's lock held and must
  // not ask the surface for it.
  const RECT area = surface_.Area();
  surface_.BuildBackBuffer([&](HDC memory) {
    // Black where no cell lies: the edges of a screen of other proportions.
    LockHeldByCaller();
    FillRect(memory, {0, 0, RectWidth(area), RectHeight(area)}, GetStockBrush(StockBrush::Black));
    DrawAllCells(memory, cameras_.Lock());
  });
  // The build fills only the memory bitmap; the paint that this asks for brings it to the window.
  InvalidateRect(surface_.Window(), nullptr, false);
  return true;
}

void DisplayManager::PlaceCells() {
  const RECT area = surface_.Area();
  const int32_t W = RectWidth(area), H = RectHeight(area);
  if (!surface_.FullScreen() || windowedSize_.cx <= 0 || windowedSize_.cy <= 0) {
    // 0 tells ShownPoints to leave sizes unscaled.
    fullScreenHeight_ = 0;
    layout_.Place(0, 0, static_cast<uint32_t>(std::max(W, 0)), static_cast<uint32_t>(std::max(H, 0)));
    return;
  }
  // The largest part of the screen with the window's proportions.
  int32_t w = W, h = static_cast<int32_t>(int64_t{W} * windowedSize_.cy / windowedSize_.cx);
  // A window of 800 x 600 on a 1920 x 1080 screen gives h = 1440, too high, so h becomes 1080 and
  // w 1440, placed 240 from the left.
  if (h > H) {
    h = H;
    w = static_cast<int32_t>(int64_t{H} * windowedSize_.cx / windowedSize_.cy);
  }
  fullScreenHeight_ = h;
  layout_.Place(static_cast<uint32_t>((W - w) / 2), static_cast<uint32_t>((H - h) / 2), static_cast<uint32_t>(w),
                static_cast<uint32_t>(h));
}

// Half the divisor is added to round to the nearest: 12 points with a window 600 high shown 1080
// high become 13260 / 600 = 22. The smallest size applies only to scaled text, not to the unscaled
// return.
int32_t DisplayManager::ShownPoints(int32_t points) const {
  if (fullScreenHeight_ <= 0 || windowedSize_.cy <= 0) return points;
  const auto scaled =
      static_cast<int32_t>((int64_t{points} * fullScreenHeight_ + windowedSize_.cy / 2) / windowedSize_.cy);
  return std::max(scaled, kSmallestOverlayPoints);
}

bool DisplayManager::OnInput(UINT message, WPARAM wParam, LPARAM lParam) {
  return inputHandler_ ? inputHandler_(message, wParam, lParam) : false;
}

}  // namespace varnel
