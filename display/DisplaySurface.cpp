/*
 * Creates the display's child window, answers its messages and guards the handles that the drawing
 * templates in the header use. Create passes the object to the window as its creation parameter,
 * WM_CREATE stores it in the user data, and later messages find it there until WM_DESTROY clears
 * it. Methods that make the window send messages copy the handles under lock_ and let go of it
 * first, because the handlers may take the same lock.
 */
#include "display/DisplaySurface.h"

#include <cerrno>

#include "platform/DebugPrint.h"
#include "platform/ui/MessageQueue.h"

namespace varnel {
namespace {

constexpr char16_t kClassName[] = u"DisplayManager";

}  // namespace

bool DisplaySurface::Create(HWND parent, const RECT& rect) {
  const HINSTANCE instance = HINSTANCE::FromRaw(static_cast<uintptr_t>(GetWindowLongPtr(parent, GWLP_HINSTANCE)));
  {
    MutexLock guard(lock_);
    instance_ = instance;
    area_ = rect;
  }
  WNDCLASS windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = &DisplaySurface::WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = GetStockBrush(StockBrush::White);
  windowClass.lpszClassName = kClassName;
  RegisterClass(windowClass);  // a class registered before stays in use

  // WM_CREATE arrives inside this call, while window_ is still null, so Window() gives null to
  // anything called before the assignment below.
  const HWND window = CreateWindowEx(0, kClassName, u"DISPLAY", WS_CHILD, rect.left, rect.top, RectWidth(rect),
                                     RectHeight(rect), parent, 0, instance, this);
  if (!window) {
    DebugPrint("===>>> Fail CreateWindow  0x%08X \r\n", static_cast<unsigned>(errno));
    return false;
  }
  OwnedFont font;
  {
    WindowDc dc(window);
    // The negative height asks for a character height of 9 points in pixels: at 96 dots per inch,
    // 9 * 96 / 72 gives 12.
    font.Reset(CreateFont(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_LIGHT, 0, 0, 0, ANSI_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"Fixedsys"));
  }
  const HFONT fontHandle = font.Get();
  {
    MutexLock guard(lock_);
    window_ = window;
    font_ = std::move(font);
  }
  // A missing font is only reported: the window stays and Create returns true.
  if (fontHandle) SendMessage(window, WM_SETFONT, fontHandle.Raw(), 1);
  else DebugPrint("===>>> Fail CreateFont  0x%08X \r\n", static_cast<unsigned>(errno));
  return true;
}

void DisplaySurface::Show(bool show) { ShowWindow(Window(), show ? SW_SHOW : SW_HIDE); }

void DisplaySurface::Destroy() {
  HINSTANCE instance;
  HWND window;
  {
    MutexLock guard(lock_);
    // Copied now because OnDestroyed may lead to Release, which clears instance_ while
    // UnregisterClass below still needs it.
    instance = instance_;
    window = window_;
  }
  // Not under the lock: WM_DESTROY releases the resources on this thread.
  DestroyWindow(window);
  {
    MutexLock guard(lock_);
    window_ = nullptr;
  }
  UnregisterClass(kClassName, instance);
}

void DisplaySurface::Release() {
  MutexLock guard(lock_);
  window_ = nullptr;
  instance_ = nullptr;
  backBuffer_.Reset();
  font_.Reset();
  area_ = {};
  windowedArea_.reset();
}

LRESULT DisplaySurface::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (create && create->lpCreateParams)
      SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<intptr_t>(create->lpCreateParams));
    return 0;
  }
  auto* surface = reinterpret_cast<DisplaySurface*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // Messages sent before WM_CREATE, such as WM_NCCREATE, and after WM_DESTROY, such as
  // WM_NCDESTROY, have no object and get the default handling.
  if (!surface) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      DebugPrint("===>>> Display Manager WM_DESTROY \r\n");
      surface->events_.OnDestroyed();
      SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
      return 0;
    case WM_ENABLE: DebugPrint("===>>> Display Manager WM_ENABLE \r\n"); return 0;
    case WM_PAINT: {
      PaintScope paint(hwnd);
      surface->events_.OnPaint(paint.Dc());
      return 0;
    }
    // wParam carries the DC to erase; 1 says that this is done, so the class's white brush is not
    // painted over the picture.
    case WM_ERASEBKGND: surface->events_.OnPaint(HDC::FromRaw(wParam)); return 1;
    case WM_GETFONT:
      DebugPrint("===>>> Display Manager WM_GETFONT \r\n");
      return static_cast<LRESULT>(surface->Font().Raw());
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_CAPTURECHANGED: surface->events_.OnInput(message, wParam, lParam); return 0;
    // For a key, 0 means processed; 1 reports one that the owner left unhandled.
    case WM_KEYDOWN: return surface->events_.OnInput(message, wParam, lParam) ? 0 : 1;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

bool DisplaySurface::SetFullScreen(bool fullScreen) {
  const HWND window = Window();
  // Not under the lock: the window layer sends WM_SIZE and paints on the way.
  if (!window || !SetWindowFullScreen(window, fullScreen)) return false;
  RECT client{};
  GetClientRect(window, &client);
  MutexLock guard(lock_);
  // Only the first switch saves the area: a repeated request would otherwise store the screen's
  // rectangle as the place to return to.
  if (fullScreen && !windowedArea_) {
    windowedArea_ = area_;
    area_ = client;
  } else if (!fullScreen && windowedArea_) {
    area_ = *windowedArea_;
    windowedArea_.reset();
  }
  return true;
}

bool DisplaySurface::FullScreen() const {
  MutexLock guard(lock_);
  return windowedArea_.has_value();
}

HWND DisplaySurface::Window() const {
  MutexLock guard(lock_);
  return window_;
}

HFONT DisplaySurface::Font() const {
  MutexLock guard(lock_);
  return font_.Get();
}

RECT DisplaySurface::Area() const {
  MutexLock guard(lock_);
  return area_;
}

OwnedBitmap DisplaySurface::CopyBackBuffer() const {
  MutexLock guard(lock_);
  return OwnedBitmap(backBuffer_ ? CopyBitmap(backBuffer_.Get()) : HBITMAP{});
}

HDC DisplaySurface::AcquireDC() const {
  const HWND window = Window();
  return window ? GetDC(window) : HDC{};
}

void DisplaySurface::ReleaseDC(HDC dc) const {
  // The qualified name reaches the free function, which the member of the same name hides.
  if (dc) ::varnel::ReleaseDC(Window(), dc);
}

}  // namespace varnel
