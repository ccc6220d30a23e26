#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "display/CameraSlots.h"
#include "display/CellLayout.h"
#include "display/CellPreparation.h"
#include "display/DisplaySurface.h"
#include "display/ZoomGeometry.h"
#include "platform/Dib.h"
#include "platform/ThreadSafety.h"
#include "platform/ui/GdiObjects.h"
#include "records/RecordRules.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {

// The video display of the player: the camera slots (CameraSlots) drawn in
// the cells of a split-screen layout (CellLayout) on the display's window
// and back buffer (DisplaySurface), with the borders, titles and times.
//
// Threads: each entry point says who calls it. The display's lock guards the
// layout and the drawing settings and is held across every drawing, so that a
// layout change never meets a picture being stored and drawn halfway. The
// locks are taken in one order, the display's, the surface's, the slots', and
// nothing under them waits for the user-interface thread, so the display
// thread can never deadlock it.
class DisplayManager : private DisplaySurface::Events {
 public:
  static constexpr uint8_t kInitialBackgroundLevel = CameraSlots::kInitialBackgroundLevel;

  DisplayManager();
  virtual ~DisplayManager();
  DisplayManager(const DisplayManager&) = delete;
  DisplayManager& operator=(const DisplayManager&) = delete;

  // ---- Window ----
  // User-interface thread: the window at rect of parent's client area,
  // hidden, with layout initialLayout; false when it cannot be created.
  bool CreateDisplay(HWND parent, const RECT& rect, ScreenLayout initialLayout);
  // User-interface thread: 1 = show, anything else = hide.
  void ShowDisplay(int32_t show);
  // User-interface thread: destroys the window, which releases every picture,
  // the back buffer, the font and the layout tables: the display can show
  // nothing afterwards.
  void DestroyDisplay();

  // User-interface thread: the window alone over the whole screen, its cells
  // laid out in the largest centred part of it with the window's own
  // proportions (black around them), so that every picture keeps its shape;
  // or back at its place. False when the window layer refuses.
  bool SetFullScreen(bool fullScreen);
  bool FullScreen() const { return surface_.FullScreen(); }
  // User-interface thread: told of the window's pointer input (buttons,
  // double clicks, moves, the wheel) and, while it is full screen, its keys.
  using InputHandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
  void SetInputHandler(InputHandler handler) { inputHandler_ = std::move(handler); }

  // ---- Zoom (see PictureZoom) ----
  // User-interface thread: camera's cell shows region of its picture, drawn
  // from the stored picture, with a locator of where the region lies, for
  // every picture of the camera until EndZoom; an empty region ends it.
  void SetZoom(int camera, const RECT& region);
  void EndZoom();
  // User-interface thread: the rectangle a drag over camera's cell marks (in
  // the window's coordinates, cut to the cell), drawn over it until the next
  // one; an empty one takes it away.
  void MarkSelection(int camera, const RECT& selection);
  // Any thread. Whoever reduces pictures ahead for their cells keeps the
  // zoomed camera's whole: its cell is drawn from the stored picture.
  PictureZoom Zoom() const;
  // Any thread: where a point of the window lies in a shown picture (in the
  // zoomed region's coordinates for the zoomed cell); nothing outside the
  // cells, in an empty cell or over the background.
  std::optional<PictureSpot> SpotAt(POINT client) const;
  // Any thread: the part of camera's picture its cell shows when not zoomed,
  // in its bitmap's coordinates; empty without a picture.
  RECT ShownPartOf(int camera) const;

  // ---- Settings (user-interface thread; each redraws every cell) ----
  // A new level also refills the slots that hold no picture.
  void SetBackgroundLevel(uint8_t level);
  void SetBorderColour(COLORREF colour);
  void SetOverlays(int32_t showTitle, int32_t showTime);
  // Layout `layout` with cameras[k] in cell k (see CellLayout::Set). A new
  // layout clears the pictures. Redraws every cell, an empty one as the
  // background. An unknown layout code is ignored.
  void SetLayout(ScreenLayout layout, std::span<const uint8_t> cameras);
  // A display that no one sees (a tool's export, whose clips and stills are
  // made from the stored pictures) stores each picture without drawing its
  // cell, which spares the display thread each picture's scaling to its
  // cell. Before the engine plays.
  void SetDrawsStoredPictures(bool draws) { drawsStored_.store(draws, std::memory_order_relaxed); }
  // Any thread: every slot back to the background grey; redraw 1 redraws cameras 0..15.
  void ClearPictures(int32_t redraw);
  // Any thread: redraws the cells of the cameras in mask and copies them to
  // the window; prepared cells of the picture just stored (CellPreparation)
  // are used where they fit.
  void Refresh(ChannelMask mask, const CellPreparation* prepared = nullptr);

  // ---- Pictures (capture, snapshot, image editing) ----
  // Any thread: reading the pictures (GetPicture, HoldsPicture).
  const CameraSlots& Cameras() const { return cameras_; }
  // User-interface thread: replaces the slot's picture (not its time or
  // hasPicture) and redraws it; refused when the picture is not readable or
  // larger than a slot.
  void PutCameraPicture(int camera, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes);
  // User-interface thread: keeps the slot's picture, and puts it back and redraws it.
  void KeepPictureCopy(int camera);
  void RestorePictureCopy(int camera);
  // Any thread: a new bitmap of the camera's picture at frame height, with
  // its title and time when overlay is 1; null when the slot holds no
  // readable picture.
  OwnedBitmap MakeCameraBitmap(int32_t overlay, int camera);
  // The same of region of that bitmap only (in its coordinates), at the
  // region's size; null when the region does not lie in the picture.
  OwnedBitmap MakeCameraBitmap(int32_t overlay, int camera, const RECT& region);

  // ---- Picture store (display thread) ----
  // A block-stream channel picture into slot camera (0..3); 1 << camera, or
  // 0 without a window or for a refused picture. prepared: what
  // PrepareChannelCell made of it, or null.
  ChannelMask ShowJpegPicture(const BITMAPINFO& info, const RvdeBlockHeader& block, const uint8_t* pixels,
                              size_t pixelBytes, int camera, const CellPreparation* prepared = nullptr);
  // A recorder picture into the slots of the camera(s) its code and the
  // record's grouping name; the cameras stored and drawn, or 0. record holds
  // the FrameHeader and at least the first payload byte.
  // prepared: what PrepareCells made of this picture, or null (decoded
  // reduced when its halvings say so). Cameras of the picture not in only
  // keep what they hold; *stored: the cameras stored, drawn or not.
  ChannelMask ShowSplitPicture(const BITMAPINFO& info, const uint8_t* record, size_t recordBytes, const uint8_t* pixels,
                               size_t pixelBytes, const CellPreparation* prepared = nullptr,
                               ChannelMask only = ~ChannelMask{0}, ChannelMask* stored = nullptr);
  // Each camera's cell size in the layout in use, for cells prepared ahead.
  void NoteCellSizes(CellPreparation& work) const;

  // ---- Observers (any thread) ----
  // A copy of the layout in use.
  CellLayout Layout() const;
  // The window, its font and back buffer.
  const DisplaySurface& Surface() const { return surface_; }

 private:
  void OnPaint(HDC dc) override;
  void OnDestroyed() override;
  bool OnInput(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The cells in the surface's area as it is now (windowed or full screen).
  void PlaceCells() REQUIRES(lock_);
  // The zoomed region of camera's picture into cell, with the locator.
  void DrawZoomedPicture(HDC dc, const PictureSlot& slot, const RECT& cell);
  void DrawSelection(HDC dc, int camera, const RECT& cell);
  // Frees the pictures, back buffer, font and layout tables. Safe to call again.
  void ReleaseResources();
  void DrawAllCells(HDC dc, const CameraSlots::View& slots) REQUIRES(lock_);
  // Every cell of the layout, empty ones too, and the whole back buffer to
  // the window; clearFirst also blackens the edge strips outside the cells.
  void RedrawLayout(bool clearFirst) REQUIRES(lock_);
  // Cell k of the current layout into dc: picture, border, overlays. Returns
  // the part of dc it may have changed (empty when it drew nothing).
  RECT DrawCell(HDC dc, int cell, const CameraSlots::View& slots, const CellPreparation* prepared = nullptr)
      REQUIRES(lock_);
  void DrawCellPicture(HDC dc, const PictureSlot& slot, int camera, const RECT& cell, const CellPreparation* prepared);
  void DrawOverlays(HDC dc, const PictureSlot& slot, const RECT& area, int32_t points) REQUIRES(lock_);
  // A cell's overlay size in points at the size its cells are shown.
  int32_t ShownPoints(int32_t points) const REQUIRES(lock_);
  void DrawOverlayText(HDC dc, int position, const RECT& area, int32_t points, std::u16string_view text) const
      REQUIRES(lock_);
  // Said at the top of a drawing function that the surface runs while this
  // display's caller holds its lock: the analysis cannot see through the call.
  void LockHeldByCaller() const ASSERT_CAPABILITY(lock_) {}

  // The cameras and the surface have locks of their own, taken after this one.
  mutable RecursiveMutex lock_;
  CameraSlots cameras_;
  DisplaySurface surface_{*this};
  CellLayout layout_ GUARDED_BY(lock_);
  COLORREF outlineColour_ GUARDED_BY(lock_) = RGB(0, 0, 0);
  COLORREF textColour_ GUARDED_BY(lock_) = RGB(255, 255, 255);
  int32_t showTitle_ GUARDED_BY(lock_) = 0;
  int32_t showTime_ GUARDED_BY(lock_) = 0;
  COLORREF borderColour_ GUARDED_BY(lock_) = RGB(255, 255, 255);
  PictureZoom zoom_;
  int selectionCamera_ = -1;
  RECT selection_{};
  // The display window's size when made, whose proportions full screen keeps.
  SIZE windowedSize_{};
  // The cells' height over the screen in full screen, 0 in the window: the
  // overlay's text grows with it, as the pictures do.
  int32_t fullScreenHeight_ GUARDED_BY(lock_) = 0;
  InputHandler inputHandler_;
  std::atomic<bool> drawsStored_{true};
};

}  // namespace varnel
