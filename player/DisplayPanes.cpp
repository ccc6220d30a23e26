/*
 * Decides which camera each pane shows and keeps the display, the panel's buttons and the engine's
 * selection in step. Division and camera buttons, a newly opened recording and double clicks that
 * change the division all go through SelectDivision, which lays out the panes, rebuilds the slots
 * and the mask of shown cameras, stores the selection and asks the engine to fill the panes. A
 * caller that changes currentCamera_ must do so before that call, since the selection is stored
 * inside it.
 */
#include "player/DisplayPanes.h"

#include "platform/ui/Color.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"
#include "player/SkinRects.h"
#include "skin/SkinResourceId.h"

namespace varnel {

DisplayPanes::DisplayPanes(DisplayManager& display, PlaybackEngine& engine, PlayerPanel& panel,
                           std::function<bool(bool aviToggle)> exportToggleAllowed)
    : display_(display), engine_(engine), panel_(panel), exportToggleAllowed_(std::move(exportToggleAllowed)) {}

void DisplayPanes::CreateDisplay(HWND window) {
  displayRect_ = SkinRectOf(skinid::kDisplay);
  // Layout 4 is the sixteen-pane one, as SelectDivision passes the division plus one. Without a
  // display no input handler is set.
  if (!display_.CreateDisplay(window, displayRect_, static_cast<ScreenLayout>(4))) return;
  display_.SetBackgroundLevel(64);
  display_.SetBorderColour(RGB(255, 255, 255));
  display_.SetOverlays(1, 1);
  display_.ShowDisplay(1);
  // The handler holds a bare pointer to this object, which must therefore outlive the display's
  // input.
  display_.SetInputHandler(
      [this](UINT message, WPARAM wParam, LPARAM lParam) { return OnDisplayInput(message, wParam, lParam); });
}

void DisplayPanes::ShowAllCameras() {
  divisionIndex_ = 3;
  layoutCameraCount_ = 16;
  for (int i = 0; i < 16; ++i) {
    ImageButton* camera = panel_.Camera(i);
    camera->SetEnabled(false, ButtonState::Disabled);
    camera->SetChecked(true);
    slotCamera_[i] = static_cast<uint8_t>(i);
  }
}

CameraClass DisplayPanes::RecordingClass() const { return ClassOfRecorderKind(engine_.State().recorderKind.load()); }

void DisplayPanes::SelectDivision(int division, const CameraList& list) {
  const int panes = PanesOfDivision(division);
  // An unknown division is turned away before anything has changed.
  if (panes == 0) return;
  // Another division may put another camera in the zoomed pane; a choice
  // made otherwise than by a double click has nothing to go back to.
  zoom_.End();
  before_.reset();
  shownList_ = list;
  if (division == 0) {
    // This branch only enables: a button the callback refuses keeps the state it had.
    if (exportToggleAllowed_(true)) panel_.SetEnabled(button::kAviSave, true);
    if (exportToggleAllowed_(false)) panel_.SetEnabled(button::kImageEdit, true);
  } else {
    panel_.SetEnabled({button::kAviSave, button::kImageEdit}, false);
  }
  display_.ClearPictures(0);
  display_.SetLayout(static_cast<ScreenLayout>(division + 1), list);
  divisionIndex_ = division;
  layoutCameraCount_ = panes;
  const HWND window = panel_.Window();
  for (int i = 0; i < 16; ++i) {
    ImageButton* camera = panel_.Camera(i);
    camera->SetChecked(false);
    PostMessage(window, WM_BUTTON_REDRAW, reinterpret_cast<WPARAM>(camera), reinterpret_cast<LPARAM>(&camera->Rect()));
    slotCamera_[i] = kNoCamera;
  }
  const int cameras = CameraCountOf(RecordingClass());
  shownCameras_ = 0;
  // Bounded by the panes and by the recording's cameras. An eight-camera recorder in nine panes
  // stops after entry 7, so the ninth entry, camera 8, gets no slot and no bit in the mask, though
  // the display was given the whole list.
  for (int i = 0; i < panes && i < cameras; ++i) {
    const uint8_t c = list[i];
    if (c == kNoCamera || c >= 16) continue;
    panel_.Camera(c)->SetChecked(true);
    slotCamera_[i] = c;
    // One bit for each camera: cameras 0, 1 and 3 make 1 + 2 + 8 = 11.
    shownCameras_ |= 1u << c;
  }
  // A camera takes a click when the recording has it and no pane shows it; an
  // earlier recording's larger set leaves nothing behind.
  for (int c = 0; c < 16; ++c)
    panel_.SetEnabled(button::kCamera01 + static_cast<uint32_t>(c), c < cameras && !(shownCameras_ & (1u << c)));
  // Stored before the fill is requested, so the engine fills for the new cameras and not for those
  // shown before.
  ApplyEngineSelection();
  // The new layout cleared every pane: each camera's latest picture comes back at once.
  engine_.RequestPaneFill();
  WindowDc dc(window);
  for (int i = 0; i < 16; ++i) panel_.Camera(i)->Paint(dc);
}

void DisplayPanes::ApplyEngineSelection() {
  PlaybackSettings& s = engine_.Settings();
  s.selectedCameras.store(shownCameras_);
  s.singleDivision.store(divisionIndex_ == 0 ? 1 : 0);
  s.currentCamera.store(currentCamera_);
}

void DisplayPanes::DivisionButton(int division) {
  if (division == 0) currentCamera_ = 0;
  SelectDivision(division, DivisionButtonList(division));
}

void DisplayPanes::CameraButton(int c) {
  // Stays -1 in the multi-pane divisions; only the one-pane case below names a camera.
  currentCamera_ = -1;
  switch (divisionIndex_) {
    case 0:
      currentCamera_ = c;
      SelectDivision(0, SingleCamera(c));
      break;
    case 1: SelectDivision(1, QuadFrom(RecordingClass(), c)); break;
    case 2: SelectDivision(2, NineFrom(RecordingClass(), c)); break;
    default: SelectDivision(3, SixteenFrom(RecordingClass(), c)); break;
  }
}

void DisplayPanes::ShowCameraAlone(int camera) {
  currentCamera_ = camera;
  SelectDivision(0, SingleCamera(camera));
}

void DisplayPanes::ShowCurrentCameraAlone() {
  SelectDivision(0, SingleCamera(currentCamera_ < 0 ? 0 : currentCamera_));
}

bool DisplayPanes::ShowRecording() {
  // Nothing of the recording before is looked at closer.
  zoom_.End();
  before_.reset();
  // Each division takes a click exactly when the recording's cameras fill it,
  // whatever an earlier recording left enabled.
  const CameraClass cameraClass = RecordingClass();
  // A recorder of another class counts 0 cameras: all four division buttons go off, the layout
  // stays as it was and the result is false.
  const int cameras = CameraCountOf(cameraClass);
  panel_.SetEnabled({button::kDivision01, button::kDivision04}, cameras >= 4);
  panel_.SetEnabled({button::kDivision09}, cameras >= 8);
  panel_.SetEnabled({button::kDivision16}, cameras >= 16);
  switch (cameraClass) {
    case CameraClass::Four: SelectDivision(1, QuadFrom(cameraClass, 0)); return true;
    case CameraClass::Eight: SelectDivision(2, NineFrom(cameraClass, 0)); return true;
    case CameraClass::Sixteen: SelectDivision(3, SixteenFrom(cameraClass, 0)); return true;
    case CameraClass::Other: return false;
  }
  return false;
}

void DisplayPanes::UpdateScreenOrigin(HWND window) {
  POINT origin;
  if (ClientToScreen(window, &origin) && !(origin == screenOrigin_)) screenOrigin_ = origin;
}

bool DisplayPanes::OnKey(WPARAM key) {
  if (key == VK_ESCAPE) {
    // Each Escape undoes one step, the zoom before the full screen. With neither active the key is
    // reported as not handled, so the caller can use it.
    if (zoom_.Zoomed()) zoom_.End();
    else if (FullScreen()) SetFullScreen(false);
    else return false;
    return true;
  }
  if (key == VK_F11) {
    SetFullScreen(!FullScreen());
    return true;
  }
  return false;
}

bool DisplayPanes::SetFullScreen(bool fullScreen) {
  // Being in the wanted state already counts as success, even with a dialog shown.
  if (fullScreen == FullScreen()) return true;
  // A dialog under the display would be out of reach.
  if (fullScreen && DialogShown()) return false;
  // The press and the capture end before the switch, so that a drag begun at one size of the
  // display is not carried on at the other.
  zoom_.CancelPress();
  if (GetCapture() == display_.Surface().Window()) ReleaseCapture();
  if (!display_.SetFullScreen(fullScreen)) return false;
  // The panel's keys come back to the panel.
  if (!fullScreen) SetFocus(panel_.Window());
  return true;
}

// The first case that fits wins: end a zoom, go back to the remembered division, switch full
// screen on a lone pane, or show the clicked camera alone. A double click in four panes thus shows
// one camera, and the next returns to the four instead of going full screen.
void DisplayPanes::DoubleClick(POINT p) {
  zoom_.CancelPress();
  if (zoom_.Zoomed()) {
    zoom_.End();
    return;
  }
  if (before_) {
    if (DialogShown()) return;
    // A copy is needed: SelectDivision resets before_ and only then reads the list it was given by
    // reference.
    const Division back = *before_;
    currentCamera_ = back.currentCamera;
    SelectDivision(back.division, back.list);
    return;
  }
  if (divisionIndex_ == 0) {
    SetFullScreen(!FullScreen());
    return;
  }
  const int camera = CameraAt(p);
  if (camera < 0 || DialogShown()) return;
  // Taken first, since ShowCameraAlone overwrites all three values.
  const Division from{divisionIndex_, shownList_, currentCamera_};
  ShowCameraAlone(camera);
  // Set last, because SelectDivision clears before_ on its way.
  before_ = from;
}

int DisplayPanes::CameraAt(POINT p) const {
  const CellLayout layout = display_.Layout();
  for (int k = 0; k < layout.DrawnCells(); ++k) {
    const LayoutCell* cell = layout.Cell(k);
    if (!cell || !PtInRect({cell->left, cell->top, cell->right, cell->bottom}, p)) continue;
    const uint8_t camera = layout.CellCamera(k);
    // The mask rejects a pane whose camera the recording lacks: camera 8 in the nine panes of an
    // eight-camera recorder gives -1.
    return camera < 16 && (shownCameras_ & (1u << camera)) ? camera : -1;
  }
  return -1;
}

bool DisplayPanes::OnDisplayInput(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT p{GetXLParam(lParam), GetYLParam(lParam)};
  const HWND window = display_.Surface().Window();
  switch (message) {
    case WM_LBUTTONDOWN:
      // With the capture held, the button's release reaches this window even when the pointer has
      // left it.
      SetCapture(window);
      zoom_.Press(p);
      return true;
    case WM_LBUTTONUP:
      // Before the capture goes: its loss cancels a press.
      zoom_.Release(p);
      if (GetCapture() == window) ReleaseCapture();
      return true;
    case WM_MOUSEMOVE:
      // Movement counts only as a drag, with the left button down.
      if (wParam & MK_LBUTTON) zoom_.Move(p);
      return true;
    case WM_CAPTURECHANGED: zoom_.CancelPress(); return true;
    case WM_LBUTTONDBLCLK: DoubleClick(p); return true;
    case WM_MOUSEWHEEL: zoom_.Wheel(p, GetWheelDelta(wParam)); return true;
    case WM_KEYDOWN:
      // Full screen, the display has the keyboard: the panel's keys still work.
      return SendMessage(panel_.Window(), WM_KEYDOWN, wParam, lParam) != 0;
    default: return false;
  }
}

void DisplayPanes::Teardown() {
  // Apart from ending the zoom, only this object's own fields are reset here; the input handler
  // and the engine's stored selection are not touched.
  zoom_.End();
  before_.reset();
  displayRect_ = {};
  screenOrigin_ = {};
  divisionIndex_ = 0;
  layoutCameraCount_ = 0;
  slotCamera_ = {};
  currentCamera_ = -1;
  shownCameras_ = 0;
  shownList_ = {};
}

}  // namespace varnel
