#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui/GdiObjects.h"
#include "platform/ui/Messages.h"
#include "player/PanelButtons.h"
#include "player/PanelLock.h"
#include "records/RecTime.h"

namespace varnel {

// The player's panel: its image buttons, the back buffer they and the panel's
// drawings (slider, times, version, the free area's line) are painted into,
// the colours of its labels, the pointer's capture, and every enabling of a
// button or form control, through the lock of the dialogs shown.
//
// Threads: user-interface thread only. The engine's threads reach it through
// EngineRequests, which hands their requests over to this thread.
class PlayerPanel {
 public:
  PlayerPanel() = default;
  PlayerPanel(const PlayerPanel&) = delete;
  PlayerPanel& operator=(const PlayerPanel&) = delete;

  // The view's window, once it exists (null again once it has gone).
  void Attach(HWND window) { window_ = window; }
  HWND Window() const { return window_; }
  // The panel's size from the skin.
  static SIZE Size();
  // The line of text in the panel's free area under the export buttons.
  static constexpr RECT kFreeAreaLine{694, 300, 1017, 320};

  // Makes the buttons and puts the form controls at the skin's places.
  void Layout();
  // The back buffer from the skin, with the slider, the times and the version.
  void FirstPaint();
  // False before the first paint and after the teardown: nothing to draw into.
  bool Drawn() const { return static_cast<bool>(backBuffer_); }
  HBITMAP BackBuffer() const { return backBuffer_.Get(); }
  // draw paints into the back buffer; nothing is copied to the window.
  void DrawOnBuffer(const std::function<void(HDC)>& draw);
  void CopyToWindow(const RECT& rect);
  void Paint(HDC target);
  // The button's background restored and the button painted (a stale
  // pointer from an old message finds nothing).
  void RedrawButton(ImageButton* b);
  // The answer to WM_CTLCOLORSTATIC; stepLabel: control is one of the step labels.
  intptr_t LabelColours(HDC dc, HWND control, bool stepLabel);

  // The free area's line ("" for none).
  void ShowFreeAreaText(std::u16string_view text);
  const std::u16string& FreeAreaText() const { return freeAreaText_; }
  // The recording's start and end drawn in the information area.
  void ShowRecordingTimes(const RecTime& start, const RecTime& end);
  RecTime RecordingStart() const { return startTime_; }
  RecTime RecordingEnd() const { return endTime_; }
  // The program's version, empty when it is not known.
  const std::u16string& VersionText() const { return versionText_; }
  // The indicator of mode lit, the others dark.
  void ShowModeIndicator(int mode);

  // The pointer, handed to the buttons' list.
  void PointerDown(int32_t x, int32_t y);
  void PointerMove(WPARAM keys, int32_t x, int32_t y);
  void PointerUp(int32_t x, int32_t y);
  void PointerLeft();
  // The pointer's capture, taken once while a button is held.
  void CapturePointer();
  // True when the capture was ours and is now let go.
  bool ReleasePointer();
  void CaptureChanged();

  // Every change of enabling goes through the lock of the dialogs shown.
  void SetEnabled(std::initializer_list<uint32_t> ids, bool enabled);
  void SetEnabled(uint32_t id, bool enabled);
  bool IsEnabled(uint32_t id) const;
  // What the engine asked of FILE OPEN, held back while a dialog holds it.
  void ApplyFileOpenRequest(bool enabled);
  // A dialog shown or hidden: what it holds on the panel taken or let go.
  void HoldForDialog(bool aviDialog, bool shown);
  bool DialogShown(bool aviDialog) const { return aviDialog ? aviDialogShown_ : editDialogShown_; }
  // Enabled and visible.
  bool TakesInput(uint32_t id) const;
  // As the button's own click would report it.
  void ClickFromKeyboard(uint32_t id);

  const PanelButtons& Buttons() const { return buttons_; }
  ImageButton* Button(uint32_t id) const { return buttons_.Button(id); }
  ImageButton* Camera(int camera) const { return buttons_.Camera(camera); }

  // The buttons, the buffers and what was drawn go with the window.
  void Teardown();

 private:
  void ApplyEnabled(uint32_t id, bool enabled);
  void RestoreBackground(HDC dc, const RECT& area);

  HWND window_;
  PanelButtons buttons_;
  PanelLock lock_;
  bool aviDialogShown_ = false;
  bool editDialogShown_ = false;
  OwnedBitmap backBuffer_;
  // The skin's panel picture, kept to restore the background under a button.
  OwnedBitmap background_;
  OwnedBrush labelBrush_;
  OwnedBrush formControlBrush_;
  RECT panelRect_{};
  bool pointerCaptured_ = false;
  std::u16string freeAreaText_;
  std::u16string versionText_;
  RecTime startTime_{};
  RecTime endTime_{};
};

}  // namespace varnel
