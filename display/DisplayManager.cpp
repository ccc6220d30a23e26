#include "display/DisplayManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "display/CellDrawing.h"
#include "platform/DebugPrint.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowDc.h"

namespace varnel {
namespace {

constexpr char16_t kClassName[] = u"DisplayManager";

// Only the rows the slot's header describes are ever read (drawn, copied,
// kept): filling those, not all of the slot, keeps the untouched rest of the
// sixteen slots out of memory.
void FillBackground(PictureSlot& slot, uint8_t level) {
  if (!slot.pixels) return;
  const auto bytes = PictureBytes(slot.info);
  const size_t capacity = slot.pixels.Capacity();
  std::memset(slot.pixels.Data(), level, bytes ? std::min(*bytes, capacity) : capacity);
}

std::u16string CameraTitle(int slot) {
  char text[24];  // room for any int, though slots are 0..15
  std::snprintf(text, sizeof text, "Camera %02d", slot + 1);
  return std::u16string(text, text + std::strlen(text));
}

}  // namespace

DisplayManager::DisplayManager() {
  for (int s = 0; s < kCameraSlots; ++s) {
    PictureSlot& slot = slots_[s];
    slot.slotNumber = static_cast<uint8_t>(s);
    slot.title = CameraTitle(s);
    slot.pixels = PixelBuffer(kSlotBytes);
    slot.info = InitialSlotInfo();
    FillBackground(slot, backgroundLevel_);
  }
  InitialiseTables();
}

DisplayManager::~DisplayManager() {
  if (IsWindow(Window())) DestroyDisplay();
  ReleaseResources();
}

void DisplayManager::InitialiseTables() {
  cameraCell_.fill(kNoCamera);
  cellCamera_.fill(kNoCamera);
  layouts_ = BuildLayoutTables();
}

// ---- Window ---------------------------------------------------------------

bool DisplayManager::CreateDisplay(HWND parent, const RECT& rect, ScreenLayout initialLayout) {
  RecursiveMutexLock guard(lock_);
  parentWindow_ = parent;
  layout_ = IsScreenLayout(initialLayout) ? initialLayout : kDefaultLayout;
  instance_ = HINSTANCE::FromRaw(static_cast<uintptr_t>(GetWindowLongPtr(parent, GWLP_HINSTANCE)));

  WNDCLASS windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &DisplayManager::WindowProcedure;
  windowClass.hInstance = instance_;
  windowClass.hbrBackground = GetStockBrush(StockBrush::White);
  windowClass.lpszClassName = kClassName;
  RegisterClass(windowClass);  // a class registered before stays in use

  area_ = rect;
  window_ = CreateWindowEx(0, kClassName, u"DISPLAY", WS_CHILD, rect.left, rect.top, RectWidth(rect),
                           RectHeight(rect), parent, 0, instance_, this);
  if (!window_) {
    DebugPrint("===>>> Fail CreateWindow  0x%08X \r\n", static_cast<unsigned>(errno));
    return false;
  }
  for (int i = 0; i < kCameraSlots; ++i) {
    cameraCell_[i] = static_cast<uint8_t>(i);
    cellCamera_[i] = static_cast<uint8_t>(i);
  }
  ComputeCellGeometry(layouts_, static_cast<uint32_t>(std::max(RectWidth(area_), 0)),
                      static_cast<uint32_t>(std::max(RectHeight(area_), 0)));
  WindowDc dc(window_);
  font_.Reset(CreateFont(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_LIGHT, 0, 0, 0,
                         ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH,
                         u"Fixedsys"));
  if (font_)
    SendMessage(window_, WM_SETFONT, font_.Get().Raw(), 1);
  else
    DebugPrint("===>>> Fail CreateFont  0x%08X \r\n", static_cast<unsigned>(errno));
  BuildBackBuffer(dc, area_);
  return true;
}

void DisplayManager::ShowDisplay(int32_t show) { ShowWindow(Window(), show == 1 ? SW_SHOW : SW_HIDE); }

void DisplayManager::DestroyDisplay() {
  HINSTANCE instance;
  HWND window;
  {
    RecursiveMutexLock guard(lock_);
    instance = instance_;
    window = window_;
  }
  // Not under the lock: WM_DESTROY releases the resources on this thread.
  DestroyWindow(window);
  {
    RecursiveMutexLock guard(lock_);
    window_ = nullptr;
  }
  UnregisterClass(kClassName, instance);
}

void DisplayManager::ReleaseResources() {
  RecursiveMutexLock guard(lock_);
  parentWindow_ = nullptr;
  window_ = nullptr;
  instance_ = nullptr;
  backBuffer_.Reset();
  font_.Reset();
  layout_ = kDefaultLayout;
  area_ = {};
  for (PictureSlot& slot : slots_) slot = PictureSlot{};
  for (auto& kept : keptCopy_) kept.reset();
  for (LayoutDescriptor& d : layouts_) d = LayoutDescriptor{};
  cameraCell_.fill(kNoCamera);
  cellCamera_.fill(kNoCamera);
  showTitle_ = showTime_ = 0;
  backgroundLevel_ = kInitialBackgroundLevel;
  borderColour_ = RGB(255, 255, 255);
}

LRESULT DisplayManager::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (create && create->lpCreateParams)
      SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<intptr_t>(create->lpCreateParams));
    return 0;
  }
  auto* display = reinterpret_cast<DisplayManager*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!display) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      DebugPrint("===>>> Display Manager WM_DESTROY \r\n");
      display->ReleaseResources();
      SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
      return 0;
    case WM_ENABLE:
      DebugPrint("===>>> Display Manager WM_ENABLE \r\n");
      return 0;
    case WM_PAINT: {
      PaintScope paint(hwnd);
      display->Paint(paint.Dc());
      return 0;
    }
    case WM_ERASEBKGND:
      display->Paint(HDC::FromRaw(wParam));
      return 1;
    case WM_GETFONT:
      DebugPrint("===>>> Display Manager WM_GETFONT \r\n");
      return static_cast<LRESULT>(display->Font().Raw());
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void DisplayManager::Paint(HDC dc) {
  RecursiveMutexLock guard(lock_);
  if (!backBuffer_) BuildBackBuffer(dc, area_);
  const int32_t w = RectWidth(area_), h = RectHeight(area_);
  if (!backBuffer_) {
    OwnedBrush blue(CreateSolidBrush(RGB(0, 0, 255)));
    FillRect(dc, {0, 0, w, h}, blue.Get());
    return;
  }
  MemoryDc memory(dc);
  SelectedObject selected(memory, backBuffer_.Get());
  BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
}

void DisplayManager::BuildBackBuffer(HDC dc, const RECT& rect) {
  RecursiveMutexLock guard(lock_);
  MemoryDc memory(dc);
  backBuffer_.Reset(CreateCompatibleBitmap(dc, RectWidth(rect), RectHeight(rect)));
  if (!backBuffer_ || !IsScreenLayout(layout_)) return;
  SelectedObject selected(memory, backBuffer_.Get());
  for (int k = 0; k < layouts_[layout_].cellCount; ++k) DrawCell(memory, k);
}

// ---- Settings and layout --------------------------------------------------

void DisplayManager::SetBackgroundLevel(uint8_t level) {
  RecursiveMutexLock guard(lock_);
  backgroundLevel_ = level;
  // The slots were filled at construction, before the view chose its grey.
  for (PictureSlot& slot : slots_)
    if (slot.hasPicture == 0) FillBackground(slot, level);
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
  const bool changed = layout != layout_;
  if (changed) ClearSlots();
  layout_ = layout;
  const int n = kLayoutCellCounts[layout];
  cameraCell_.fill(kNoCamera);
  cellCamera_.fill(kNoCamera);
  for (int k = 0; k < n; ++k) {
    const uint8_t c = k < static_cast<int>(cameras.size()) ? cameras[k] : kNoCamera;
    if (c >= kCameraSlots) continue;  // 255 = empty; other out-of-range numbers name no slot
    cellCamera_[k] = c;
    cameraCell_[c] = static_cast<uint8_t>(k);
  }
  // A new layout's strips at the edges and the borders of the old one that
  // fall there belong to no cell: only clearing the whole buffer removes them.
  RedrawLayout(changed);
}

void DisplayManager::RedrawLayout(bool clearFirst) {
  RecursiveMutexLock guard(lock_);
  if (!window_ || !backBuffer_ || !IsScreenLayout(layout_)) return;
  WindowDc dc(window_);
  MemoryDc memory(dc);
  SelectedObject selected(memory, backBuffer_.Get());
  const RECT whole{0, 0, RectWidth(area_), RectHeight(area_)};
  if (clearFirst) FillRect(memory, whole, GetStockBrush(StockBrush::Black));
  for (int k = 0; k < layouts_[layout_].cellCount; ++k) DrawCell(memory, k);
  BitBlt(dc, 0, 0, whole.right, whole.bottom, memory, 0, 0, SRCCOPY);
}

void DisplayManager::ClearSlots() {
  for (PictureSlot& slot : slots_) {
    FillBackground(slot, backgroundLevel_);
    slot.hasPicture = 0;
  }
}

void DisplayManager::ClearPictures(int32_t redraw) {
  RecursiveMutexLock guard(lock_);
  ClearSlots();
  if (redraw == 1) Refresh(0xFFFF);
}

void DisplayManager::Refresh(ChannelMask mask, const CellPreparation* prepared) {
  RecursiveMutexLock guard(lock_);
  if (!window_) return;
  WindowDc dc(window_);
  MemoryDc memory(dc);
  SelectedObject selected(memory, backBuffer_.Get());
  RECT changed{};
  for (int i = 0; i < kCameraSlots && mask; ++i)
    if ((mask >> i) & 1 && cameraCell_[i] != kNoCamera) changed = UnionRect(changed, DrawCell(memory, cameraCell_[i], prepared));
  // Only what the cells changed goes to the window: one camera's picture in
  // sixteen panes copies a sixteenth of the display, not all of it.
  changed = IntersectRect(changed, {0, 0, RectWidth(area_), RectHeight(area_)});
  if (!IsRectEmpty(changed))
    BitBlt(dc, changed.left, changed.top, RectWidth(changed), RectHeight(changed), memory, changed.left, changed.top,
           SRCCOPY);
}

// ---- Picture access -------------------------------------------------------

void DisplayManager::GetCameraPicture(int camera, BITMAPINFO& info, uint8_t* pixels, size_t capacity) const {
  if (!ValidCamera(camera)) return;
  RecursiveMutexLock guard(lock_);
  const PictureSlot& slot = slots_[camera];
  info = slot.info;
  if (pixels) {
    const auto bytes = PictureBytes(slot.info);
    if (bytes && slot.pixels) std::memcpy(pixels, slot.pixels.Data(), std::min({*bytes, capacity, slot.pixels.Capacity()}));
    return;
  }
  info.bmiHeader.biHeight = CaptureHeight(info.bmiHeader.biWidth, info.bmiHeader.biHeight);
}

bool DisplayManager::HoldsPicture(int camera) const {
  if (!ValidCamera(camera)) return false;
  RecursiveMutexLock guard(lock_);
  return slots_[camera].hasPicture == 1;
}

void DisplayManager::PutCameraPicture(int camera, const BITMAPINFO& info, const uint8_t* pixels,
                                      size_t pixelBytes) {
  if (!ValidCamera(camera) || !pixels) return;
  const auto bytes = PictureBytes(info);
  if (!bytes || *bytes > pixelBytes) return;
  RecursiveMutexLock guard(lock_);
  PictureSlot& slot = slots_[camera];
  if (!slot.pixels || !slot.pixels.Reserve(*bytes)) return;
  slot.info = info;
  std::memcpy(slot.pixels.Data(), pixels, *bytes);
  Refresh(ChannelMask{1} << camera);
}

void DisplayManager::KeepPictureCopy(int camera) {
  if (!ValidCamera(camera)) return;
  RecursiveMutexLock guard(lock_);
  const PictureSlot& slot = slots_[camera];
  const auto bytes = PictureBytes(slot.info);
  if (!bytes || !slot.pixels || *bytes > slot.pixels.Capacity()) return;
  auto& kept = keptCopy_[camera];
  kept.emplace(slot.pixels.Data(), slot.pixels.Data() + *bytes);
}

void DisplayManager::RestorePictureCopy(int camera) {
  if (!ValidCamera(camera)) return;
  RecursiveMutexLock guard(lock_);
  auto& kept = keptCopy_[camera];
  if (!kept) return;
  PictureSlot& slot = slots_[camera];
  if (slot.pixels && slot.pixels.Reserve(kept->size())) std::memcpy(slot.pixels.Data(), kept->data(), kept->size());
  kept.reset();
  Refresh(ChannelMask{1} << camera);
}

HDC DisplayManager::AcquireDisplayDC() {
  const HWND window = Window();
  return window ? GetDC(window) : HDC{};
}

void DisplayManager::ReleaseDisplayDC(HDC dc) {
  if (dc) ReleaseDC(Window(), dc);
}

// ---- Observers ------------------------------------------------------------

HWND DisplayManager::Window() const {
  RecursiveMutexLock guard(lock_);
  return window_;
}

HFONT DisplayManager::Font() const {
  RecursiveMutexLock guard(lock_);
  return font_.Get();
}

ScreenLayout DisplayManager::Layout() const {
  RecursiveMutexLock guard(lock_);
  return layout_;
}

RECT DisplayManager::Area() const {
  RecursiveMutexLock guard(lock_);
  return area_;
}

uint8_t DisplayManager::CameraCell(int camera) const {
  RecursiveMutexLock guard(lock_);
  return ValidCamera(camera) ? cameraCell_[camera] : kNoCamera;
}

uint8_t DisplayManager::CellCamera(int cell) const {
  RecursiveMutexLock guard(lock_);
  return cell >= 0 && cell < kCameraSlots ? cellCamera_[cell] : kNoCamera;
}

LayoutDescriptor DisplayManager::LayoutOf(ScreenLayout layout) const {
  RecursiveMutexLock guard(lock_);
  return IsScreenLayout(layout) ? layouts_[layout] : LayoutDescriptor{};
}

OwnedBitmap DisplayManager::CopyBackBuffer() const {
  RecursiveMutexLock guard(lock_);
  return OwnedBitmap(backBuffer_ ? CopyBitmap(backBuffer_.Get()) : HBITMAP{});
}

}  // namespace varnel
