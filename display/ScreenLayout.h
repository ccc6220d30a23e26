#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace varnel {

// Split-screen layout code 0..10; the player's divisions use 1..4 (one, four,
// nine and sixteen panes).
using ScreenLayout = int32_t;
inline constexpr int kLayoutCount = 11;
inline constexpr int kCameraSlots = 25;
inline constexpr uint8_t kNoCamera = 255;  // camera list and cell tables: nothing here
inline constexpr ScreenLayout kDefaultLayout = 4;

constexpr bool IsScreenLayout(ScreenLayout layout) { return layout >= 0 && layout < kLayoutCount; }

// Cells per layout as SetLayout counts them (1 for layout 0, which draws nothing).
inline constexpr std::array<uint8_t, kLayoutCount> kLayoutCellCounts = {1, 1, 4, 9, 16, 25, 6, 7, 8, 10, 10};

// One cell: grid position and span (rows in the high nibble, columns in the
// low one) and its rectangle in the display's client coordinates.
struct LayoutCell {
  uint8_t cellEnabled = 1;
  uint8_t cellNumber = 0;
  uint8_t cellPosition = 0;
  uint8_t cellSpan = 0x11;
  uint16_t left = 0;
  uint16_t right = 0;
  uint16_t top = 0;
  uint16_t bottom = 0;
};

struct LayoutDescriptor {
  uint16_t cellWidth = 0;
  uint16_t cellHeight = 0;
  uint8_t cellCount = 0;
  uint8_t grid = 0;  // rows in the high nibble, columns in the low one
  std::vector<LayoutCell> cells;
};

using LayoutTables = std::array<LayoutDescriptor, kLayoutCount>;

// The eleven layouts' grids and cells, without geometry.
LayoutTables BuildLayoutTables();
// Cell sizes and rectangles for a client area of width x height. The
// remainders of the divisions are strips at the right and bottom edges that
// belong to no cell.
void ComputeCellGeometry(LayoutTables& tables, uint32_t width, uint32_t height);

// Overlay text size in points and border pen width in pixels of a cell.
struct CellStyle {
  int32_t points;
  int32_t penWidth;
};
CellStyle CellStyleOf(ScreenLayout layout, int cell);

}  // namespace varnel
