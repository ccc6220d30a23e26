/*
 * Edits one camera's displayed picture and can take every step back. Begin keeps a copy of the
 * picture and its header; Apply filters what the display holds now and adds the step to the
 * history. Undo, Redo and a further move of the same slider go through Show, which replays steps
 * from the kept copy. The first applied_ entries of history_ are in effect and those after them
 * are undone steps that Redo can bring back. End restores the copy and must run before another
 * camera is taken.
 */
#include "export/ImageEditing.h"

#include <cstring>

namespace varnel {

ImageEditing::ImageEditing(DisplayManager& display) : display_(display), work_(kWorkBufferBytes) {}

// Reads into the buffer at hand, works out the size from info, and reads again if the buffer had
// to grow. The size is then worked out anew, as the second picture may differ from the first.
bool ImageEditing::Fetch(int camera, BITMAPINFO& info) {
  display_.Cameras().GetPicture(camera, info, work_.Data(), work_.Capacity());
  auto bytes = PictureBytes(info);
  if (bytes && *bytes > work_.Capacity()) {
    if (!work_.Reserve(*bytes)) return false;
    display_.Cameras().GetPicture(camera, info, work_.Data(), work_.Capacity());
    bytes = PictureBytes(info);
  }
  return bytes && *bytes <= work_.Capacity();
}

void ImageEditing::Begin(int camera) {
  // Leaves no camera being edited, so a bad number or a failed fetch below ends with none.
  End();
  if (camera < 0 || camera >= kCameraSlots) return;
  BITMAPINFO info{};
  if (!Fetch(camera, info)) return;
  camera_ = camera;
  originalInfo_ = info;
  originalBytes_ = *PictureBytes(info);
  original_.assign(work_.Data(), work_.Data() + originalBytes_);
  history_.clear();
  applied_ = 0;
}

void ImageEditing::Filter(const ImageEditStep& step, uint8_t* pixels, size_t bytes) {
  const BITMAPINFOHEADER& h = originalInfo_.bmiHeader;
  switch (step.command) {
    case ImageEditCommand::Brighter: filter_.Brighten(h, pixels, bytes, +2); break;
    case ImageEditCommand::Darker: filter_.Brighten(h, pixels, bytes, -2); break;
    case ImageEditCommand::Sharpen: filter_.Sharpen(h, pixels, bytes); break;
    case ImageEditCommand::Blur: filter_.Blur(h, pixels, bytes); break;
    case ImageEditCommand::ContrastUp: filter_.AdjustContrast(h, pixels, bytes, +2); break;
    case ImageEditCommand::ContrastDown: filter_.AdjustContrast(h, pixels, bytes, -2); break;
    case ImageEditCommand::Levels: {
      const LevelsSetting l = LevelsSetting::FromPacked(step.value);
      filter_.Levels(h, pixels, bytes, l.black, l.white, l.gammaHundredths);
      break;
    }
    case ImageEditCommand::SharpenBy: filter_.UnsharpMask(h, pixels, bytes, step.value); break;
    default: break;
  }
}

bool ImageEditing::Apply(ImageEditCommand command, int32_t value) {
  if (command == ImageEditCommand::Undo) return Undo();
  if (command == ImageEditCommand::Redo) return Redo();
  const bool adjustable = command == ImageEditCommand::Levels || command == ImageEditCommand::SharpenBy;
  if (camera_ < 0 ||
      !(adjustable || (command >= ImageEditCommand::Brighter && command <= ImageEditCommand::ContrastDown)))
    return false;
  // Filters with a fixed strength carry 0, whatever value came with the request.
  const ImageEditStep step{command, adjustable ? value : 0};
  const bool neutral = (command == ImageEditCommand::Levels && LevelsSetting::FromPacked(value) == LevelsSetting{}) ||
                       (command == ImageEditCommand::SharpenBy && value <= 0);
  // Brighter, Levels A, then Levels B leaves Brighter, Levels B: a drag makes one step, not one
  // for each move. A neutral setting removes the step altogether.
  if (adjustable && applied_ > 0 && history_[applied_ - 1].command == command) {
    // The slider moved again: its step is set anew, from the picture before it.
    history_.resize(applied_);
    if (neutral) history_.pop_back();
    else history_.back() = step;
    applied_ = history_.size();
    Show(applied_);
    return true;
  }
  if (neutral) return false;
  // The display's picture as it is now, so that the edit adds to what is shown.
  BITMAPINFO info{};
  // The picture must still have the header kept by Begin, because the filters and the kept copy's
  // size rest on it.
  if (!Fetch(camera_, info) || std::memcmp(&info.bmiHeader, &originalInfo_.bmiHeader, sizeof info.bmiHeader) != 0)
    return false;
  Filter(step, work_.Data(), originalBytes_);
  display_.PutCameraPicture(camera_, originalInfo_, work_.Data(), originalBytes_);
  if (command == ImageEditCommand::Brighter) lastBrightnessStep_ = 2;
  if (command == ImageEditCommand::Darker) lastBrightnessStep_ = -2;
  if (command == ImageEditCommand::ContrastUp) lastContrastStep_ = 2;
  if (command == ImageEditCommand::ContrastDown) lastContrastStep_ = -2;
  history_.resize(applied_);  // a new edit drops the steps that were undone
  history_.push_back(step);
  ++applied_;
  return true;
}

void ImageEditing::Show(size_t steps) {
  // Starting from the copy means that no filter has to be reversible: what one clipped or rounded
  // away is back once its step is left out.
  std::memcpy(work_.Data(), original_.data(), originalBytes_);
  for (size_t i = 0; i < steps; ++i) Filter(history_[i], work_.Data(), originalBytes_);
  display_.PutCameraPicture(camera_, originalInfo_, work_.Data(), originalBytes_);
}

bool ImageEditing::Undo() {
  if (camera_ < 0 || applied_ == 0) return false;
  // Lowered first: with three steps applied, two are replayed and the third stays in the history
  // for Redo.
  Show(--applied_);
  return true;
}

bool ImageEditing::Redo() {
  if (camera_ < 0 || applied_ == history_.size()) return false;
  Show(++applied_);
  return true;
}

void ImageEditing::End() {
  if (camera_ < 0) return;
  // Zero steps puts back the plain copy; this needs camera_ and original_, so both are cleared
  // only afterwards.
  Show(0);
  camera_ = -1;
  original_.clear();
  original_.shrink_to_fit();
  history_.clear();
  applied_ = 0;
}

}  // namespace varnel
