/*
 * Joins the dialogs' requests to the display, the AVI recording, the image editor and the record
 * writer. Requests come in through AviSaveRequest and ImageEditRequest; finished clips, stills,
 * printed pages and PNGs all meet in AddRecord, which attaches the current source hashes and
 * queues the record. Several threads can reach sources_, so it is read and swapped only under
 * sourcesLock_. CreateDialogs comes before the toggles, which use the window it remembered to make
 * lost dialogs again. Teardown destroys the dialogs, which is why the code tests their pointers
 * before use.
 */
#include "export/ExportTools.h"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "export/DisplayStills.h"
#include "export/ExportFolder.h"
#include "export/StillPicture.h"
#include "platform/TextUnits.h"
#include "records/RecTimeText.h"

namespace varnel {
namespace {

// 1-based, as every record numbers its cameras.
std::vector<int> CameraList(ChannelMask shown) {
  // Bit 0 stands for camera 1, so a mask of binary 101 gives 1 and 3.
  std::vector<int> cameras;
  for (int c = 0; c < 16; ++c)
    if (shown & (1u << c)) cameras.push_back(c + 1);
  return cameras;
}

}  // namespace

ExportTools::ExportTools(DisplayManager& display, ExportViewHost& view, std::string folder)
    : display_(display),
      view_(view),
      folder_(std::move(folder)),
      recording_(library_, display, *this, folder_),
      editing_(display) {
  library_.SetPrintFallbackFolder(folder_);
  recording_.onClipComplete = [this](const AviClip& clip) {
    std::vector<std::pair<std::string, std::string>> settings = ClipRecordSettings(clip);
    // Told in the record too: a clip that lost a picture is no whole copy of what was shown.
    if (clip.failed) settings.push_back({"incomplete", "a picture could not be written"});
    AddRecord(clip.path, clip.camera, clip.first, clip.last, clip.frames, std::move(settings), {});
    view_.ShowExportNote(ToUtf16(std::filesystem::path(clip.path).filename().string() + ": " +
                                 std::to_string(clip.frames) + (clip.frames == 1 ? " frame" : " frames") +
                                 (clip.failed ? ", incomplete" : "")));
  };
}

ExportTools::~ExportTools() { Teardown(); }

bool ExportTools::CreateDialogs(HWND viewWindow) {
  // Remembered so that the toggles can make the dialogs again under the same owner.
  viewWindow_ = viewWindow;
  if (!aviDialog_) aviDialog_ = std::make_unique<AVISaveDlg>();
  if (!editDialog_) editDialog_ = std::make_unique<ImageEditDlg>();
  aviDialog_->onCloseRequest = [this] { view_.DialogCloseRequested(true); };
  editDialog_->onCloseRequest = [this] { view_.DialogCloseRequested(false); };
  // Both are tried before the result is formed, so a failure of the first does not keep the second
  // from being made.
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
    aviDialog_->ShowDestination(folder_);
  }
  aviDialog_->Show(checked);
}

void ExportTools::ShowNote(const std::u16string& text) {
  if (aviDialog_ && !text.empty()) aviDialog_->ShowLine(text);
}

void ExportTools::ImageEditToggle(bool checked) {
  if (!editDialog_ || !editDialog_->Window()) CreateDialogs(viewWindow_);
  // Begin also ends an edit still open. With no camera shown alone it gets -1 and starts none,
  // though the dialog still appears.
  if (checked) editing_.Begin(view_.CurrentCamera());
  else editing_.End();
  editDialog_->ShowSliders({});
  editDialog_->Show(checked);
}

void ExportTools::EnableAviChoices(bool enable) {
  if (aviDialog_) aviDialog_->EnableChoices(enable);
}

void ExportTools::AviSaveRequest(WPARAM command, LPARAM argument) {
  switch (static_cast<AviCommand>(command)) {
    case AviCommand::Start:
      // A refused start says why and gives the choices back, so that another can be tried.
      if (aviDialog_ && !recording_.Start(aviDialog_->GetChoices())) {
        aviDialog_->EnableChoices(true);
        view_.Tell(u"The clip cannot be started: " + ToUtf16(recording_.StartProblem()));
      }
      break;
    case AviCommand::Stop: recording_.Stop(); break;
    case AviCommand::SelectCamera:
      // The argument comes from a message, so it is held to the 16 camera slots before the view is
      // asked to switch.
      if (argument >= 0 && argument < 16) view_.ShowCameraAlone(static_cast<int>(argument));
      break;
  }
}

void ExportTools::ImageEditRequest(WPARAM command, LPARAM value) {
  const auto c = static_cast<ImageEditCommand>(command);
  if (c == ImageEditCommand::Save) {
    // Camera and time are read once, so that the still's record names the values that were handed
    // to the save.
    const int camera = view_.CurrentCamera();
    const RecTime time = view_.CurrentFrameTime();
    if (SaveCameraStill(library_, display_, folder_, camera, time)) {
      AddRecord(library_.LastPath(), camera, time, time, 1,
                WithRegion(camera, {{"format", "jpeg"}, {"quality", std::to_string(CaptureLibrary::kStillQuality)}}),
                EditsOf(camera));
    } else if (camera >= 0 && display_.Cameras().HoldsPicture(camera)) {
      // There was a picture to save: the folder would not take it.
      view_.Tell(u"The still cannot be saved in " + ToUtf16(folder_));
    }
  } else if (c == ImageEditCommand::Print) {
    PrintAndRecord();
  } else if (view_.CurrentCamera() >= 0) {
    editing_.Apply(c, static_cast<int32_t>(value));
  }
  // The sliders show the step they would adjust: the last one, when it is theirs.
  if (editDialog_) editDialog_->ShowSliders(editing_.LastStep());
}

void ExportTools::EngineStopsRecording() {
  // The file is closed here on the calling thread; only the view's part of the stop is left to the
  // posted message.
  recording_.Close();
  view_.PostAviStop();
}

void ExportTools::PlaceDialogs() {
  if (aviDialog_) aviDialog_->PlaceBesideOwner();
  if (editDialog_) editDialog_->PlaceBesideOwner();
}

void ExportTools::PrintAndRecord() {
  const int camera = view_.CurrentCamera();
  const RecTime time = view_.CurrentFrameTime();
  // One call for both passes: camera and time are captured once, so the PDF copy is made with the
  // same values as the paper page.
  auto print = [&] {
    return PrintCameraStill(library_, display_, viewWindow_, folder_, camera, time, view_.RecordingStart(),
                            view_.RecordingEnd(), view_.VersionText());
  };
  if (!print()) return;
  std::vector<std::pair<std::string, std::string>> settings = WithRegion(camera, {{"format", "printed page"}});
  // A path here means that the print itself went to a file, which the record can then name
  // directly; an empty one means paper.
  std::string page = library_.LastPath();
  if (page.empty()) {
    // Printed on paper: the same page is kept as a PDF in the export folder,
    // and the record proves that file; the paper copy is compared with it.
    std::string name = "CAM" + std::to_string(101 + camera).substr(1) + "_" + FormatRecTime(time) + "_printed.pdf";
    // The name starts as CAM and two digits: camera 0 makes 101, whose first digit is cut to leave
    // 01. Blanks then become underscores and colons hyphens.
    for (char& ch : name)
      if (ch == ' ' || ch == ':') ch = ch == ' ' ? '_' : '-';
    // The file is created first to claim a name no other file has; the print below then writes to
    // that path.
    auto file = CreateUniqueFile(folder_, name);
    if (!file) {
      view_.Tell(u"The page was printed, but no copy of it can be kept in " + ToUtf16(folder_) + u": " +
                 ToUtf16(file.Failure().text));
      return;
    }
    ::close(file->fd);
    // The PDF target holds for this one call. It is put back to the default before the outcome is
    // looked at, so a failed copy cannot leave later prints going to this file.
    library_.SetPrintTarget({PrintDestination::PdfFile, file->path});
    const bool kept = print() == 1;
    library_.SetPrintTarget({});
    if (!kept) {
      // Made empty for this copy only: nothing is left that looks like one.
      ::unlink(file->path.c_str());
      view_.Tell(u"The page was printed, but its copy " + ToUtf16(file->path) + u" cannot be written");
      return;
    }
    page = file->path;
    settings.push_back({"printedOn", "paper; this PDF is the same page"});
  }
  AddRecord(page, camera, time, time, 1, std::move(settings), EditsOf(camera));
}

std::vector<std::pair<std::string, std::string>> ExportTools::WithRegion(
    int camera, std::vector<std::pair<std::string, std::string>> settings) const {
  // A pane that is not zoomed yields no text, and the settings come back as they were.
  if (std::optional<std::string> region = ZoomedRegionText(display_, camera))
    settings.push_back({"region", std::move(*region)});
  return settings;
}

std::vector<std::string> ExportTools::EditsOf(int camera) const {
  std::vector<std::string> edits;
  // The editor holds one camera at a time; a still of another camera lists no edits.
  if (editing_.Camera() == camera)
    for (const ImageEditStep& step : editing_.AppliedSteps()) edits.push_back(EditStepName(step));
  return edits;
}

void ExportTools::RecordingOpened(std::vector<SourceFile> files) {
  // Built before the lock is taken, so that other threads asking for Sources wait only for the
  // swap.
  auto fresh = std::make_shared<SourceHashes>(std::move(files));
  std::shared_ptr<SourceHashes> old;
  {
    std::lock_guard guard(sourcesLock_);
    old = std::exchange(sources_, std::move(fresh));
  }
  // Stopped outside the lock, on the share taken over in the swap, so Sources already hands out
  // the new hashes meanwhile.
  if (old) old->Stop();
  // A record still waiting holds its own share; the last one joins the run.
}

std::shared_ptr<SourceHashes> ExportTools::Sources() const {
  std::lock_guard guard(sourcesLock_);
  // The caller gets a share of its own, which keeps these hashes alive when another recording
  // replaces them.
  return sources_;
}

void ExportTools::AddRecord(const std::string& output, int camera, const RecTime& from, const RecTime& to,
                            uint32_t frames, std::vector<std::pair<std::string, std::string>> settings,
                            std::vector<std::string> edits, std::vector<int> cameras) {
  if (output.empty()) return;
  ExportRecord record;
  record.output = output;
  record.tool = "varnel";
  // Cameras count from 0 here and from 1 in the record: 4 becomes 5, and the -1 of a picture of
  // several becomes 0.
  record.camera = camera + 1;
  record.cameras = std::move(cameras);
  record.from = FormatRecTime(from);
  record.to = FormatRecTime(to);
  record.frames = frames;
  record.settings = std::move(settings);
  record.edits = std::move(edits);
  record.exportedAt = LocalTimeText();
  // One share serves both the path list and the queued job, so the two belong to the same opening
  // even if a new recording opens in between.
  std::shared_ptr<SourceHashes> sources = Sources();
  if (sources)
    for (const SourceFileState& f : sources->Snapshot()) record.sources.push_back(f.file.path);
  // The share is moved away only now, after the loop above has used it. With no recording opened
  // it is null and the record lists no source paths.
  records_.Add(std::move(record), std::move(sources));
}

Result<std::string> ExportTools::SaveDisplayStill(const std::string& path, ChannelMask shown,
                                                  const RecTime& frameTime) {
  Result<std::string> written = SaveDisplayPng(display_, path);
  // A failed save queues no record and its error goes back to the caller. The camera is -1 because
  // the picture shows several, which are listed instead.
  if (written) AddRecord(*written, -1, frameTime, frameTime, 1, {{"format", "png"}}, {}, CameraList(shown));
  return written;
}

Result<std::vector<std::string>> ExportTools::SaveCameraStills(const std::string& base, ChannelMask shown,
                                                               const RecTime& frameTime) {
  std::vector<std::string> written;
  std::optional<Error> missing;
  for (const CameraPng& png : SaveCameraPngs(display_, base, shown)) {
    if (!png.path) {
      // Only the first failure is kept for the answer; the loop goes on, so one bad camera does
      // not cost the others their stills or records.
      if (!missing) missing = png.path.Failure();
      continue;
    }
    AddRecord(*png.path, png.camera, frameTime, frameTime, 1,
              WithRegion(png.camera, {{"format", "png"}, {"size", "native"}}), {});
    written.push_back(*png.path);
  }
  if (missing) return *missing;
  return written;
}

// May run more than once: the destructor calls it again after an earlier teardown. The inner block
// frees sourcesLock_ before the recording is closed, because a clip completed there may lead to
// AddRecord, which takes the same mutex. sources_ is stopped but kept, so that such a record still
// gets its sources. The edit is ended while the display is still there to take the original
// picture back.
void ExportTools::Teardown() {
  {
    std::lock_guard guard(sourcesLock_);
    if (sources_) sources_->Stop();
  }
  recording_.Close();
  editing_.End();
  aviDialog_.reset();
  editDialog_.reset();
}

}  // namespace varnel
