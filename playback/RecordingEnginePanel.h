/*
 * Keeps what the engine tells its panel so that a caller can read it back. Mode, file-open and
 * similar commands become short texts in one list, in call order, while thumb moves, picture
 * clears and audio-control changes only update atomics. The list is reached only under the mutex,
 * so one thread may read while another calls.
 */
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ThreadSafety.h"
#include "playback/EnginePanel.h"

namespace varnel {

// A panel without a window: remembers the calls, for tests and headless runs.
class RecordingEnginePanel final : public EnginePanel {
 public:
  void ShowModeIndicator(PlayMode mode, bool checked) override {
    Note((checked ? "check " : "uncheck ") + std::to_string(static_cast<int>(mode)));
  }
  void SetFileOpenEnabled(bool enabled) override {
    fileOpenEnabled.store(enabled);
    Note(enabled ? "file-open on" : "file-open off");
  }
  void EnableAudioControls(bool enabled) override { audioControlsEnabled.store(enabled); }
  // The count is raised last, so a reader that sees it change also sees the position and total of
  // that move or a later one.
  void PlaceThumb(uint64_t position, uint64_t total) override {
    thumbPosition.store(position);
    thumbTotal.store(total);
    thumbMoves.fetch_add(1);
  }
  void ClearPictures() override { clears.fetch_add(1); }
  void StopAviRecording() override {
    aviRecording.store(false);
    Note("avi stop");
  }
  bool IsAviRecording() const override { return aviRecording.load(); }
  void ShowRecordingTimes(const RecTime&, const RecTime&) override { Note("times"); }
  void EnablePlayerControls() override { Note("controls"); }
  void CloseAudioOutputs() override { Note("audio closed"); }

  std::vector<std::string> Calls() const {
    MutexLock lock(mutex_);
    return calls_;
  }

  std::atomic<bool> fileOpenEnabled{true};
  std::atomic<bool> audioControlsEnabled{false};
  // No method here sets this; a caller stores true to make IsAviRecording report a recording, and
  // StopAviRecording clears it.
  std::atomic<bool> aviRecording{false};
  std::atomic<uint64_t> thumbPosition{0};
  std::atomic<uint64_t> thumbTotal{0};
  std::atomic<int> thumbMoves{0};
  std::atomic<int> clears{0};

 private:
  void Note(std::string call) {
    MutexLock lock(mutex_);
    calls_.push_back(std::move(call));
  }
  mutable Mutex mutex_;
  std::vector<std::string> calls_ GUARDED_BY(mutex_);
};

}  // namespace varnel
