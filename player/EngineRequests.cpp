#include "player/EngineRequests.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "player/PlayerMessages.h"

namespace varnel {
namespace {

enum Request : uint32_t {
  kIndicators = 1,
  kFileOpen = 2,
  kAudioControls = 4,
  kThumb = 8,
};

}  // namespace

void EngineRequests::RunOnUi(const std::function<void()>& call) {
  const HWND window = parts_.panel.Window();
  if (IsUiThread() || !window) {
    call();
    return;
  }
  SendMessage(window, kViewCallMessage, reinterpret_cast<WPARAM>(&call), 0);
}

void EngineRequests::Request(uint32_t what) {
  if (IsUiThread()) {
    pending_.fetch_or(what);
    ApplyPending();
    return;
  }
  const HWND window = parts_.panel.Window();
  if (pending_.fetch_or(what) == 0 && window) PostMessage(window, kViewSyncMessage, 0, 0);
}

void EngineRequests::ApplyPending() {
  const uint32_t what = pending_.exchange(0);
  PlayerPanel& panel = parts_.panel;
  if (!panel.Window() || !panel.Drawn()) return;
  if (what & kIndicators) panel.ShowModeIndicator(static_cast<int>(parts_.core.Engine().GetPlayMode()));
  if (what & kFileOpen) panel.ApplyFileOpenRequest(fileOpenRequested_.load());
  if (what & kAudioControls) parts_.sound.Enable(audioControlsRequested_.load());
  if (what & kThumb) parts_.slider.ShowPosition(thumbPosition_.load(), thumbTotal_.load());
}

void EngineRequests::ShowModeIndicator(PlayMode, bool) { Request(kIndicators); }

void EngineRequests::SetFileOpenEnabled(bool enabled) {
  fileOpenRequested_.store(enabled);
  Request(kFileOpen);
}

void EngineRequests::EnableAudioControls(bool enabled) {
  audioControlsRequested_.store(enabled);
  Request(kAudioControls);
}

void EngineRequests::PlaceThumb(uint64_t position, uint64_t total) {
  thumbPosition_.store(position);
  thumbTotal_.store(total);
  Request(kThumb);
}

void EngineRequests::ClearPictures() { parts_.core.Display().ClearPictures(1); }

void EngineRequests::StopAviRecording() { parts_.exportTools.EngineStopsRecording(); }

bool EngineRequests::IsAviRecording() const { return parts_.exportTools.IsRecording(); }

void EngineRequests::ShowRecordingTimes(const RecTime& start, const RecTime& end) {
  RunOnUi([&] {
    parts_.sound.RecordingTimesShown();
    parts_.panel.ShowRecordingTimes(start, end);
  });
}

void EngineRequests::EnablePlayerControls() {
  RunOnUi([this] {
    if (parts_.panel.Drawn()) parts_.armForRecording();
  });
}

void EngineRequests::CloseAudioOutputs() { parts_.outputs.CloseAll(); }

void EngineRequests::ResetAudioControls() {
  RunOnUi([this] { parts_.sound.Reset(); });
}

void EngineRequests::OpenAudioOutputs(int formatCode) {
  parts_.outputs.OpenAll(parts_.panel.Window().Raw(), static_cast<uint16_t>(formatCode));
}

}  // namespace varnel
