/*
 * Connects the player view with the recording, the image editor and their two dialogs. The toggles
 * show and hide the dialogs, whose requests come back through the view to the two request methods
 * here. Stopping from an engine thread closes the file directly and leaves the rest to a posted
 * message.
 */
#include "export/ExportTools.h"

#include "export/StillPicture.h"

namespace varnel {

// Members are built in the order of their declaration, so library_ and folder_ are ready when
// recording_ receives them. The parameter folder has been moved from by then, hence folder_ in the
// later initializers.
ExportTools::ExportTools(DisplayManager& display, ExportViewHost& view, std::string folder)
    : display_(display),
      view_(view),
      folder_(std::move(folder)),
      recording_(library_, display, *this, folder_),
      editing_(display) {
  library_.SetPrintFallbackFolder(folder_);
}

ExportTools::~ExportTools() { Teardown(); }

bool ExportTools::CreateDialogs(HWND viewWindow) {
  // Kept so that the toggles can make a lost dialog window again under the same owner.
  viewWindow_ = viewWindow;
  if (!aviDialog_) aviDialog_ = std::make_unique<AVISaveDlg>();
  if (!editDialog_) editDialog_ = std::make_unique<ImageEditDlg>();
  aviDialog_->onCloseRequest = [this] { view_.DialogCloseRequested(true); };
  editDialog_->onCloseRequest = [this] { view_.DialogCloseRequested(false); };
  // Both windows are tried before the results are joined, so a failure of the first does not skip
  // the second.
  const bool avi = aviDialog_->Create(viewWindow);
  const bool edit = editDialog_->Create(viewWindow);
  return avi && edit;
}

void ExportTools::AviToggle(bool checked) {
  // A dialog whose window went with its owner is made again.
  if (!aviDialog_ || !aviDialog_->Window()) CreateDialogs(viewWindow_);
  if (checked) {
    const int camera = view_.CurrentCamera();
    // With no camera shown alone (-1) the choices start from camera 0.
    aviDialog_->ResetChoices(camera < 0 ? 0 : camera);
  }
  aviDialog_->Show(checked);
}

void ExportTools::ImageEditToggle(bool checked) {
  if (!editDialog_ || !editDialog_->Window()) CreateDialogs(viewWindow_);
  if (checked) editing_.Begin(view_.CurrentCamera());
  else editing_.End();
  editDialog_->Show(checked);
}

void ExportTools::EnableAviChoices(bool enable) {
  if (aviDialog_) aviDialog_->EnableChoices(enable);
}

void ExportTools::AviSaveRequest(WPARAM command, LPARAM argument) {
  switch (static_cast<AviCommand>(command)) {
    case AviCommand::Start:
      // A refused start leaves the choices disabled; "OPTION STOP" brings them back.
      if (aviDialog_) recording_.Start(aviDialog_->GetChoices());
      break;
    case AviCommand::Stop: recording_.Stop(); break;
    case AviCommand::SelectCamera:
      if (argument >= 0 && argument < 16) view_.ShowCameraAlone(static_cast<int>(argument));
      break;
  }
}

void ExportTools::ImageEditRequest(WPARAM command) {
  const auto c = static_cast<ImageEditCommand>(command);
  if (c == ImageEditCommand::Save) {
    SaveCameraStill(library_, display_, folder_, view_.CurrentCamera(), view_.CurrentFrameTime());
  } else if (c == ImageEditCommand::Print) {
    PrintCameraStill(library_, display_, viewWindow_, folder_, view_.CurrentCamera(), view_.CurrentFrameTime(),
                     view_.RecordingStart(), view_.RecordingEnd(), view_.VersionText());
  } else if (view_.CurrentCamera() >= 0) {
    editing_.Apply(c);
  }
}

void ExportTools::EngineStopsRecording() {
  // The file is closed on the calling thread; only the posted stop reaches the user-interface
  // thread and, through AviSaveRequest, recording_.Stop().
  recording_.Close();
  view_.PostAviStop();
}

void ExportTools::PlaceDialogs() {
  if (aviDialog_) aviDialog_->PlaceBesideOwner();
  if (editDialog_) editDialog_->PlaceBesideOwner();
}

void ExportTools::Teardown() {
  // Ending the edit writes to the display, which must still exist here. The destructor runs these
  // steps again after an explicit teardown, so each must bear a second call.
  recording_.Close();
  editing_.End();
  aviDialog_.reset();
  editDialog_.reset();
}

}  // namespace varnel
