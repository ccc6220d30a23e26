/*
 * Implements the window, class, painting, timer, capture and focus functions on top of UiCore's
 * tables and Qt widgets. A class is registered first; CreateWindowEx then builds a record, a
 * surface and a widget, enters the record in the table and sends WM_CREATE, and DestroyOnUi takes
 * all of it down again. Calls that change a widget hand their body to OnUi, since widgets belong
 * to the user-interface thread, while simple queries only take UiCore's mutex. That mutex is not
 * recursive, so it is released before a message is dispatched, and state is updated first so that
 * the procedure sees the new values.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <chrono>

#include "platform/ui/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"
#include "src/ObjectTable.h"
#include "src/OnUi.h"
#include "src/TimerHost.h"
#include "src/WindowWidget.h"

namespace varnel {

using ui::OnUi;
using ui::UiCore;
using ui::WindowRecord;

namespace {

// Builds the key of the class table, so that class names match without regard to ASCII case within
// one instance. Instance 1 with "MainWnd" gives the code unit 1, a colon and "mainwnd"; letters
// outside A to Z are kept as they are.
std::u16string ClassKey(std::u16string_view name, HINSTANCE instance) {
  std::u16string key = std::u16string(1, static_cast<char16_t>(instance.value)) + u":";
  for (char16_t c : name) key += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return key;
}

// Takes a window down in a fixed order: WM_DESTROY to the window, then its children and owned
// windows, then WM_NCDESTROY. The record stays in the table until after the last message, so the
// procedure can still query its window throughout.
bool DestroyOnUi(HWND hwnd) {
  UiCore& core = UiCore::Get();
  auto record = core.Find(hwnd);
  bool lostCapture = false;
  {
    std::lock_guard lock(core.mutex);
    if (!record || record->destroying) return false;
    // Set before any message goes out, so a procedure that calls DestroyWindow again from
    // WM_DESTROY gets false instead of a second teardown.
    record->destroying = true;
    if (core.capture == hwnd) {
      core.capture = nullptr;
      lostCapture = true;
    }
    if (core.focus == hwnd) core.focus = nullptr;
  }
  if (record->widget) {
    if (lostCapture) record->widget->releaseMouse();
    record->widget->hide();
  }
  if (lostCapture) core.Dispatch(hwnd, WM_CAPTURECHANGED, 0, 0);
  core.Dispatch(hwnd, WM_DESTROY, 0, 0);
  // The handles are collected first, because each nested call locks the mutex and erases from the
  // table being walked.
  std::vector<uint32_t> children;
  {
    std::lock_guard lock(core.mutex);
    for (auto& [id, r] : core.windows)
      if (r->parent == hwnd) children.push_back(id);
  }
  // Handles are given out in rising order, so sorting destroys the children in the order they were
  // created, which the unordered table does not keep.
  std::sort(children.begin(), children.end());
  for (uint32_t id : children) DestroyOnUi(HWND::FromRaw(id));
  core.Dispatch(hwnd, WM_NCDESTROY, 0, 0);
  if (auto* timers = ui::TimerHost::Instance()) timers->KillAll(hwnd);
  {
    std::lock_guard lock(core.mutex);
    core.windows.erase(hwnd.value);
    record->windowClass->windows--;
  }
  // Deletion waits for the event loop because this may run inside the widget's own event handler,
  // as when closeEvent leads through WM_CLOSE to DestroyWindow.
  if (record->widget) record->widget->deleteLater();
  return true;
}

// Returns a value read from the window's record, or fallback for a null or gone handle. The
// callback runs with the mutex held, so it must not call a function that locks it.
template <typename T, typename F>
T ReadRecord(HWND hwnd, T fallback, F&& read) {
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  auto it = hwnd ? core.windows.find(hwnd.value) : core.windows.end();
  return it == core.windows.end() ? fallback : read(*it->second);
}

// On Qt's offscreen platform the toolkit's grab is left alone; capture then rests on core.capture,
// which RouteMouse follows.
bool GrabsPointer() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

}  // namespace

bool RegisterClass(const WNDCLASS& windowClass) {
  return OnUi([&] {
    if (!windowClass.lpfnWndProc || windowClass.lpszClassName.empty()) return false;
    UiCore& core = UiCore::Get();
    std::lock_guard lock(core.mutex);
    auto key = ClassKey(windowClass.lpszClassName, windowClass.hInstance);
    if (core.classes.count(key)) return false;
    auto record = std::make_shared<ui::ClassRecord>();
    record->info = windowClass;
    record->name = std::u16string(windowClass.lpszClassName);
    // The stored info must not depend on the caller's text, which may be gone after the call; the
    // record's own name lives as long as the record.
    record->info.lpszClassName = record->name;
    core.classes.emplace(key, record);
    return true;
  });
}

bool UnregisterClass(std::u16string_view className, HINSTANCE instance) {
  return OnUi([&] {
    UiCore& core = UiCore::Get();
    std::lock_guard lock(core.mutex);
    auto it = core.classes.find(ClassKey(className, instance));
    // Refused while windows of the class exist; DestroyOnUi lowers the count as each one goes.
    if (it == core.classes.end() || it->second->windows > 0) return false;
    core.classes.erase(it);
    return true;
  });
}

HWND CreateWindowEx(uint32_t, std::u16string_view className, std::u16string_view windowName, uint32_t style, int32_t x,
                    int32_t y, int32_t width, int32_t height, HWND parent, uint32_t controlId, HINSTANCE instance,
                    void* createParam) {
  return OnUi([&]() -> HWND {
    UiCore& core = UiCore::Get();
    auto record = std::make_shared<WindowRecord>();
    std::shared_ptr<WindowRecord> parentRecord = core.Find(parent);
    // A child needs a living parent. For a top-level window an unknown parent is accepted and
    // simply leaves it without an owner.
    if ((style & WS_CHILD) && !parentRecord) return nullptr;
    {
      std::lock_guard lock(core.mutex);
      auto it = core.classes.find(ClassKey(className, instance));
      if (it == core.classes.end()) return nullptr;
      record->windowClass = it->second;
      record->hwnd = HWND::FromRaw(core.nextWindow++);
    }
    HWND hwnd = record->hwnd;
    width = std::max(width, 1);
    height = std::max(height, 1);
    record->procedure = record->windowClass->info.lpfnWndProc;
    record->controlId = controlId;
    // Visibility is tracked in record->visible, which starts false; GetWindowLongPtr adds the bit
    // back when asked for the style.
    record->style = style & ~WS_VISIBLE;
    record->parent = parentRecord ? parent : HWND{};
    record->text = std::u16string(windowName);
    record->rect = {x, y, x + width, y + height};
    record->enabled = !(style & WS_DISABLED);
    record->surface = raster::MakeSurface(width, height);
    if (!record->surface) return nullptr;
    // Captures the handle and not the record: the record owns the surface and the surface owns
    // this function, so a shared pointer here would keep both alive forever.
    record->surface->changed = [hwnd] { UiCore::Get().RequestPresent(hwnd); };

    Qt::WindowFlags flags = Qt::Widget;
    // Qt::Widget is zero and adds no flag, so a top-level window that is not WS_POPUP keeps its
    // normal frame.
    if (!(style & WS_CHILD)) flags = Qt::Window | ((style & WS_POPUP) ? Qt::FramelessWindowHint : Qt::Widget);
    QWidget* parentWidget = parentRecord ? parentRecord->widget.data() : nullptr;
    QWidget* widget = nullptr;
    // The class's own factory needs a parent widget to build into; without one the window falls
    // back to a WindowWidget.
    if (record->windowClass->makeWidget && parentWidget) {
      widget = record->windowClass->makeWidget(*record, parentWidget);
      record->nativeControl = true;
    } else {
      widget = new ui::WindowWidget(hwnd, record->surface, parentWidget, flags);
    }
    widget->setGeometry(x, y, width, height);
    widget->setEnabled(record->enabled);
    // A child the toolkit would show with its parent stays hidden until ShowWindow.
    if (!(style & WS_VISIBLE)) widget->hide();
    if (widget->isWindow()) widget->setWindowTitle(QString::fromUtf16(windowName.data(), windowName.size()));
    record->widget = widget;
    {
      std::lock_guard lock(core.mutex);
      // Entered only after the geometry is set, so any move or resize event Qt delivers before
      // this finds no record and sends no WM_MOVE or WM_SIZE ahead of WM_CREATE.
      core.windows.emplace(hwnd.value, record);
      record->windowClass->windows++;
    }
    // The views need not end in a zero, so terminated copies are made. The pointers in
    // CREATESTRUCT hold only during WM_CREATE, and a procedure that wants the text later must copy
    // it.
    std::u16string name(windowName), classText(className);
    CREATESTRUCT create{createParam, instance, controlId, record->parent, height,           width,
                        y,           x,        style,     name.c_str(),   classText.c_str()};
    // A procedure refuses the window by returning -1. The teardown is the normal one, so it also
    // receives WM_DESTROY and WM_NCDESTROY.
    if (core.Dispatch(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
      DestroyOnUi(hwnd);
      return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
  });
}

HWND CreateWindow(std::u16string_view className, std::u16string_view windowName, uint32_t style, int32_t x, int32_t y,
                  int32_t width, int32_t height, HWND parent, uint32_t controlId, HINSTANCE instance,
                  void* createParam) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, controlId, instance, createParam);
}

bool DestroyWindow(HWND hwnd) {
  return OnUi([&] { return DestroyOnUi(hwnd); });
}

bool IsWindow(HWND hwnd) { return static_cast<bool>(UiCore::Get().Find(hwnd)); }

// Returns whether the window was visible before, not whether the call worked. Commands other than
// SW_HIDE all just show the window, and a call that changes nothing sends no message.
bool ShowWindow(HWND hwnd, int command) {
  return OnUi([&] {
    UiCore& core = UiCore::Get();
    auto record = core.Find(hwnd);
    if (!record) return false;
    bool show = command != SW_HIDE;
    bool before;
    {
      std::lock_guard lock(core.mutex);
      before = record->visible;
      record->visible = show;
    }
    if (before == show) return before;
    core.Dispatch(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (record->widget) record->widget->setVisible(show);
    if (show) {
      std::vector<uint32_t> visible{hwnd.value};
      {
        std::lock_guard lock(core.mutex);
        for (auto& [id, r] : core.windows)
          if (r->visible && (r->style & WS_CHILD) && r->parent == hwnd) visible.push_back(id);
      }
      // The window and its visible direct children are marked for a full repaint with erase, so
      // their content is drawn afresh.
      for (uint32_t id : visible) core.RequestPaint(HWND::FromRaw(id), true);
    }
    return before;
  });
}

// A child counts as visible only if its parents up to the top-level window are too, so a shown
// child of a hidden window gives false. The limit of 64 levels keeps the walk finite.
bool IsWindowVisible(HWND hwnd) {
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  for (int depth = 0; depth < 64; ++depth) {
    auto it = core.windows.find(hwnd.value);
    if (it == core.windows.end() || !it->second->visible) return false;
    if (!(it->second->style & WS_CHILD)) return true;
    hwnd = it->second->parent;
  }
  return false;
}

bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  return OnUi([&] {
    auto record = UiCore::Get().Find(hwnd);
    if (!record) return false;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (record->widget) record->widget->setGeometry(x, y, width, height);
    // These calls are needed even after setGeometry: Qt holds back the events of a hidden widget,
    // and a child's moveEvent reports nothing. Where an event has already recorded the change,
    // they return early.
    ui::WindowMoved(hwnd, x, y);
    ui::WindowResized(hwnd, width, height);
    if (repaint) UiCore::Get().RequestPaint(hwnd, true);
    return true;
  });
}

// The record's size is the client size, with no frame counted: a rectangle of {10, 20, 110, 70}
// gives {0, 0, 100, 50}.
bool GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return false;
  return ReadRecord(hwnd, false, [&](const WindowRecord& r) {
    *rect = {0, 0, RectWidth(r.rect), RectHeight(r.rect)};
    return true;
  });
}

bool ClientToScreen(HWND hwnd, POINT* point) {
  if (!point) return false;
  return OnUi([&] {
    auto record = UiCore::Get().Find(hwnd);
    if (!record || !record->widget) return false;
    QPoint p = record->widget->mapToGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
    return true;
  });
}

// Makes a child a top-level widget covering its screen, or puts it back. Its record keeps the same
// parent handle, and its old rectangle waits in placeInParent, whose presence also marks the
// full-screen state.
bool SetWindowFullScreen(HWND hwnd, bool fullScreen) {
  return OnUi([&] {
    UiCore& core = UiCore::Get();
    auto record = core.Find(hwnd);
    if (!record || !record->widget || !(record->style & WS_CHILD) || record->nativeControl) return false;
    QWidget* widget = record->widget.data();
    // A repeated request stops here; otherwise the full-screen rectangle would overwrite the saved
    // place.
    if (fullScreen == record->placeInParent.has_value()) return true;
    // Changing the window flags makes Qt hide the widget without touching the record, so the state
    // is kept here and the widget shown again only if it was shown.
    const bool shown = record->visible;
    if (fullScreen) {
      QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
      if (!screen) return false;
      {
        std::lock_guard lock(core.mutex);
        record->placeInParent = record->rect;
      }
      // Still the parent's, so that it goes with it; the geometry is set
      // first, for screens without a window manager to make it full screen.
      widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
      widget->setFocusPolicy(Qt::StrongFocus);
      widget->setGeometry(screen->geometry());
      if (shown) {
        widget->showFullScreen();
        widget->activateWindow();
        widget->setFocus();
      }
    } else {
      RECT place;
      {
        std::lock_guard lock(core.mutex);
        place = *record->placeInParent;
        record->placeInParent.reset();
      }
      widget->setWindowFlags(Qt::Widget);
      widget->setFocusPolicy(Qt::NoFocus);
      // Set after the flags, so that the numbers count from the parent's client area again and not
      // from the screen.
      widget->setGeometry(place.left, place.top, RectWidth(place), RectHeight(place));
      widget->setVisible(shown);
    }
    // Reads back what the widget really got, since a window manager may not grant the requested
    // geometry, and brings the record and surface in line with it.
    const QRect now = widget->geometry();
    ui::WindowMoved(hwnd, now.x(), now.y());
    ui::WindowResized(hwnd, now.width(), now.height());
    core.RequestPaint(hwnd, true);
    return true;
  });
}

bool IsWindowFullScreen(HWND hwnd) {
  return ReadRecord(hwnd, false, [](const WindowRecord& r) { return r.placeInParent.has_value(); });
}

bool GetWorkAreaOf(HWND hwnd, RECT* rect) {
  if (!rect) return false;
  return OnUi([&] {
    auto record = UiCore::Get().Find(hwnd);
    QScreen* screen = record && record->widget ? record->widget->screen() : QGuiApplication::primaryScreen();
    if (!screen) return false;
    // QRect's right() is the last pixel inside, while a RECT's right edge lies just past it. A
    // 1920 wide area at 0 has right() 1919 but needs 1920, hence left plus width.
    const QRect area = screen->availableGeometry();
    *rect = {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    return true;
  });
}

bool ScreenToClient(HWND hwnd, POINT* point) {
  if (!point) return false;
  return OnUi([&] {
    auto record = UiCore::Get().Find(hwnd);
    if (!record || !record->widget) return false;
    QPoint p = record->widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
    return true;
  });
}

// Moves the client rectangle to its place on the screen, so the result leaves out any frame the
// desktop draws.
bool GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return false;
  POINT origin;
  RECT client;
  if (!GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin)) return false;
  *rect = OffsetRect(client, origin.x, origin.y);
  return true;
}

bool EnableWindow(HWND hwnd, bool enable) {
  return OnUi([&] {
    UiCore& core = UiCore::Get();
    auto record = core.Find(hwnd);
    if (!record) return false;
    bool wasDisabled;
    {
      std::lock_guard lock(core.mutex);
      wasDisabled = !record->enabled;
      record->enabled = enable;
    }
    // Nothing changed if these agree: enabling an enabled window compares false with false and
    // sends no WM_ENABLE. The result tells whether the window was disabled before.
    if (wasDisabled == !enable) return wasDisabled;
    if (record->widget) record->widget->setEnabled(enable);
    core.Dispatch(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
  });
}

bool IsWindowEnabled(HWND hwnd) {
  return ReadRecord(hwnd, false, [](const WindowRecord& r) { return r.enabled; });
}

HWND GetParent(HWND hwnd) {
  return ReadRecord(hwnd, HWND{}, [](const WindowRecord& r) { return r.parent; });
}

HWND GetDlgItem(HWND parent, uint32_t controlId) {
  if (!parent) return nullptr;
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  // If several children share the id, the lowest handle wins, which is the one created first. The
  // table has no order of its own, so taking the first match could vary.
  HWND found;
  for (auto& [id, r] : core.windows)
    if (r->parent == parent && (r->style & WS_CHILD) && r->controlId == controlId && (!found || id < found.value))
      found = r->hwnd;
  return found;
}

uint32_t GetDlgCtrlID(HWND hwnd) {
  return ReadRecord(hwnd, 0u, [](const WindowRecord& r) { return r.controlId; });
}

bool SetWindowText(HWND hwnd, std::u16string_view text) {
  if (!IsWindow(hwnd)) return false;
  // WM_SETTEXT carries a bare pointer, so the text needs an ending zero; the copy lives until
  // SendMessage has returned.
  std::u16string copy(text);
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) != 0;
}

std::u16string GetWindowText(HWND hwnd) {
  return ReadRecord(hwnd, std::u16string{}, [](const WindowRecord& r) { return r.text; });
}

intptr_t GetWindowLongPtr(HWND hwnd, int index) {
  return ReadRecord(hwnd, intptr_t{0}, [&](const WindowRecord& r) -> intptr_t {
    switch (index) {
      case GWLP_USERDATA: return r.userData;
      case GWLP_ID: return r.controlId;
      case GWLP_HINSTANCE: return static_cast<intptr_t>(r.windowClass->info.hInstance.Raw());
      case GWL_STYLE: return r.style | (r.visible ? WS_VISIBLE : 0) | (r.enabled ? 0 : WS_DISABLED);
      default: return 0;
    }
  });
}

// Returns the old value, so 0 can mean an unknown window, an index that cannot be set, or simply a
// previous value of 0. The procedure is changed through SetWindowProc instead.
intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value) {
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  auto it = hwnd ? core.windows.find(hwnd.value) : core.windows.end();
  if (it == core.windows.end()) return 0;
  WindowRecord& r = *it->second;
  switch (index) {
    case GWLP_USERDATA: return std::exchange(r.userData, value);
    case GWLP_ID: return std::exchange(r.controlId, static_cast<uint32_t>(value));
    default: return 0;
  }
}

// Returns the replaced procedure, which a subclass keeps and calls through CallWindowProc for
// messages it does not handle. A null procedure is refused and the old one stays.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC procedure) {
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  auto it = hwnd ? core.windows.find(hwnd.value) : core.windows.end();
  if (it == core.windows.end() || !procedure) return nullptr;
  return std::exchange(it->second->procedure, procedure);
}

WNDPROC GetWindowProc(HWND hwnd) {
  return ReadRecord(hwnd, WNDPROC{}, [](const WindowRecord& r) { return r.procedure; });
}

LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      HBRUSH brush =
          ReadRecord(hwnd, HBRUSH{}, [](const WindowRecord& r) { return r.windowClass->info.hbrBackground; });
      RECT client;
      // Returning 0 tells BeginPaint that nothing was erased, and it passes that on to the painter
      // in fErase.
      if (!brush || !GetClientRect(hwnd, &client)) return 0;
      FillRect(HDC::FromRaw(wParam), client, brush);
      return 1;
    }
    case WM_PAINT: {
      PaintScope paint(hwnd);
      return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_RBUTTONUP: {
      // The click comes in client coordinates, but WM_CONTEXTMENU carries screen coordinates.
      // These stay right when the message climbs to a parent, and wParam still names the window
      // that was clicked.
      POINT point{GetXLParam(lParam), GetYLParam(lParam)};
      ClientToScreen(hwnd, &point);
      SendMessage(hwnd, WM_CONTEXTMENU, hwnd.Raw(), MakeLParam(point.x, point.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      // A window that offers no menu of its own leaves it to its parent.
      if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) return SendMessage(GetParent(hwnd), message, wParam, lParam);
      return 0;
    case WM_SETFONT: {
      auto record = UiCore::Get().Find(hwnd);
      if (!record) return 0;
      std::lock_guard lock(UiCore::Get().mutex);
      record->font = HFONT::FromRaw(wParam);
      return 0;
    }
    case WM_GETFONT:
      return static_cast<LRESULT>(ReadRecord(hwnd, HFONT{}, [](const WindowRecord& r) { return r.font; }).Raw());
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      auto record = UiCore::Get().Find(hwnd);
      if (!record) return 0;
      {
        std::lock_guard lock(UiCore::Get().mutex);
        // This is the text GetWindowText reads back; a null pointer clears it.
        record->text = text ? std::u16string(text) : std::u16string();
      }
      if (record->widget && record->widget->isWindow())
        record->widget->setWindowTitle(QString::fromStdU16String(record->text));
      return 1;
    }
    default: return 0;
  }
}

// Each call makes a new DC that ReleaseDC must delete. A null window gets one over a shared 1 x 1
// surface, not the real screen, so drawing on it shows nowhere.
HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    static auto screen = raster::MakeSurface(1, 1);
    return raster::CreateSurfaceDc(screen);
  }
  auto record = UiCore::Get().Find(hwnd);
  return record ? raster::CreateSurfaceDc(record->surface) : HDC{};
}

bool ReleaseDC(HWND, HDC hdc) { return raster::DeleteSurfaceDc(hdc); }

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
  if (!IsWindow(hwnd)) return false;
  UiCore::Get().RequestPaint(hwnd, erase, rect);
  return true;
}

// Paints now instead of waiting for the queue, but only if something is marked. The window is
// looked up again at the end because its procedure may have destroyed it during WM_PAINT.
bool UpdateWindow(HWND hwnd) {
  return OnUi([&] {
    UiCore& core = UiCore::Get();
    bool due = ReadRecord(hwnd, false, [](const WindowRecord& r) { return r.invalid; });
    if (due) core.Dispatch(hwnd, WM_PAINT, 0, 0);
    return IsWindow(hwnd);
  });
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  *paint = {};
  UiCore& core = UiCore::Get();
  auto record = core.Find(hwnd);
  if (!record) return nullptr;
  bool erase;
  {
    std::lock_guard lock(core.mutex);
    // The marks are taken before any drawing, so an InvalidateRect that arrives during the paint
    // sets them anew and leads to another WM_PAINT.
    erase = record->eraseDue;
    record->eraseDue = false;
    record->invalid = false;
    paint->rcPaint = std::exchange(record->updateRect, RECT{});
  }
  paint->hdc = GetDC(hwnd);
  if (erase) paint->fErase = core.Dispatch(hwnd, WM_ERASEBKGND, paint->hdc.Raw(), 0) == 0;
  return paint->hdc;
}

// The window was already marked as painted in BeginPaint, so only the DC is left to give back.
bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint) { return paint && ReleaseDC(hwnd, paint->hdc); }

bool SaveWindowPng(HWND hwnd, const std::string& path) {
  auto record = UiCore::Get().Find(hwnd);
  if (!record) return false;
  QImage copy;
  {
    std::lock_guard lock(record->surface->mutex);
    // A deep copy under the lock, so that the slow PNG encoding runs without holding up drawing.
    copy = record->surface->image.copy();
  }
  return copy.save(QString::fromStdString(path), "PNG");
}

// Gives 0 when there is no timer host to hold the timer.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t milliseconds, TIMERPROC procedure) {
  return OnUi([&]() -> uintptr_t {
    auto* timers = ui::TimerHost::Instance();
    return timers ? timers->Set(hwnd, id, milliseconds, procedure) : 0;
  });
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  return OnUi([&] {
    auto* timers = ui::TimerHost::Instance();
    return timers && timers->Kill(hwnd, id);
  });
}

uint32_t GetTickCount() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Returns the previous holder, which is told through WM_CAPTURECHANGED who took over. An unknown
// or null window changes nothing; letting go is ReleaseCapture's task.
HWND SetCapture(HWND hwnd) {
  return OnUi([&]() -> HWND {
    UiCore& core = UiCore::Get();
    auto record = core.Find(hwnd);
    if (!record) return nullptr;
    HWND previous;
    {
      std::lock_guard lock(core.mutex);
      previous = std::exchange(core.capture, hwnd);
    }
    if (previous == hwnd) return previous;
    if (auto old = core.Find(previous); old && old->widget && GrabsPointer()) old->widget->releaseMouse();
    // Qt lets only a visible widget grab the mouse; a hidden one still becomes the holder in
    // core.capture.
    if (record->widget && record->widget->isVisible() && GrabsPointer()) record->widget->grabMouse();
    if (previous) core.Dispatch(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd.Raw()));
    return previous;
  });
}

// Having no holder is not an error and also gives true, without a message.
bool ReleaseCapture() {
  return OnUi([&] {
    UiCore& core = UiCore::Get();
    HWND previous;
    {
      std::lock_guard lock(core.mutex);
      previous = std::exchange(core.capture, HWND{});
    }
    if (!previous) return true;
    if (auto old = core.Find(previous); old && old->widget && GrabsPointer()) old->widget->releaseMouse();
    core.Dispatch(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
  });
}

HWND GetCapture() {
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  return core.capture;
}

bool InjectMouseMessage(HWND hwnd, UINT message, int32_t x, int32_t y, WPARAM keys) {
  return OnUi([&] {
    if (!IsWindow(hwnd)) return false;
    // A standard control under the point takes the input itself, as the
    // toolkit would hand it a real pointer's.
    if (!GetCapture() && ui::DeliverToControlAt(hwnd, message, x, y)) return true;
    ui::RouteMouse(hwnd, message, x, y, keys);
    return true;
  });
}

bool InjectKeyMessage(HWND hwnd, UINT message, WPARAM virtualKey, WPARAM modifiers) {
  return OnUi([&] {
    if (!IsWindow(hwnd)) return false;
    ui::DeliverKey(hwnd, message, virtualKey, modifiers);
    return true;
  });
}

// Sends real Qt key events to the widget, so toolkit controls receive the text as well as the
// layer's own windows. Each UTF-16 unit becomes one press and one release.
bool InjectTypedText(HWND hwnd, std::u16string_view text) {
  return OnUi([&] {
    auto record = UiCore::Get().Find(hwnd);
    QWidget* widget = record ? record->widget.data() : nullptr;
    if (!widget) return false;
    for (const char16_t c : text) {
      const QString typed(QChar{c});
      // Qt numbers letter keys by their capitals, so 'a' is sent as key 0x41 with the text "a".
      // Return and Escape have key codes unrelated to their characters and are set separately.
      int key = QChar{c}.toUpper().unicode();
      if (c == u'\r') key = Qt::Key_Return;
      if (c == u'\x1b') key = Qt::Key_Escape;
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
      QApplication::sendEvent(widget, &press);
      QApplication::sendEvent(widget, &release);
    }
    return true;
  });
}

HWND SetFocus(HWND hwnd) {
  return OnUi([&]() -> HWND {
    UiCore& core = UiCore::Get();
    auto record = core.Find(hwnd);
    if (!record) return nullptr;
    HWND previous;
    {
      std::lock_guard lock(core.mutex);
      // Recorded before the widget gets the focus, because setFocus may run focusInEvent at once;
      // that finds this window already noted and leaves the messages to the code below.
      previous = std::exchange(core.focus, hwnd);
    }
    if (record->widget) record->widget->setFocus(Qt::OtherFocusReason);
    if (previous == hwnd) return previous;
    if (previous) core.Dispatch(previous, WM_KILLFOCUS, static_cast<WPARAM>(hwnd.Raw()), 0);
    core.Dispatch(hwnd, WM_SETFOCUS, static_cast<WPARAM>(previous.Raw()), 0);
    return previous;
  });
}

HWND GetFocus() {
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  return core.focus;
}

// Knows only Shift and Control, as noted by DeliverKey for the key message being handled; at other
// times, and for other keys, it returns 0. A held key sets the top bit, so the result is negative.
int16_t GetKeyState(int virtualKey) {
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  const WPARAM m = core.keyModifiers;
  const bool down = (virtualKey == VK_CONTROL && (m & MK_CONTROL)) || (virtualKey == VK_SHIFT && (m & MK_SHIFT));
  return down ? static_cast<int16_t>(0x8000) : 0;
}

}  // namespace varnel
