/*
 * Builds the cell grids of the split-screen layouts and turns them into pixel rectangles.
 * BuildLayoutTables fills codes 1 to 5 with uniform squares and 6 to 10 from nibble-packed cell
 * lists. ComputeCellGeometry then works in place on such tables, reading only grid, position and
 * span, so it can run again whenever the client size changes. CellStyleOf does not look at the
 * tables, yet the cell indexes it treats as large must follow the order of the lists.
 */
#include "display/ScreenLayout.h"

#include <cstddef>
#include <initializer_list>

namespace varnel {
namespace {

// Packed as in LayoutCell: position 0x12 is row 1, column 2, and span 0x22 covers two rows by two
// columns.
struct CellSpec {
  uint8_t position;  // row << 4 | column
  uint8_t span;      // rows << 4 | columns
};

// In each list the spans together fill the grid exactly: here 4 + 5 x 1 = 9 squares of a 3 x 3
// grid.
constexpr CellSpec kLayout6[] = {{0x00, 0x22}, {0x02, 0x11}, {0x12, 0x11}, {0x20, 0x11}, {0x21, 0x11}, {0x22, 0x11}};
constexpr CellSpec kLayout7[] = {{0x00, 0x22}, {0x02, 0x22}, {0x20, 0x22}, {0x22, 0x11},
                                 {0x23, 0x11}, {0x32, 0x11}, {0x33, 0x11}};
constexpr CellSpec kLayout8[] = {{0x00, 0x33}, {0x03, 0x11}, {0x13, 0x11}, {0x23, 0x11},
                                 {0x30, 0x11}, {0x31, 0x11}, {0x32, 0x11}, {0x33, 0x11}};
constexpr CellSpec kLayout9[] = {{0x00, 0x22}, {0x02, 0x22}, {0x20, 0x11}, {0x21, 0x11}, {0x22, 0x11},
                                 {0x23, 0x11}, {0x30, 0x11}, {0x31, 0x11}, {0x32, 0x11}, {0x33, 0x11}};
// The second large cell is entry 7, not 1, and CellStyleOf picks its text size by that index.
constexpr CellSpec kLayout10[] = {{0x00, 0x22}, {0x02, 0x11}, {0x03, 0x11}, {0x12, 0x11}, {0x13, 0x11},
                                  {0x20, 0x11}, {0x21, 0x11}, {0x22, 0x22}, {0x30, 0x11}, {0x31, 0x11}};

// Cells run row by row and keep the default 1 x 1 span. For n = 3, cell 5 gets row 1, column 2,
// packed as 0x12. A side above 15 would not fit its nibble.
LayoutDescriptor Square(uint8_t n) {
  LayoutDescriptor d;
  d.cellCount = static_cast<uint8_t>(n * n);
  d.grid = static_cast<uint8_t>(n << 4 | n);
  for (uint8_t k = 0; k < d.cellCount; ++k) {
    LayoutCell cell;
    cell.cellNumber = k;
    cell.cellPosition = static_cast<uint8_t>((k / n) << 4 | (k % n));
    d.cells.push_back(cell);
  }
  return d;
}

// N comes from the list itself, so the cell count cannot drift from the entries.
template <size_t N>
LayoutDescriptor Mixed(uint8_t gridSide, const CellSpec (&spec)[N]) {
  LayoutDescriptor d;
  d.cellCount = static_cast<uint8_t>(N);
  d.grid = static_cast<uint8_t>(gridSide << 4 | gridSide);
  for (size_t k = 0; k < N; ++k) {
    LayoutCell cell;
    cell.cellNumber = static_cast<uint8_t>(k);
    cell.cellPosition = spec[k].position;
    cell.cellSpan = spec[k].span;
    d.cells.push_back(cell);
  }
  return d;
}

}  // namespace

LayoutTables BuildLayoutTables() {
  LayoutTables t;
  // Entry 0 keeps its default descriptor, with no cells and a grid of 0.
  for (uint8_t n = 1; n <= 5; ++n) t[n] = Square(n);
  t[6] = Mixed(3, kLayout6);
  t[7] = Mixed(4, kLayout7);
  t[8] = Mixed(4, kLayout8);
  t[9] = Mixed(4, kLayout9);
  t[10] = Mixed(4, kLayout10);
  return t;
}

void ComputeCellGeometry(LayoutTables& tables, uint32_t width, uint32_t height) {
  for (int code = 1; code < kLayoutCount; ++code) {
    LayoutDescriptor& d = tables[code];
    const uint32_t cols = d.grid & 0x0F;
    const uint32_t rows = d.grid >> 4;
    // Layout 0 has a grid of 0; skipping it avoids a division by zero.
    if (cols == 0 || rows == 0) continue;
    d.cellWidth = static_cast<uint16_t>(width / cols);
    d.cellHeight = static_cast<uint16_t>(height / rows);
    for (LayoutCell& cell : d.cells) {
      const uint32_t row = cell.cellPosition >> 4, col = cell.cellPosition & 0x0F;
      const uint32_t spanRows = cell.cellSpan >> 4, spanCols = cell.cellSpan & 0x0F;
      cell.left = static_cast<uint16_t>(col * d.cellWidth);
      // Edges are whole multiples of the cell size, so one cell's right equals its neighbour's
      // left. A width of 403 in four columns gives cells of 100, the last ending at 400.
      cell.right = static_cast<uint16_t>(cell.left + spanCols * d.cellWidth);
      cell.top = static_cast<uint16_t>(row * d.cellHeight);
      cell.bottom = static_cast<uint16_t>(cell.top + spanRows * d.cellHeight);
    }
  }
}

// Layout 4 takes the default, as do layout 0 and unknown codes.
CellStyle CellStyleOf(ScreenLayout layout, int cell) {
  auto among = [cell](std::initializer_list<int> large) {
    for (int k : large)
      if (k == cell) return true;
    return false;
  };
  switch (layout) {
    case 1: return {16, 4};
    case 2: return {12, 3};
    case 3: return {10, 3};
    case 5: return {7, 1};
    case 6: return {cell == 0 ? 12 : 10, 3};
    case 7: return {among({0, 1, 2}) ? 12 : 8, 3};
    case 8: return {cell == 0 ? 14 : 8, 3};
    case 9: return {among({0, 1}) ? 12 : 8, 3};
    case 10: return {among({0, 7}) ? 12 : 8, 3};
    default: return {8, 2};
  }
}

}  // namespace varnel
