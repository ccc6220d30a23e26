#include "src/WindowWidget.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "src/UiCore.h"

namespace varnel::ui {

WindowWidget::WindowWidget(HWND hwnd, std::shared_ptr<raster::Surface> surface, QWidget* parent,
                           Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd), surface_(std::move(surface)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
}

void WindowWidget::paintEvent(QPaintEvent*) {
  if (!surface_) return;
  QPainter painter(this);
  std::lock_guard lock(surface_->mutex);
  painter.drawImage(0, 0, surface_->image);
}

void WindowWidget::Mouse(QMouseEvent* event, UINT message) {
  WPARAM keys = 0;
  Qt::MouseButtons buttons = event->buttons();
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  QPoint p = event->position().toPoint();
  RouteMouse(hwnd_, message, p.x(), p.y(), keys);
}

static UINT DownMessage(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN;
    case Qt::RightButton: return WM_RBUTTONDOWN;
    case Qt::MiddleButton: return WM_MBUTTONDOWN;
    default: return WM_NULL;
  }
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
  if (UINT m = DownMessage(event->button())) Mouse(event, m);
}
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (UINT m = DownMessage(event->button())) Mouse(event, m + 1);
}
void WindowWidget::mouseMoveEvent(QMouseEvent* event) { Mouse(event, WM_MOUSEMOVE); }

void WindowWidget::moveEvent(QMoveEvent*) {
  if (isWindow()) WindowMoved(hwnd_, x(), y());
}
void WindowWidget::resizeEvent(QResizeEvent*) { WindowResized(hwnd_, width(), height()); }

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window decides: DefWindowProc destroys it on WM_CLOSE.
  event->ignore();
  UiCore::Get().Dispatch(hwnd_, WM_CLOSE, 0, 0);
}

void RouteMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) {
  UiCore& core = UiCore::Get();
  auto from = core.Find(hwnd);
  if (!from) return;
  HWND target = hwnd;
  {
    std::lock_guard lock(core.mutex);
    if (core.capture) target = core.capture;
  }
  if (target != hwnd) {
    auto to = core.Find(target);
    if (!to || !from->widget || !to->widget) return;
    QPoint local = to->widget->mapFromGlobal(from->widget->mapToGlobal(QPoint(x, y)));
    x = local.x();
    y = local.y();
  }
  core.Dispatch(target, message, keys, MakeLParam(x, y));
}

void WindowResized(HWND hwnd, int width, int height) {
  UiCore& core = UiCore::Get();
  width = std::max(width, 1);
  height = std::max(height, 1);
  {
    std::lock_guard lock(core.mutex);
    auto it = core.windows.find(hwnd.value);
    if (it == core.windows.end()) return;
    WindowRecord& r = *it->second;
    if (RectWidth(r.rect) == width && RectHeight(r.rect) == height) return;
    r.rect.right = r.rect.left + width;
    r.rect.bottom = r.rect.top + height;
    // The old content stays at the top left; the rest starts black.
    std::lock_guard surfaceLock(r.surface->mutex);
    QImage grown(width, height, QImage::Format_RGB32);
    grown.fill(0xFF000000u);
    QPainter painter(&grown);
    painter.drawImage(0, 0, r.surface->image);
    painter.end();
    r.surface->image = std::move(grown);
  }
  core.Dispatch(hwnd, WM_SIZE, 0, MakeLParam(width, height));
  core.RequestPaint(hwnd, true);
}

void WindowMoved(HWND hwnd, int x, int y) {
  UiCore& core = UiCore::Get();
  {
    std::lock_guard lock(core.mutex);
    auto it = core.windows.find(hwnd.value);
    if (it == core.windows.end()) return;
    WindowRecord& r = *it->second;
    if (r.rect.left == x && r.rect.top == y) return;
    r.rect = OffsetRect(r.rect, x - r.rect.left, y - r.rect.top);
  }
  core.Dispatch(hwnd, WM_MOVE, 0, MakeLParam(x, y));
}

}  // namespace varnel::ui
