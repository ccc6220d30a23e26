/*
 * Composes the time of day from skin glyphs in an off-screen image and copies that image onto a
 * control whose messages it has taken over. SubclassWindow comes before Start, because the timer
 * and the first copy need the window. Render alone changes the picture; painting, erasing and the
 * timer show it through CopyTo. Procedure finds the clock through the window's user data and hands
 * the message to Handle.
 */
#include "skin/DisplayTimeDate.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"
#include "skin/SkinApi.h"

namespace varnel {
namespace {

// Where each glyph lies in the glyph strip.
struct Glyph {
  int32_t left;
  int32_t width;
};
// The strip's parts touch: ten digits of 9 pixels fill 0 to 89, the colon 90 to 95, and the
// markers run from 96 and 114 up to 132. Digit(7) is therefore left 63, width 9.
constexpr int32_t kGlyphHeight = 12;
constexpr Glyph kColon{90, 6};
constexpr Glyph kMorning{96, 18};
constexpr Glyph kAfternoon{114, 18};
constexpr Glyph Digit(int d) { return {9 * d, 9}; }

constexpr COLORREF kNotStarted = RGB(255, 0, 255);

}  // namespace

DisplayTimeDate::DisplayTimeDate(TimeSource timeSource) : timeSource_(std::move(timeSource)) {}

DisplayTimeDate::~DisplayTimeDate() {
  Stop();
  if (window_ && IsWindow(window_) && GetWindowProc(window_) == &DisplayTimeDate::Procedure) {
    SetWindowProc(window_, previous_);
    SetWindowLongPtr(window_, GWLP_USERDATA, 0);
  }
}

bool DisplayTimeDate::SubclassWindow(HWND control) {
  if (window_ || !IsWindow(control)) return false;
  window_ = control;
  // The pointer is stored before the procedure changes, so the first message to reach Procedure
  // already finds its clock.
  SetWindowLongPtr(control, GWLP_USERDATA, reinterpret_cast<intptr_t>(this));
  previous_ = SetWindowProc(control, &DisplayTimeDate::Procedure);
  return true;
}

void DisplayTimeDate::Start() {
  // Both bitmaps are made only when absent, so a second Start reuses them. The strip is a copy
  // this clock owns and Stop deletes.
  if (!digitStrip_) digitStrip_ = SMAPI_GetResourceBitmapHandle(skinid::kClockGlyphs);
  WindowDc dc(window_);
  if (!clockImage_) {
    SMAPI_GetResourceRect(skinid::kClockWindow, &rect_);
    clockImage_ = CreateCompatibleBitmap(dc, kWidth, kHeight);
  }
  Render();
  if (dc.Get()) CopyTo(dc);
  if (window_) timerId_ = SetTimer(window_, kTimerId, kTimerPeriodMs, nullptr);
}

// May run repeatedly, since each handle is cleared after its release. Afterwards CopyTo fills with
// magenta again.
void DisplayTimeDate::Stop() {
  if (timerId_) {
    KillTimer(window_, timerId_);
    timerId_ = 0;
  }
  if (digitStrip_) DeleteObject(digitStrip_);
  if (clockImage_) DeleteObject(clockImage_);
  digitStrip_ = nullptr;
  clockImage_ = nullptr;
}

void DisplayTimeDate::Render() {
  if (!clockImage_ || !digitStrip_) return;
  const SystemTime now = timeSource_();
  // The remainders keep each value within two digits and a second of 60 shows as 00. Hours stay on
  // the 24-hour scale: 14:05:09 gives 1 4 : 0 5 : 0 9 and the afternoon marker.
  const int hour = now.hour % 24, minute = now.minute % 60, second = now.second % 60;
  const Glyph glyphs[9] = {Digit(hour / 10),   Digit(hour % 10),   kColon,
                           Digit(minute / 10), Digit(minute % 10), kColon,
                           Digit(second / 10), Digit(second % 10), hour < 12 ? kMorning : kAfternoon};
  HDC stripDc = CreateCompatibleDC(nullptr);
  HDC imageDc = CreateCompatibleDC(nullptr);
  HDC glyphDc = CreateCompatibleDC(nullptr);
  HBITMAP oldStrip = SelectObject(stripDc, digitStrip_);
  HBITMAP oldImage = SelectObject(imageDc, clockImage_);
  for (int i = 0; i < 9; ++i) {
    RECT cell;
    // The nine cells have consecutive resource ids in the order of glyphs, so i selects both.
    SMAPI_GetResourceRect(static_cast<unsigned short>(skinid::kClockHourTens + i), &cell);
    // Going through a bitmap of the glyph's own width keeps a wider cell from picking up the next
    // glyph of the strip.
    HBITMAP glyph = CreateCompatibleBitmap(stripDc, glyphs[i].width, kGlyphHeight);
    HBITMAP oldGlyph = SelectObject(glyphDc, glyph);
    BitBlt(glyphDc, 0, 0, glyphs[i].width, kGlyphHeight, stripDc, glyphs[i].left, 0, SRCCOPY);
    BitBlt(imageDc, cell.left, cell.top, RectWidth(cell), RectHeight(cell), glyphDc, 0, 0, SRCCOPY);
    SelectObject(glyphDc, oldGlyph);
    DeleteObject(glyph);
  }
  // The bitmaps leave their contexts here, because Stop could not delete one that is still
  // selected.
  SelectObject(stripDc, oldStrip);
  SelectObject(imageDc, oldImage);
  DeleteDC(glyphDc);
  DeleteDC(imageDc);
  DeleteDC(stripDc);
}

void DisplayTimeDate::CopyTo(HDC hdc) const {
  if (!clockImage_) {
    HBRUSH magenta = CreateSolidBrush(kNotStarted);
    FillRect(hdc, RECT{0, 0, kWidth, kHeight}, magenta);
    DeleteObject(magenta);
    return;
  }
  HDC source = CreateCompatibleDC(hdc);
  HBITMAP old = SelectObject(source, clockImage_);
  BitBlt(hdc, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

LRESULT DisplayTimeDate::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* clock = reinterpret_cast<DisplayTimeDate*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!clock) return DefWindowProc(hwnd, message, wParam, lParam);
  return clock->Handle(message, wParam, lParam);
}

LRESULT DisplayTimeDate::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      // The control's own painting would cover the digits, and after
      // EndPaint it has nothing left to paint: the paint ends here.
      PaintScope paint(window_);
      CopyTo(paint.Dc());
      return 0;
    }
    case WM_ERASEBKGND: CopyTo(HDC::FromRaw(wParam)); break;
    case WM_TIMER:
      // Timers of other ids only pass on to the control's previous procedure.
      if (wParam == kTimerId) {
        Render();
        WindowDc dc(window_);
        if (dc.Get()) CopyTo(dc);
      }
      break;
    default: break;
  }
  return previous_ ? CallWindowProc(previous_, window_, message, wParam, lParam)
                   : DefWindowProc(window_, message, wParam, lParam);
}

}  // namespace varnel
