#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "display/ScreenLayout.h"

namespace varnel {

// The split-screen layout in use: its code, the eleven layouts' cells in the
// display's client area, and which camera each cell shows. A value without
// a lock: its owner (the display) guards it.
class CellLayout {
 public:
  // The tables without geometry, no camera in any cell.
  CellLayout();

  // The display's window is made: layout initial (the default for an unknown
  // code), camera k in cell k, cells for a client area of width x height.
  void Start(ScreenLayout initial, uint32_t width, uint32_t height);
  // The cells laid out again for an area of width x height at (left, top)
  // of the client area (the display alone on a screen), the layout and
  // cameras kept.
  void Place(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
  // Layout `layout` with cameras[k] in cell k (255 = empty; cells beyond the
  // list are empty too). False for an unknown code, which changes nothing.
  bool Set(ScreenLayout layout, std::span<const uint8_t> cameras);
  // Nothing laid out: no tables, no camera in any cell, the default code.
  void Release();

  ScreenLayout Code() const { return code_; }
  // The cell showing camera, or kNoCamera.
  uint8_t CameraCell(int camera) const;
  // The camera cell k shows, or kNoCamera.
  uint8_t CellCamera(int cell) const;
  // A copy of layout code's grid and cells (empty for an unknown code).
  LayoutDescriptor Of(ScreenLayout layout) const { return Table(layout); }
  // The cells of the layout in use that are drawn (layout 0 lists one cell
  // for the camera mapping but has none to draw).
  int DrawnCells() const;
  // Cell k of the layout in use, or null when it has none to draw.
  const LayoutCell* Cell(int k) const;

 private:
  const LayoutDescriptor& Table(ScreenLayout layout) const;

  ScreenLayout code_ = kDefaultLayout;
  LayoutTables tables_;
  std::array<uint8_t, kCameraSlots> cameraCell_{};
  std::array<uint8_t, kCameraSlots> cellCamera_{};
};

}  // namespace varnel
