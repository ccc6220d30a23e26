#pragma once
#include <cstdint>
#include <optional>

#include "platform/ThreadSafety.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"

namespace varnel {

// The display's window (class "DisplayManager", window name "DISPLAY", a
// child of the player view), its font and the back buffer that every cell is
// drawn into before it is copied to the window, under one lock. What is drawn
// is its owner's: the drawing calls take a function that draws into the back
// buffer, and the window's paint and destruction are handed to Events.
//
// Threads: the user-interface thread creates, shows and destroys the window;
// the drawing calls and the observers may be called from any thread. Create,
// Show and Destroy hold no lock while the window sends its messages, and a
// drawing function must not call back into the surface.
//
// The window finds its object through its user data, so several displays may
// exist at once.
class DisplaySurface {
 public:
  // Called on the user-interface thread from the window's procedure, with no
  // lock of the surface held.
  class Events {
   public:
    virtual void OnPaint(HDC dc) = 0;
    // The window is going: its owner releases what it holds.
    virtual void OnDestroyed() = 0;
    // The pointer (buttons, double clicks, moves, the wheel) and, while the
    // window is full screen, the keys; true when handled.
    virtual bool OnInput(UINT message, WPARAM wParam, LPARAM lParam) = 0;

   protected:
    ~Events() = default;
  };

  explicit DisplaySurface(Events& events) : events_(events) {}
  DisplaySurface(const DisplaySurface&) = delete;
  DisplaySurface& operator=(const DisplaySurface&) = delete;

  // User-interface thread: the window at rect of parent's client area,
  // hidden, with its font; false (and DebugPrint) when it cannot be created.
  // No back buffer yet (BuildBackBuffer).
  bool Create(HWND parent, const RECT& rect);
  // User-interface thread.
  void Show(bool show);
  // User-interface thread: destroys the window (its Events::OnDestroyed
  // comes first) and unregisters the class.
  void Destroy();
  // Any thread: frees the back buffer and font and forgets the window.
  void Release();
  // User-interface thread: the window alone over the screen, or back at its
  // place; its area follows (a new back buffer is its owner's to build).
  // False without a window or when the window layer refuses.
  bool SetFullScreen(bool fullScreen);
  bool FullScreen() const;

  // Any thread: a new back buffer of the window's size, drawAll(memoryDc)
  // drawing it whole.
  template <typename DrawAll>
  void BuildBackBuffer(DrawAll drawAll);
  // User-interface thread, for WM_PAINT and WM_ERASEBKGND: the back buffer
  // into dc (built first with drawAll when there is none; blue without one).
  template <typename DrawAll>
  void Paint(HDC dc, DrawAll drawAll);
  // Any thread: draw(memoryDc, wholeArea) draws into the back buffer and
  // returns the part it may have changed, which is then copied to the window.
  // Nothing happens without a window, nor, with needsBackBuffer, without a
  // back buffer.
  template <typename Draw>
  void Update(bool needsBackBuffer, Draw draw);
  // Any thread: a new bitmap of width x height compatible with the window,
  // draw(memoryDc) drawing it; null when it cannot be made.
  template <typename Draw>
  OwnedBitmap NewBitmap(int32_t width, int32_t height, Draw draw) const;

  // Any thread.
  HWND Window() const;
  HFONT Font() const;
  RECT Area() const;
  // Any thread: a copy of the back buffer, or null.
  OwnedBitmap CopyBackBuffer() const;
  // Any thread: the window's DC (null without a window); each one back with ReleaseDC.
  HDC AcquireDC() const;
  void ReleaseDC(HDC dc) const;

 private:
  static LRESULT WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  RECT Whole() const REQUIRES(lock_) { return {0, 0, RectWidth(area_), RectHeight(area_)}; }
  template <typename DrawAll>
  void BuildBackBufferLocked(HDC dc, DrawAll& drawAll) REQUIRES(lock_);

  Events& events_;
  mutable Mutex lock_;
  HWND window_ GUARDED_BY(lock_){};
  HINSTANCE instance_ GUARDED_BY(lock_){};
  RECT area_ GUARDED_BY(lock_){};
  // The area in the parent while the window is full screen.
  std::optional<RECT> windowedArea_ GUARDED_BY(lock_);
  OwnedBitmap backBuffer_ GUARDED_BY(lock_);
  OwnedFont font_ GUARDED_BY(lock_);
};

template <typename DrawAll>
void DisplaySurface::BuildBackBufferLocked(HDC dc, DrawAll& drawAll) {
  MemoryDc memory(dc);
  backBuffer_.Reset(CreateCompatibleBitmap(dc, RectWidth(area_), RectHeight(area_)));
  if (!backBuffer_) return;
  SelectedObject selected(memory, backBuffer_.Get());
  drawAll(memory.Get());
}

template <typename DrawAll>
void DisplaySurface::BuildBackBuffer(DrawAll drawAll) {
  MutexLock guard(lock_);
  WindowDc dc(window_);
  BuildBackBufferLocked(dc, drawAll);
}

template <typename DrawAll>
void DisplaySurface::Paint(HDC dc, DrawAll drawAll) {
  MutexLock guard(lock_);
  if (!backBuffer_) BuildBackBufferLocked(dc, drawAll);
  const RECT whole = Whole();
  if (!backBuffer_) {
    OwnedBrush blue(CreateSolidBrush(RGB(0, 0, 255)));
    FillRect(dc, whole, blue.Get());
    return;
  }
  MemoryDc memory(dc);
  SelectedObject selected(memory, backBuffer_.Get());
  BitBlt(dc, 0, 0, whole.right, whole.bottom, memory, 0, 0, SRCCOPY);
}

template <typename Draw>
void DisplaySurface::Update(bool needsBackBuffer, Draw draw) {
  MutexLock guard(lock_);
  if (!window_ || (needsBackBuffer && !backBuffer_)) return;
  WindowDc dc(window_);
  MemoryDc memory(dc);
  SelectedObject selected(memory, backBuffer_.Get());
  const RECT whole = Whole();
  const RECT changed = IntersectRect(draw(memory.Get(), whole), whole);
  if (!IsRectEmpty(changed))
    BitBlt(dc, changed.left, changed.top, RectWidth(changed), RectHeight(changed), memory, changed.left, changed.top,
           SRCCOPY);
}

template <typename Draw>
OwnedBitmap DisplaySurface::NewBitmap(int32_t width, int32_t height, Draw draw) const {
  MutexLock guard(lock_);
  WindowDc windowDc(window_);
  MemoryDc memory(windowDc);
  OwnedBitmap bitmap(CreateCompatibleBitmap(windowDc, width, height));
  if (!bitmap) return bitmap;
  SelectedObject selected(memory, bitmap.Get());
  draw(memory.Get());
  return bitmap;
}

}  // namespace varnel
