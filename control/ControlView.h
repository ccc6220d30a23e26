#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// The player view as the control window drives it: its window is the
// control's only child, and it is told of container moves by
// WM_CONTAINER_MOVED and asks for the exit with WM_PLAYER_EXIT.
// User-interface thread only.
class ControlView {
 public:
  virtual ~ControlView() = default;
  // The size the view's window is made with (the panel's rectangle).
  virtual SIZE InitialSize() const = 0;
  // Makes the view's window as a child of parent; false when that fails.
  virtual bool CreateViewWindow(HWND parent, const RECT& rect, uint32_t style, uint32_t controlId) = 0;
  virtual HWND Window() const = 0;
  // The window that receives the view's WM_PLAYER_EXIT.
  virtual void SetControlWindow(HWND control) = 0;
  virtual void OnInitialUpdate() = 0;
  // The automatic search of optical drives; only the low byte of enabled counts.
  virtual void AutoSearch(int32_t enabled) = 0;
  // Opens a recording as the file dialog's choice would; false when it is none.
  virtual bool OpenFile(const std::string& path) = 0;
  // The same, playing once open.
  virtual bool OpenAndPlay(const std::string& path) { return OpenFile(path); }
};

// What the person chose for the player, as the control's container hands it
// over (its ambient properties) or a page's params name it: empty or -1 when
// nothing was chosen, and the control's own defaults apply.
struct ViewChoices {
  std::string skinFolder;
  std::string driveTable;  // the mount table the search of optical drives reads
  int decodeWorkers = -1;
  bool operator==(const ViewChoices&) const = default;
};

// Makes the view object of one control; null when it cannot be made.
using ControlViewFactory = std::function<std::unique_ptr<ControlView>(const ViewChoices& choices)>;

}  // namespace varnel
