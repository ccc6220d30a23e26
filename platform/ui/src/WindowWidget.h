#pragma once
#include <QWidget>
#include <memory>

#include "platform/ui/WindowTypes.h"
#include "src/Surface.h"

namespace varnel::ui {

// The Qt side of one window: shows the window's surface and turns Qt's
// input and frame events into the window's messages.
class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND hwnd, std::shared_ptr<raster::Surface> surface, QWidget* parent, Qt::WindowFlags flags);
  void SetSurface(std::shared_ptr<raster::Surface> surface) { surface_ = std::move(surface); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Mouse(QMouseEvent* event, UINT message);
  HWND hwnd_;
  std::shared_ptr<raster::Surface> surface_;
};

// Routes a mouse message (capture included) and calls the procedure.
void RouteMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys);
// The layer's own reaction to size and position changes (from MoveWindow or
// the desktop): keeps the surface in size and sends WM_SIZE / WM_MOVE.
void WindowResized(HWND hwnd, int width, int height);
void WindowMoved(HWND hwnd, int x, int y);
// Hands a left press or release at client (x, y) of hwnd to the standard
// control (a toolkit widget) under it; false when there is none.
bool DeliverToControlAt(HWND hwnd, UINT message, int x, int y);
// A key message with its modifiers noted for GetKeyState.
void DeliverKey(HWND hwnd, UINT message, WPARAM virtualKey, WPARAM modifiers);
// The virtual key of a toolkit key, 0 for one without.
WPARAM VirtualKeyOf(int qtKey);

}  // namespace varnel::ui
