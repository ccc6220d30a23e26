/*
 * Brings calls made on engine threads to the panel's controls on the user-interface thread. Values
 * of which the newest is enough are stored in atomics, marked by a bit in pending_ and applied by
 * ApplyPending; recording times, arming and the sound reset go through RunOnUi, which waits until
 * they are done. Picture, recording and audio output calls run directly on the caller's thread.
 */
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
  const HWND window = panel_.Window();
  if (IsUiThread() || !window) {
    call();
    return;
  }
  // SendMessage returns once the message is handled, so the pointer to call and whatever its
  // lambda captured by reference stay valid; a posted message could outlive them.
  SendMessage(window, kViewCallMessage, reinterpret_cast<WPARAM>(&call), 0);
}

void EngineRequests::Request(uint32_t what) {
  if (IsUiThread()) {
    pending_.fetch_or(what);
    ApplyPending();
    return;
  }
  // fetch_or gives the bits from before: with kThumb (8) already waiting, a further thumb move
  // adds no second message.
  if (pending_.fetch_or(what) == 0 && panel_.Window()) PostMessage(panel_.Window(), kViewSyncMessage, 0, 0);
}

void EngineRequests::ApplyPending() {
  // The bits are taken before the values are read, so a value stored meanwhile sets its bit again
  // for a later pass.
  const uint32_t what = pending_.exchange(0);
  if (!panel_.Window() || !panel_.Drawn()) return;
  if (what & kIndicators) panel_.ShowModeIndicator(static_cast<int>(core_.Engine().GetPlayMode()));
  if (what & kFileOpen) panel_.ApplyFileOpenRequest(fileOpenRequested_.load());
  if (what & kAudioControls) sound_.Enable(audioControlsRequested_.load());
  if (what & kThumb) slider_.ShowPosition(thumbPosition_.load(), thumbTotal_.load());
}

// The arguments are not kept: ApplyPending asks the engine for the mode in force when it runs.
void EngineRequests::ShowModeIndicator(PlayMode, bool) { Request(kIndicators); }

void EngineRequests::SetFileOpenEnabled(bool enabled) {
  // Stored before the bit is set; the other way round, ApplyPending could take the bit and read
  // the old value.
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

void EngineRequests::ClearPictures() { core_.Display().ClearPictures(1); }

void EngineRequests::StopAviRecording() { exportTools_.EngineStopsRecording(); }

bool EngineRequests::IsAviRecording() const { return exportTools_.IsRecording(); }

void EngineRequests::ShowRecordingTimes(const RecTime& start, const RecTime& end) {
  RunOnUi([&] {
    sound_.RecordingTimesShown();
    panel_.ShowRecordingTimes(start, end);
  });
}

void EngineRequests::EnablePlayerControls() {
  RunOnUi([this] {
    if (panel_.Drawn()) armForRecording_();
  });
}

void EngineRequests::CloseAudioOutputs() { outputs_.CloseAll(); }

void EngineRequests::ResetAudioControls() {
  RunOnUi([this] { sound_.Reset(); });
}

void EngineRequests::OpenAudioOutputs(int formatCode) {
  outputs_.OpenAll(panel_.Window().Raw(), static_cast<uint16_t>(formatCode));
}

}  // namespace varnel
