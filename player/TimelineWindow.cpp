/*
 * Runs a popup window that shows a TimelineDrawing, or a progress text until there is one, and
 * reports clicks as recording times. Redraw() paints into backBuffer_ and invalidates the window;
 * WM_PAINT then copies the buffer and adds the position marker on top. A change of drawing or
 * width therefore needs Redraw(), while a moved marker needs only an invalidation. A timer drives
 * FollowPosition(), which asks for the current position.
 */
#include "player/TimelineWindow.h"

#include <string>

#include "platform/TextUnits.h"
#include "platform/ui/Color.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"

namespace varnel {
namespace {

constexpr char16_t kClassName[] = u"VarnelTimeline";
constexpr uintptr_t kPositionTimer = 1;
constexpr int32_t kBuildingHeight = 60;

}  // namespace

// The window's user data points at this object, so the window has to go first.
TimelineWindow::~TimelineWindow() { Destroy(); }

bool TimelineWindow::Show(HWND owner, int32_t x, int32_t y, int32_t width, Pick pick, Position position) {
  pick_ = std::move(pick);
  position_ = std::move(position);
  width_ = width;
  if (!hwnd_) {
    WNDCLASS c;
    c.lpfnWndProc = &TimelineWindow::Procedure;
    c.lpszClassName = kClassName;
    RegisterClass(c);  // false once registered: the class stays in use
    hwnd_ = CreateWindow(kClassName, u"Timeline", WS_POPUP, x, y, width_, HeightFor(), owner, 0, kModuleInstance, this);
    if (!hwnd_) return false;
    SetTimer(hwnd_, kPositionTimer, kPositionPeriodMs, nullptr);
  }
  // A window kept from an earlier call gets its new place and size here.
  MoveWindow(hwnd_, x, y, width_, HeightFor(), false);
  Redraw();
  ShowWindow(hwnd_, SW_SHOW);
  return true;
}

void TimelineWindow::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void TimelineWindow::Destroy() {
  if (!hwnd_) return;
  // Cleared first, so messages sent during destruction go to DefWindowProc and not to Handle().
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  backBuffer_.Reset();
}

bool TimelineWindow::IsShown() const { return hwnd_ && IsWindowVisible(hwnd_); }

void TimelineWindow::SetDrawing(std::shared_ptr<const TimelineDrawing> drawing) {
  drawing_ = std::move(drawing);
  // The mark was a second on the old drawing's axis; FollowPosition() sets it anew.
  marked_.reset();
  if (!hwnd_) return;
  RECT r;
  GetWindowRect(hwnd_, &r);
  MoveWindow(hwnd_, r.left, r.top, width_, HeightFor(), false);
  Redraw();
}

void TimelineWindow::SetProgress(int perMille) {
  if (perMille == progress_) return;
  progress_ = perMille;
  if (hwnd_ && !drawing_) Redraw();
}

std::optional<int32_t> TimelineWindow::XOf(const RecTime& time) const {
  if (!drawing_) return std::nullopt;
  // Not clamped: a time outside the axis gives an x outside the plot.
  return drawing_->Axis(width_).XOf(CalendarSeconds(time));
}

int32_t TimelineWindow::HeightFor() const { return drawing_ ? drawing_->Height() : kBuildingHeight; }

void TimelineWindow::Redraw() {
  if (!hwnd_) return;
  WindowDc window(hwnd_);
  MemoryDc dc;
  // Made anew each time, since width and height may have changed; if that fails, Paint() draws
  // nothing.
  backBuffer_.Reset(CreateCompatibleBitmap(window, width_, HeightFor()));
  if (!backBuffer_) return;
  SelectedObject<HBITMAP> selected(dc, backBuffer_.Get());
  if (drawing_) {
    drawing_->Draw(dc, width_);
  } else {
    OwnedBrush white(CreateSolidBrush(RGB(255, 255, 255)));
    RECT all{0, 0, width_, kBuildingHeight};
    FillRect(dc, all, white.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // Tenths of a percent are cut off: 437 shows 43.
    const std::u16string text = u"Building the time index ... " + ToUtf16(std::to_string(progress_ / 10)) + u" %";
    DrawText(dc, text, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  InvalidateRect(hwnd_, nullptr, false);
}

void TimelineWindow::Paint(HDC target) {
  if (!backBuffer_) return;
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, backBuffer_.Get());
  BitBlt(target, 0, 0, width_, HeightFor(), dc, 0, 0, SRCCOPY);
  if (!drawing_ || !marked_) return;
  // Drawn on the target and not into the buffer, so the next copy wipes the old marker.
  const int32_t x = drawing_->Axis(width_).XOf(*marked_);
  OwnedBrush marker(CreateSolidBrush(RGB(0, 0, 200)));
  FillRect(target, RECT{x - 1, TimelineDrawing::kTop - 10, x + 1, HeightFor() - 4}, marker.Get());
}

void TimelineWindow::FollowPosition() {
  if (!drawing_ || !position_) return;
  const std::optional<RecTime> shown = position_();
  // Year 0 counts as no time, which removes the marker.
  const std::optional<int64_t> value = shown && shown->year ? std::optional(CalendarSeconds(*shown)) : std::nullopt;
  // Whole seconds are compared, so timer ticks within one second cause no repaint.
  if (value == marked_) return;
  marked_ = value;
  InvalidateRect(hwnd_, nullptr, false);
}

LRESULT TimelineWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtr(hwnd, GWLP_USERDATA,
                     reinterpret_cast<intptr_t>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
    return 0;
  }
  // Null before WM_CREATE has stored the pointer and after Destroy() has cleared it.
  auto* self = reinterpret_cast<TimelineWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  return self ? self->Handle(message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT TimelineWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PaintScope paint(hwnd_);
      Paint(paint.Dc());
      return 0;
    }
    // Reports the background as erased; the copied buffer covers it, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (wParam == kPositionTimer && IsWindowVisible(hwnd_)) FollowPosition();
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd_);
      // Ignores clicks above y 52, the top of the tick marks, where the title and legend are.
      if (!drawing_ || !pick_ || GetYLParam(lParam) < TimelineDrawing::kTop - 10) return 0;
      pick_(RecTimeOfCalendarSeconds(drawing_->Axis(width_).TimeAt(GetXLParam(lParam))));
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) Hide();
      return 0;
    // Closing only hides, so the window and its drawing remain for the next Show().
    case WM_CLOSE: Hide(); return 0;
    default: return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

}  // namespace varnel
