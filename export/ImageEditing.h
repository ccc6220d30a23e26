#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "display/DisplayManager.h"
#include "export/CFilter.h"
#include "export/ExportMessages.h"
#include "export/ImageEditStep.h"

namespace varnel {

// The editing of the picture of the camera shown alone while playback is
// paused: the filters applied to a copy of the display's picture and the
// result put back, so that edits show at once and add up; an edit history
// to step back and forth in; and the picture as it was restored at the end.
// User-interface thread.
class ImageEditing {
 public:
  // Bytes the work buffer holds from the start: more than any recorder
  // picture. It grows for a larger one.
  static constexpr size_t kWorkBufferBytes = 1024 * 768 * 3;

  explicit ImageEditing(DisplayManager& display);

  // Editing starts on camera's picture (-1: no camera shown alone, nothing
  // to edit). An edit still running is ended first.
  void Begin(int camera);
  // The filters (Brighter..ContrastDown, Levels, SharpenBy with its
  // setting) and the history; false when nothing changed. An adjustable
  // filter right after one of its kind replaces it, so that a slider's
  // moves make one step; its neutral setting then removes the step.
  bool Apply(ImageEditCommand command, int32_t value = 0);
  bool Undo();
  bool Redo();
  // The picture put back as it was when editing began, on the camera it
  // was taken from, whichever camera is shown by then.
  void End();

  bool IsEditing() const { return camera_ >= 0; }
  int Camera() const { return camera_; }
  size_t Steps() const { return applied_; }
  // The filters the picture shows, in the order they were applied.
  std::vector<ImageEditStep> AppliedSteps() const {
    return {history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(applied_)};
  }
  bool CanUndo() const { return applied_ > 0; }
  bool CanRedo() const { return applied_ < history_.size(); }
  // The step the picture shows last; a command of 0 for none.
  ImageEditStep LastStep() const { return applied_ > 0 ? history_[applied_ - 1] : ImageEditStep{}; }
  int32_t LastBrightnessStep() const { return lastBrightnessStep_; }
  int32_t LastContrastStep() const { return lastContrastStep_; }

 private:
  void Filter(const ImageEditStep& step, uint8_t* pixels, size_t bytes);
  // The camera's picture into the work buffer, grown to hold it; false
  // when it holds no picture it can take.
  bool Fetch(int camera, BITMAPINFO& info);
  // The original with the first `steps` entries of the history, into the display.
  void Show(size_t steps);

  DisplayManager& display_;
  CFilter filter_;
  PixelBuffer work_;
  int camera_ = -1;
  BITMAPINFO originalInfo_{};
  std::vector<uint8_t> original_;
  size_t originalBytes_ = 0;
  // Each step one filter; undo and redo replay the original with fewer or
  // more of them, which keeps the history small whatever its length.
  std::vector<ImageEditStep> history_;
  size_t applied_ = 0;
  int32_t lastBrightnessStep_ = 0;
  int32_t lastContrastStep_ = 0;
};

}  // namespace varnel
