#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/GdiObjects.h"
#include "platform/ui/WindowTypes.h"
#include "player/TimelineDrawing.h"
#include "records/RecTime.h"

namespace varnel {

// The coverage timeline of the open recording in a popup without a frame
// beside the panel: one row per camera (TimelineDrawing), the picture shown
// marked and kept current, a click asks to go to the time under the pointer.
// Until the survey is there it says how far it has come. Escape hides it.
// User-interface thread.
class TimelineWindow {
 public:
  using Pick = std::function<void(const RecTime&)>;
  // The time of the picture shown, or nothing.
  using Position = std::function<std::optional<RecTime>()>;

  static constexpr uint32_t kPositionPeriodMs = 200;

  TimelineWindow() = default;
  ~TimelineWindow();
  TimelineWindow(const TimelineWindow&) = delete;
  TimelineWindow& operator=(const TimelineWindow&) = delete;

  // Shows the window at (x, y) of the screen, width wide, owned by owner.
  bool Show(HWND owner, int32_t x, int32_t y, int32_t width, Pick pick, Position position);
  void Hide();
  void Destroy();
  bool IsShown() const;
  HWND Window() const { return hwnd_; }
  // The height it is drawn at: the drawing's, or the progress line's.
  int32_t Height() const { return HeightFor(); }

  // The survey's drawing, or null while it is built (then progress, per mille, is shown).
  void SetDrawing(std::shared_ptr<const TimelineDrawing> drawing);
  void SetProgress(int perMille);
  // Where a time is drawn and which time is marked (for tests).
  std::optional<int32_t> XOf(const RecTime& time) const;
  std::optional<int64_t> MarkedValue() const { return marked_; }

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  int32_t HeightFor() const;
  void Redraw();
  void Paint(HDC dc);
  void FollowPosition();

  HWND hwnd_;
  int32_t width_ = 0;
  Pick pick_;
  Position position_;
  std::shared_ptr<const TimelineDrawing> drawing_;
  OwnedBitmap backBuffer_;
  int progress_ = 0;
  std::optional<int64_t> marked_;
};

}  // namespace varnel
