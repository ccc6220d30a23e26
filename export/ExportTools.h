#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "display/DisplayManager.h"
#include "export/AVISaveDlg.h"
#include "export/AviRecording.h"
#include "export/CaptureLibrary.h"
#include "export/ImageEditDlg.h"
#include "export/ImageEditing.h"
#include "records/RecTime.h"

namespace varnel {

// What the export side asks of the player view.
class ExportViewHost {
 public:
  virtual ~ExportViewHost() = default;
  // User-interface thread.
  virtual void SetPlayMode(PlayMode mode) = 0;
  virtual int CurrentCamera() const = 0;  // the camera shown alone, -1 for none
  virtual void ShowCameraAlone(int camera) = 0;
  virtual RecTime RecordingStart() const = 0;
  virtual RecTime RecordingEnd() const = 0;
  virtual std::u16string VersionText() const = 0;
  // The system's close command on a dialog: uncheck its toggle as a click would.
  virtual void DialogCloseRequested(bool aviDialog) = 0;
  // Any thread.
  virtual RecTime CurrentFrameTime() const = 0;
  // Posts WM_AVI_SAVE_REQUEST with AviCommand::Stop to the view (never sends).
  virtual void PostAviStop() = 0;
};

// The player view's export side in one place: the capture library, the AVI
// recording, the image editor and the two dialogs, with the view's handling
// of the "AVI SAVE" and "IMAGE EDIT" toggles and of the dialogs' requests.
// The view keeps its panel rules (pausing, the buttons it disables) and
// calls these. User-interface thread, but for Recording(), which the
// engine's threads use through the view's panel and the renderer.
class ExportTools final : private AviRecordingHost {
 public:
  // folder: where the files go (ExportFolder()).
  ExportTools(DisplayManager& display, ExportViewHost& view, std::string folder);
  ~ExportTools() override;
  ExportTools(const ExportTools&) = delete;
  ExportTools& operator=(const ExportTools&) = delete;

  // The view's initial update: both dialogs made hidden, owned by the view.
  bool CreateDialogs(HWND viewWindow);
  // "AVI SAVE" checked: the choices start again from the camera shown; shown.
  // Unchecked: hidden.
  void AviToggle(bool checked);
  // "IMAGE EDIT" checked: the camera's picture kept and the dialog shown.
  // Unchecked: the picture as it was before, the dialog hidden.
  void ImageEditToggle(bool checked);
  // WM_AVI_SAVE_REQUEST and WM_IMAGE_EDIT_REQUEST.
  void AviSaveRequest(WPARAM command, LPARAM argument);
  void ImageEditRequest(WPARAM command);
  // The engine's panel call StopAviRecording (a pause while recording),
  // which may come on the loading thread: the file is completed at once and
  // the rest of the stop posted, as for the size limit. Any thread.
  void EngineStopsRecording();
  // WM_CONTAINER_MOVED.
  void PlaceDialogs();
  // The view's teardown (also before a window close or at a signal): a
  // recording completed, an edit restored, the dialogs destroyed.
  void Teardown();

  AviRecording& Recording() { return recording_; }
  bool IsRecording() const { return recording_.IsRecording(); }
  CaptureLibrary& Library() { return library_; }
  ImageEditing& Editing() { return editing_; }
  AVISaveDlg* AviDialog() { return aviDialog_.get(); }
  ImageEditDlg* EditDialog() { return editDialog_.get(); }

 private:
  void SetPlayMode(PlayMode mode) override { view_.SetPlayMode(mode); }
  void EnableAviChoices(bool enable) override;
  RecTime CurrentFrameTime() const override { return view_.CurrentFrameTime(); }
  void PostAviStop() override { view_.PostAviStop(); }

  DisplayManager& display_;
  ExportViewHost& view_;
  const std::string folder_;
  HWND viewWindow_{};
  CaptureLibrary library_;
  AviRecording recording_;
  ImageEditing editing_;
  std::unique_ptr<AVISaveDlg> aviDialog_;
  std::unique_ptr<ImageEditDlg> editDialog_;
};

}  // namespace varnel
