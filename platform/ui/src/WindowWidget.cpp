/*
 * Turns what Qt reports about a window, its input as well as changes to its frame, into messages
 * for the window's procedure, and paints the window's surface. Mouse messages end in RouteMouse,
 * which prefers the capture holder, and virtual keys pass through DeliverKey, which notes the
 * modifiers. Size and position changes meet in WindowResized and WindowMoved, which drop a change
 * already recorded. The widget and the window's record share one Surface, guarded by its own
 * mutex. UiCore's mutex is not recursive, so it is released before a message is dispatched: a
 * procedure may call functions that lock it again.
 */
#include "src/WindowWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "src/DropFiles.h"
#include "src/UiCore.h"

namespace varnel::ui {

WindowWidget::WindowWidget(HWND hwnd, std::shared_ptr<raster::Surface> surface, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd), surface_(std::move(surface)) {
  // The surface is kept at the widget's size and covers it fully, so Qt need not clear the
  // background before paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt reports moves only while a button is held, and WM_MOUSEMOVE would be
  // missing for a plain hover.
  setMouseTracking(true);
  // A child takes the keyboard only when given it (SetFocus), so that a click
  // on a window that does nothing with keys leaves them where they were.
  setFocusPolicy(isWindow() ? Qt::ClickFocus : Qt::NoFocus);
}

void WindowWidget::paintEvent(QPaintEvent*) {
  if (!surface_) return;
  QPainter painter(this);
  // Held for the whole draw, so that the image is not replaced by WindowResized while it is read.
  std::lock_guard lock(surface_->mutex);
  painter.drawImage(0, 0, surface_->image);
}

void WindowWidget::Mouse(QMouseEvent* event, UINT message) {
  WPARAM keys = 0;
  // Qt counts the pressed button here on a press but not on its release, so WM_LBUTTONDOWN carries
  // MK_LBUTTON and WM_LBUTTONUP does not.
  Qt::MouseButtons buttons = event->buttons();
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  QPoint p = event->position().toPoint();
  RouteMouse(hwnd_, message, p.x(), p.y(), keys);
}

// Gives WM_NULL for buttons without a message, such as the side buttons; it is zero, so the
// callers' if skips them.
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
// Qt sends this in place of the second press. A class without CS_DBLCLKS, or a button other than
// the left, gets it as an ordinary press, so no click is lost.
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  auto record = UiCore::Get().Find(hwnd_);
  const bool told = record && record->windowClass && (record->windowClass->info.style & CS_DBLCLKS);
  if (told && event->button() == Qt::LeftButton) Mouse(event, WM_LBUTTONDBLCLK);
  else mousePressEvent(event);
}
void WindowWidget::wheelEvent(QWheelEvent* event) {
  WPARAM keys = 0;
  if (event->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  // One notch of a usual wheel is 120 in Qt's units, the same step WM_MOUSEWHEEL uses, so the
  // value needs no scaling. A purely sideways scroll has 0 here and sends nothing.
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  const QPoint p = event->position().toPoint();
  RouteMouse(hwnd_, WM_MOUSEWHEEL, p.x(), p.y(), MakeWheelWParam(delta, keys));
}
// Relies on each button-up message being numbered one above its button-down message, as with
// 0x0201 and 0x0202 for the left button.
void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (UINT m = DownMessage(event->button())) Mouse(event, m + 1);
}
void WindowWidget::mouseMoveEvent(QMouseEvent* event) { Mouse(event, WM_MOUSEMOVE); }

// A child's position is reported by MoveWindow instead; only a top-level widget can be moved by
// the desktop.
void WindowWidget::moveEvent(QMoveEvent*) {
  if (isWindow()) WindowMoved(hwnd_, x(), y());
}
void WindowWidget::resizeEvent(QResizeEvent*) { WindowResized(hwnd_, width(), height()); }

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window decides: DefWindowProc destroys it on WM_CLOSE.
  event->ignore();
  UiCore::Get().Dispatch(hwnd_, WM_CLOSE, 0, 0);
}

static WPARAM ModifiersOf(Qt::KeyboardModifiers m) {
  return ((m & Qt::ControlModifier) ? MK_CONTROL : 0) | ((m & Qt::ShiftModifier) ? MK_SHIFT : 0);
}

// One press can give two messages: the A key without Shift sends WM_KEYDOWN with 'A' (65), then
// WM_CHAR with 'a' (97). Return has the text 0x0D, below 0x20, so it sends only the first. A press
// with neither virtual key nor text, such as Shift alone, goes to QWidget, which passes it on to
// the parent widget.
void WindowWidget::keyPressEvent(QKeyEvent* event) {
  const WPARAM vk = VirtualKeyOf(event->key());
  if (!vk && event->text().isEmpty()) return QWidget::keyPressEvent(event);
  if (vk) DeliverKey(hwnd_, WM_KEYDOWN, vk, ModifiersOf(event->modifiers()));
  const QString text = event->text();
  if (text.size() == 1 && text[0].unicode() >= 0x20 && !(event->modifiers() & Qt::ControlModifier))
    UiCore::Get().Dispatch(hwnd_, WM_CHAR, text[0].unicode(), 1);
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
  // Qt may report a held key as repeated release and press pairs; dropping those releases leaves
  // repeated WM_KEYDOWN and one final WM_KEYUP.
  if (event->isAutoRepeat()) return;
  if (const WPARAM vk = VirtualKeyOf(event->key())) DeliverKey(hwnd_, WM_KEYUP, vk, ModifiersOf(event->modifiers()));
}

// Covers focus that Qt moves itself, as on a click. After SetFocus, core.focus already names this
// window, so the exchange returns hwnd_ and the messages are not sent twice.
void WindowWidget::focusInEvent(QFocusEvent*) {
  UiCore& core = UiCore::Get();
  HWND previous;
  {
    std::lock_guard lock(core.mutex);
    previous = std::exchange(core.focus, hwnd_);
  }
  if (previous == hwnd_) return;
  if (previous) core.Dispatch(previous, WM_KILLFOCUS, static_cast<WPARAM>(hwnd_.Raw()), 0);
  core.Dispatch(hwnd_, WM_SETFOCUS, static_cast<WPARAM>(previous.Raw()), 0);
}

void WindowWidget::leaveEvent(QEvent*) {
  UiCore& core = UiCore::Get();
  {
    std::lock_guard lock(core.mutex);
    if (core.capture == hwnd_) return;  // the capture holder keeps getting the pointer
  }
  core.Dispatch(hwnd_, WM_MOUSELEAVE, 0, 0);
}

void WindowWidget::enterEvent(QEnterEvent*) {
  // The pointer over a child has left the parent's own area, as the original
  // platform tells a window whose pointer moves onto one of its children.
  if (isWindow()) return;
  UiCore& core = UiCore::Get();
  auto record = core.Find(hwnd_);
  if (!record) return;
  const HWND parent = record->parent;
  {
    std::lock_guard lock(core.mutex);
    if (!parent || core.capture == parent) return;
  }
  core.Dispatch(parent, WM_MOUSELEAVE, 0, 0);
}

static std::vector<std::u16string> LocalFiles(const QMimeData* data) {
  std::vector<std::u16string> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdU16String());
  return files;
}

void WindowWidget::dragEnterEvent(QDragEnterEvent* event) {
  auto record = UiCore::Get().Find(hwnd_);
  if (record && record->acceptsFiles && !LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

// Does not look at acceptsFiles again, since Qt drops only on a widget that accepted the drag in
// dragEnterEvent.
void WindowWidget::dropEvent(QDropEvent* event) {
  std::vector<std::u16string> files = LocalFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  DeliverDroppedFiles(hwnd_, std::move(files));
}

// The modifiers are visible to GetKeyState only while this message is handled, then go back to 0.
// The lParam of 1 is the repeat count.
void DeliverKey(HWND hwnd, UINT message, WPARAM virtualKey, WPARAM modifiers) {
  UiCore& core = UiCore::Get();
  {
    std::lock_guard lock(core.mutex);
    core.keyModifiers = modifiers;
  }
  core.Dispatch(hwnd, message, virtualKey, 1);
  std::lock_guard lock(core.mutex);
  core.keyModifiers = 0;
}

// Digits and letters map to their ASCII capitals, which are also the virtual key codes: Key_C is
// 'A' + 2, or 67. F5 becomes VK_F1 + 4, and keys above F12 give 0.
WPARAM VirtualKeyOf(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WPARAM>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WPARAM>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

bool DeliverToControlAt(HWND hwnd, UINT message, int x, int y) {
  if (message != WM_LBUTTONDOWN && message != WM_LBUTTONUP) return false;
  UiCore& core = UiCore::Get();
  QWidget* target = nullptr;
  QPoint local;
  {
    std::lock_guard lock(core.mutex);
    for (auto& [id, r] : core.windows) {
      if (r->parent != hwnd || !r->nativeControl || !r->visible || !r->widget) continue;
      if (!PtInRect(r->rect, POINT{x, y})) continue;
      target = r->widget.data();
      // The record's rectangle is in the parent's client area, so a click at (15, 25) on a control
      // placed at (10, 20) reaches it as (5, 5).
      local = QPoint(x - r->rect.left, y - r->rect.top);
      break;
    }
  }
  if (!target) return false;
  // A disabled control takes no input, and the point is not the parent's either.
  if (!target->isEnabled()) return true;
  const bool down = message == WM_LBUTTONDOWN;
  QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(local),
                    target->mapToGlobal(QPointF(local)), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  // Sent after the lock is gone, because the control may react at once by calling back into the
  // window functions.
  QApplication::sendEvent(target, &event);
  return true;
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
    // Goes through screen coordinates because the two windows need not be related. With the source
    // at (100, 100) and the holder at (300, 100), the point (50, 10) becomes (-150, 10), so a
    // holder must expect positions outside its client area.
    QPoint local = to->widget->mapFromGlobal(from->widget->mapToGlobal(QPoint(x, y)));
    x = local.x();
    y = local.y();
  }
  core.Dispatch(target, message, keys, MakeLParam(x, y));
}

void WindowResized(HWND hwnd, int width, int height) {
  UiCore& core = UiCore::Get();
  // An image without width or height would be a null QImage that cannot be painted on, so the
  // smallest size is 1 x 1.
  width = std::max(width, 1);
  height = std::max(height, 1);
  {
    std::lock_guard lock(core.mutex);
    auto it = core.windows.find(hwnd.value);
    if (it == core.windows.end()) return;
    WindowRecord& r = *it->second;
    // MoveWindow and the resize event it causes both end here; the second finds the size recorded
    // and sends no further WM_SIZE.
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
    // Swaps the image inside the shared Surface, not the Surface itself, so the widget and others
    // holding it see the new size.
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
    // Shifts all four edges and so keeps the size: moving left from 10 to 25 adds 15 to right as
    // well.
    r.rect = OffsetRect(r.rect, x - r.rect.left, y - r.rect.top);
  }
  core.Dispatch(hwnd, WM_MOVE, 0, MakeLParam(x, y));
}

}  // namespace varnel::ui
