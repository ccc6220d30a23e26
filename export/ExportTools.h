#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "display/DisplayManager.h"
#include "export/AVISaveDlg.h"
#include "export/AviRecording.h"
#include "export/CaptureLibrary.h"
#include "export/ExportRecordWriter.h"
#include "export/ImageEditDlg.h"
#include "export/ImageEditing.h"
#include "export/SourceHashes.h"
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
  // User-interface thread: something the user must read (a message box).
  virtual void Tell(const std::u16string& text) = 0;
  // Any thread, never waits: a line in the panel's free area (a clip completed).
  virtual void ShowExportNote(const std::u16string& text) = 0;
};

// The player view's export side in one place: the capture library, the AVI
// recording, the image editor and the two dialogs, with the view's handling
// of the "AVI SAVE" and "IMAGE EDIT" toggles and of the dialogs' requests;
// the open recording's source hashes and the record written beside every
// export (on the record writer's thread, never the caller's).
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
  // A line about the last clip, in the AVI dialog (where the panel's free area is hidden).
  void ShowNote(const std::u16string& text);
  // "IMAGE EDIT" checked: the camera's picture kept and the dialog shown.
  // Unchecked: the picture as it was before, the dialog hidden.
  void ImageEditToggle(bool checked);
  // WM_AVI_SAVE_REQUEST and WM_IMAGE_EDIT_REQUEST.
  void AviSaveRequest(WPARAM command, LPARAM argument);
  void ImageEditRequest(WPARAM command, LPARAM value = 0);
  // The engine's panel call StopAviRecording (a pause while recording),
  // which may come on the loading thread: the file is completed at once and
  // the rest of the stop posted, as for the size limit. Any thread.
  void EngineStopsRecording();
  // WM_CONTAINER_MOVED.
  void PlaceDialogs();
  // The view's teardown (also before a window close or at a signal): a
  // recording completed, an edit restored, the dialogs destroyed.
  void Teardown();

  // A recording opened: its files' hashes begin and those of the recording
  // before are stopped (a record still waiting for them finishes them).
  void RecordingOpened(std::vector<SourceFile> files);
  // The open recording's hashes; null before one opened. Any thread.
  std::shared_ptr<SourceHashes> Sources() const;
  // The whole display as a PNG at path, and each camera of shown at its own
  // size as base_CAMnn.png, each with its record. frameTime: the picture
  // shown. The files written, or why one could not be (naming it; those
  // written are kept, with their records).
  Result<std::string> SaveDisplayStill(const std::string& path, ChannelMask shown, const RecTime& frameTime);
  Result<std::vector<std::string>> SaveCameraStills(const std::string& base, ChannelMask shown,
                                                    const RecTime& frameTime);
  ExportRecordWriter& Records() { return records_; }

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
  // Queues the record of a finished export. Any thread. camera: 0..15, or
  // -1 for a picture of several, then cameras (1-based).
  void AddRecord(const std::string& output, int camera, const RecTime& from, const RecTime& to, uint32_t frames,
                 std::vector<std::pair<std::string, std::string>> settings, std::vector<std::string> edits,
                 std::vector<int> cameras = {});
  void PrintAndRecord();
  // settings, and the zoomed region when camera's pane is zoomed: the still
  // is of that region only.
  std::vector<std::pair<std::string, std::string>> WithRegion(
      int camera, std::vector<std::pair<std::string, std::string>> settings) const;
  // The edits camera's picture shows, in the order applied.
  std::vector<std::string> EditsOf(int camera) const;

  DisplayManager& display_;
  ExportViewHost& view_;
  const std::string folder_;
  HWND viewWindow_{};
  CaptureLibrary library_;
  AviRecording recording_;
  ImageEditing editing_;
  std::unique_ptr<AVISaveDlg> aviDialog_;
  std::unique_ptr<ImageEditDlg> editDialog_;
  mutable std::mutex sourcesLock_;
  std::shared_ptr<SourceHashes> sources_;
  // Last: its destructor writes what is queued while everything above lives.
  ExportRecordWriter records_;
};

}  // namespace varnel
