#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/GdiObjects.h"
#include "skin/ButtonSet.h"
#include "skin/SkinResourceId.h"

namespace varnel {

// A floating dialog of the player drawn from the skin: its background
// bitmap is also its back buffer, its image buttons draw into it, and it
// sits beside the player view at a fixed offset from the view's client
// origin. User-interface thread.
//
// The object owns its window: destroying the object destroys the window, and
// a window destroyed from outside (its owner's teardown, the program's end)
// leaves the object without one, never dangling. Closing the window by the
// system's close command only asks the owner, through onCloseRequest, to
// end what the dialog is for; the owner decides whether it hides.
class SkinnedDialog {
 public:
  // Offset of the dialog from the owner's client origin.
  static constexpr POINT kOffset{684, 304};

  virtual ~SkinnedDialog();
  SkinnedDialog(const SkinnedDialog&) = delete;
  SkinnedDialog& operator=(const SkinnedDialog&) = delete;

  // Makes the hidden window, owned by owner. false when it cannot be made.
  bool Create(HWND owner);
  HWND Window() const { return window_; }
  void SetOwner(HWND owner) { owner_ = owner; }
  // Moves the dialog to the owner's client origin on the screen plus
  // kOffset, at the size of its skin rectangle.
  void PlaceBesideOwner();
  void Show(bool show);

  std::function<void()> onCloseRequest;

 protected:
  // stripHeight: a strip below the skin's background, for controls the
  // skin has no room for, in the colour of the skin's background near its
  // bottom; the controls take that colour too.
  SkinnedDialog(SkinResourceId background, DialogTemplate dialogTemplate, int32_t stripHeight = 0);
  // The window is made: create the buttons (AddButton) and fill the controls.
  virtual void OnInit() = 0;
  virtual void OnButtonClick(uint32_t id) = 0;
  virtual void OnButtonRepeatEnd(uint32_t /*id*/) {}
  // WM_COMMAND from a control; true when handled.
  virtual bool OnCommand(uint32_t /*id*/, uint16_t /*code*/) { return false; }
  // WM_HSCROLL from a trackbar: the user moved it.
  virtual void OnScroll(uint32_t /*id*/) {}

  // A visible, enabled push button with face and rectangle of skin id `id`,
  // appended to the dialog's list; repeatMs > 0 makes it repeat while held.
  ImageButton* AddButton(std::u16string_view name, uint32_t id, uint32_t repeatMs = 0);
  HWND Owner() const { return owner_; }
  // A line of text over the skin's background in area (the skin's pixels
  // there first), shown at once; empty text leaves the background alone.
  void DrawNote(const RECT& area, std::u16string_view text);

 private:
  static intptr_t Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  intptr_t Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The skin's background, with the strip below it when there is one.
  void LoadBackground();
  // Copies part of the back buffer to the window.
  void Present(const RECT& rect);
  template <typename F>
  void DrawIntoBackground(F&& draw);
  void ReleaseWindowResources();

  const SkinResourceId backgroundId_;
  const DialogTemplate template_;
  const int32_t stripHeight_;
  HWND owner_{};
  HWND window_{};
  OwnedBitmap background_;
  COLORREF stripColour_ = 0;
  OwnedBrush stripBrush_;
  RECT rect_{};
  ButtonSet buttons_;
};

}  // namespace varnel
