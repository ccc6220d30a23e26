#include "player/PanelPointer.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace varnel {

void PanelPointer::Down(int32_t x, int32_t y) {
  if (!panel_.Drawn()) return;
  // The panel's keys after a form control had them; the toolkit's control
  // took the focus itself, unseen by GetFocus, so it is given back each time.
  SetFocus(panel_.Window());
  panel_.CapturePointer();
  if (!opener_.Opening()) slider_.PressAt(x, y);
  panel_.PointerDown(x, y);
  // The thumb's press notice is posted, and the pointer's moves (even its
  // release) can be delivered before it: a quick drag would go unseen and the
  // late notice would start a drag with no button held. The drag starts here.
  ThumbPressed();
}

void PanelPointer::ThumbPressed() {
  if (!opener_.Opening() && slider_.ThumbHeld()) slider_.BeginDrag();
}

void PanelPointer::Move(WPARAM keys, int32_t x, int32_t y) {
  if (!panel_.Drawn()) return;
  if ((keys & MK_LBUTTON) && slider_.Dragging()) {
    if (!opener_.Opening()) slider_.DragTo(x);
    return;
  }
  panel_.PointerMove(keys, x, y);
}

void PanelPointer::Up(int32_t x, int32_t y) {
  if (!panel_.Drawn()) return;
  if (panel_.ReleasePointer()) slider_.EndDrag();
  panel_.PointerUp(x, y);
}

}  // namespace varnel
