#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "display/CellPreparation.h"
#include "display/PictureSlot.h"
#include "display/ScreenLayout.h"
#include "platform/Dib.h"
#include "platform/ThreadSafety.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Window.h"
#include "records/RecordRules.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {

// The video display of the player: a child window (class "DisplayManager",
// window name "DISPLAY") of the player view, the latest picture of each of 25
// cameras, the split-screen layouts and their cells, and the back buffer that
// every cell is drawn into before it is copied to the window.
//
// Threads: the user-interface thread creates, lays out, configures and
// destroys the display; the display thread stores pictures (ShowJpegPicture,
// ShowSplitPicture) and the camera bitmaps may be made on either. One lock
// guards the slots, the layout tables and the settings, so that a layout
// change never meets a picture store halfway and every operation may be
// called from either thread. Nothing under the lock waits for the
// user-interface thread, so the display thread can never deadlock it.
//
// The window finds its object through its user data, so several displays may
// exist at once.
class DisplayManager {
 public:
  static constexpr uint8_t kInitialBackgroundLevel = 75;

  DisplayManager();
  virtual ~DisplayManager();
  DisplayManager(const DisplayManager&) = delete;
  DisplayManager& operator=(const DisplayManager&) = delete;

  // ---- Window (user-interface thread) ----
  // The window at rect of parent's client area, hidden, with layout
  // initialLayout; false (and DebugPrint) when it cannot be created.
  bool CreateDisplay(HWND parent, const RECT& rect, ScreenLayout initialLayout);
  void ShowDisplay(int32_t show);  // 1 = show, anything else = hide
  // Destroys the window (which releases every resource) and unregisters the class.
  void DestroyDisplay();
  // Frees the pictures, back buffer, font and layout tables: the display can
  // show nothing afterwards. Safe to call again.
  void ReleaseResources();

  // ---- Settings (each redraws every cell) ----
  // A new level also refills the slots that hold no picture, so that the
  // display shows one grey from its first screen on.
  void SetBackgroundLevel(uint8_t level);
  void SetBorderColour(COLORREF colour);
  void SetOverlays(int32_t showTitle, int32_t showTime);

  // Layout `layout` with cameras[k] in cell k (255 = empty; cells beyond the
  // list are empty too). A new layout clears the pictures. Redraws every
  // cell, an empty one as the background. An unknown layout code is ignored.
  void SetLayout(ScreenLayout layout, std::span<const uint8_t> cameras);
  // Every slot back to the background grey; redraw 1 redraws cameras 0..15.
  void ClearPictures(int32_t redraw);
  // Redraws the cells of the cameras in mask and copies them to the window;
  // prepared cells of the picture just stored (CellPreparation) are used
  // where they fit.
  void Refresh(ChannelMask mask, const CellPreparation* prepared = nullptr);

  // ---- Picture access (capture, snapshot, image editing) ----
  // The slot's header; with pixels, also its rows (at most capacity bytes).
  // Without pixels the height is that the capture library is to use.
  void GetCameraPicture(int camera, BITMAPINFO& info, uint8_t* pixels = nullptr, size_t capacity = 0) const;
  // Whether the camera's slot holds a decoded picture (not the background).
  bool HoldsPicture(int camera) const;
  // Replaces the slot's picture (not its time or hasPicture) and redraws it;
  // refused when the picture is not readable or larger than a slot.
  void PutCameraPicture(int camera, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes);
  void KeepPictureCopy(int camera);
  void RestorePictureCopy(int camera);
  HDC AcquireDisplayDC();  // null without a window
  void ReleaseDisplayDC(HDC dc);

  // ---- Drawing ----
  // Cell k of the current layout into dc: picture, border, overlays. Returns
  // the part of dc it may have changed (empty when it drew nothing).
  RECT DrawCell(HDC dc, int cell, const CellPreparation* prepared = nullptr);
  // Each camera's cell size in the layout in use, for cells prepared ahead.
  void NoteCellSizes(CellPreparation& work) const;
  // A new bitmap of the camera's picture at frame height, with its title and
  // time when overlay is 1; null when the slot holds no readable picture.
  OwnedBitmap MakeCameraBitmap(int32_t overlay, int camera);

  // ---- Picture store (display thread) ----
  // A block-stream channel picture into slot camera (0..3); 1 << camera, or
  // 0 without a window or for a refused picture. prepared: what
  // PrepareChannelCell made of it, or null.
  ChannelMask ShowJpegPicture(const BITMAPINFO& info, const RvdeBlockHeader& block, const uint8_t* pixels,
                              size_t pixelBytes, int camera, const CellPreparation* prepared = nullptr);
  // A recorder picture into the slots of the camera(s) its code and the
  // record's grouping name; the cameras stored and drawn, or 0. record holds
  // the FrameHeader and at least the first payload byte.
  // prepared: what PrepareCells made of this picture, or null.
  ChannelMask ShowSplitPicture(const BITMAPINFO& info, const uint8_t* record, size_t recordBytes,
                               const uint8_t* pixels, size_t pixelBytes, const CellPreparation* prepared = nullptr);

  // ---- Observers ----
  HWND Window() const;
  HFONT Font() const;
  ScreenLayout Layout() const;
  RECT Area() const;
  uint8_t CameraCell(int camera) const;
  uint8_t CellCamera(int cell) const;
  LayoutDescriptor LayoutOf(ScreenLayout layout) const;
  // A copy of the back buffer, or null.
  OwnedBitmap CopyBackBuffer() const;
  // For inspection while no picture is being stored (so without the lock).
  const PictureSlot& Slot(int camera) const NO_THREAD_SAFETY_ANALYSIS { return slots_[camera]; }

  static LRESULT WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Paint(HDC dc);
  void BuildBackBuffer(HDC dc, const RECT& rect);
  // Every cell of the layout, empty ones too, and the whole back buffer to
  // the window; clearFirst also blackens the edge strips outside the cells.
  void RedrawLayout(bool clearFirst);
  void DrawCellPicture(HDC dc, const PictureSlot& slot, int camera, const RECT& cell, const CellPreparation* prepared)
      REQUIRES(lock_);
  void DrawOverlays(HDC dc, const PictureSlot& slot, const RECT& area, int32_t points) REQUIRES(lock_);
  void DrawOverlayText(HDC dc, int position, const RECT& area, int32_t points, std::u16string_view text) const
      REQUIRES(lock_);
  void ClearSlots() REQUIRES(lock_);
  void InitialiseTables() REQUIRES(lock_);
  bool ValidCamera(int camera) const { return camera >= 0 && camera < kCameraSlots; }

  mutable RecursiveMutex lock_;
  HWND parentWindow_ GUARDED_BY(lock_);
  HWND window_ GUARDED_BY(lock_);
  HINSTANCE instance_;
  OwnedBitmap backBuffer_ GUARDED_BY(lock_);
  OwnedFont font_ GUARDED_BY(lock_);
  ScreenLayout layout_ GUARDED_BY(lock_) = kDefaultLayout;
  RECT area_ GUARDED_BY(lock_){};
  PictureSlots slots_ GUARDED_BY(lock_);
  LayoutTables layouts_ GUARDED_BY(lock_);
  std::array<uint8_t, kCameraSlots> cameraCell_ GUARDED_BY(lock_){};
  std::array<uint8_t, kCameraSlots> cellCamera_ GUARDED_BY(lock_){};
  std::array<std::optional<std::vector<uint8_t>>, kCameraSlots> keptCopy_ GUARDED_BY(lock_);
  COLORREF outlineColour_ GUARDED_BY(lock_) = RGB(0, 0, 0);
  COLORREF textColour_ GUARDED_BY(lock_) = RGB(255, 255, 255);
  int32_t showTitle_ GUARDED_BY(lock_) = 0;
  int32_t showTime_ GUARDED_BY(lock_) = 0;
  uint8_t backgroundLevel_ GUARDED_BY(lock_) = kInitialBackgroundLevel;
  COLORREF borderColour_ GUARDED_BY(lock_) = RGB(255, 255, 255);
};

}  // namespace varnel
