/*
 * Keeps two mirrored tables, camera to cell and cell to camera, beside the cell rectangles of the
 * layouts. Start and Set rewrite both tables together, while Place changes only the rectangles.
 * Lookups check their index or code first and answer with kNoCamera, an empty descriptor or null.
 */
#include "display/CellLayout.h"

namespace varnel {
namespace {

// Table returns a reference, so an unknown code needs an object that outlives the call.
const LayoutDescriptor kNoLayout{};

}  // namespace

CellLayout::CellLayout() : tables_(BuildLayoutTables()) {
  cameraCell_.fill(kNoCamera);
  cellCamera_.fill(kNoCamera);
}

void CellLayout::Start(ScreenLayout initial, uint32_t width, uint32_t height) {
  code_ = IsScreenLayout(initial) ? initial : kDefaultLayout;
  for (int i = 0; i < kCameraSlots; ++i) {
    cameraCell_[i] = static_cast<uint8_t>(i);
    cellCamera_[i] = static_cast<uint8_t>(i);
  }
  ComputeCellGeometry(tables_, width, height);
}

void CellLayout::Place(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  ComputeCellGeometry(tables_, width, height);
  for (LayoutDescriptor& d : tables_)
    for (LayoutCell& cell : d.cells) {
      // Cells are computed for the area's size first, then shifted to its origin. The sums are cut
      // to 16 bits, so edge plus offset must stay within 65535.
      cell.left = static_cast<uint16_t>(cell.left + left);
      cell.right = static_cast<uint16_t>(cell.right + left);
      cell.top = static_cast<uint16_t>(cell.top + top);
      cell.bottom = static_cast<uint16_t>(cell.bottom + top);
    }
}

bool CellLayout::Set(ScreenLayout layout, std::span<const uint8_t> cameras) {
  if (!IsScreenLayout(layout)) return false;
  code_ = layout;
  const int n = kLayoutCellCounts[layout];
  // Both tables are emptied first, since the loop writes only cells that receive a valid camera.
  cameraCell_.fill(kNoCamera);
  cellCamera_.fill(kNoCamera);
  for (int k = 0; k < n; ++k) {
    const uint8_t c = k < static_cast<int>(cameras.size()) ? cameras[k] : kNoCamera;
    if (c >= kCameraSlots) continue;  // 255 = empty; other out-of-range numbers name no slot
    cellCamera_[k] = c;
    // Cameras {3, 255, 0} put camera 3 in cell 0 and camera 0 in cell 2. A camera listed twice
    // appears in both cells, but its entry here names the later one.
    cameraCell_[c] = static_cast<uint8_t>(k);
  }
  return true;
}

void CellLayout::Release() {
  code_ = kDefaultLayout;
  for (LayoutDescriptor& d : tables_) d = LayoutDescriptor{};
  cameraCell_.fill(kNoCamera);
  cellCamera_.fill(kNoCamera);
}

uint8_t CellLayout::CameraCell(int camera) const {
  return camera >= 0 && camera < kCameraSlots ? cameraCell_[camera] : kNoCamera;
}

uint8_t CellLayout::CellCamera(int cell) const {
  return cell >= 0 && cell < kCameraSlots ? cellCamera_[cell] : kNoCamera;
}

const LayoutDescriptor& CellLayout::Table(ScreenLayout layout) const {
  return IsScreenLayout(layout) ? tables_[layout] : kNoLayout;
}

int CellLayout::DrawnCells() const { return Table(code_).cellCount; }

const LayoutCell* CellLayout::Cell(int k) const {
  const LayoutDescriptor& d = Table(code_);
  return k >= 0 && k < static_cast<int>(d.cells.size()) ? &d.cells[k] : nullptr;
}

}  // namespace varnel
