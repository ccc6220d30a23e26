#include "playback/RecordingOpening.h"

#include <utility>
#include <vector>

#include "backup/BackupClassifier.h"
#include "backup/BackupDiscovery.h"
#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "playback/PassResult.h"
#include "playback/ReaderOpening.h"

namespace varnel {
namespace {

// The average block of a block stream before any has been read.
constexpr uint32_t kOpeningRecordEstimate = 12288;
// How long an opening waits for its first picture before it hands over.
constexpr uint32_t kFirstPictureWaitMs = 100;
// A block stream opened to play shows its first picture this long before it plays on.
constexpr uint32_t kBlockStreamPlayDelayMs = 200;

// What indexing asks of the hooks, held back until the recording that plays
// has been stopped, and then asked in the same order.
class DeferredIndexHooks final : public IndexHooks {
 public:
  void ResetAudioControls() override { calls_.push_back({Call::ResetAudioControls, 0}); }
  void OpenAudioOutputs(int formatCode) override { calls_.push_back({Call::OpenAudioOutputs, formatCode}); }
  void UpdateAudioControls() override { calls_.push_back({Call::UpdateAudioControls, 0}); }

  void Replay(IndexHooks& hooks) const {
    for (const auto& [call, formatCode] : calls_) {
      switch (call) {
        case Call::ResetAudioControls: hooks.ResetAudioControls(); break;
        case Call::OpenAudioOutputs: hooks.OpenAudioOutputs(formatCode); break;
        case Call::UpdateAudioControls: hooks.UpdateAudioControls(); break;
      }
    }
  }

 private:
  enum class Call { ResetAudioControls, OpenAudioOutputs, UpdateAudioControls };
  std::vector<std::pair<Call, int>> calls_;
};

}  // namespace

void RecordingOpening::StopThreadsForOpening() {
  if (!IsIdleMode(state_.playMode.load())) host_.SetPlayMode(PlayMode::Pause);
  host_.StopThreads();
}

void RecordingOpening::PrepareOpening() {
  settings_.audioOn.store(0);
  settings_.audioChannel.store(0);
  state_.ClearForOpening(kOpeningRecordEstimate);
  pacer_.ResetClock();
  blockPacer_.RequestResetForRecording();
  pipeline_.ReleaseAll();
  panel_.ShowRecordingTimes(state_.startTime, state_.endTime);
  panel_.ThumbToStart();
  panel_.ClearPictures();
}

void RecordingOpening::StartFirstPass(PlayMode firstMode) {
  host_.StartThreads();
  const uint32_t shownBefore = host_.PicturesShown();
  host_.SetPlayMode(firstMode);
  // Handing over once the first picture is up, not after a fixed pause: the
  // person can go on as soon as there is something to see.
  for (uint32_t waited = 0; waited < kFirstPictureWaitMs && host_.PicturesShown() == shownBefore; waited += 2)
    sleep_(2);
}

bool RecordingOpening::OpenRecorderBackup(const std::string& path, PlayMode firstMode, const StopFlag& stop,
                                          Error* failure) {
  // Indexed once, into scratch: a file that cannot be used leaves the
  // recording that plays undisturbed, and a slow disc is not read twice.
  EngineState indexed;
  DeferredIndexHooks deferred;
  if (Result<void> opened = OpenBackupSet(path, indexed, deferred, stop); !opened) {
    if (failure) *failure = opened.Failure();
    return false;
  }
  if (!SetRecordingTimes(indexed)) return false;
  if (stop.Requested()) return false;
  StopThreadsForOpening();
  // The loading thread may have been writing to them; a file refused above kept them.
  panel_.CloseAudioOutputs();
  state_.set = indexed.set;
  state_.cameraCount = indexed.cameraCount;
  deferred.Replay(hooks_);
  SetRecordingTimes(state_);
  PrepareOpening();
  if (!OpenSetForPlaying(state_, reader_, hooks_)) return false;
  panel_.EnablePlayerControls();
  StartFirstPass(firstMode);
  return true;
}

bool RecordingOpening::OpenBlockStreamRecording(const std::string& path, int kind, const StopFlag& stop,
                                                Error* failure) {
  if (path.empty() || kind != kBlockStreamFile) return false;
  EngineState indexed;
  if (Result<void> scanned = ScanBlockStreamFile(path, indexed, stop); !scanned) {
    if (failure) *failure = scanned.Failure();
    return false;
  }
  if (stop.Requested()) return false;
  StopThreadsForOpening();
  panel_.CloseAudioOutputs();
  state_.cameraCount = indexed.cameraCount;
  state_.recorderKind.store(indexed.recorderKind.load());
  state_.startTime = indexed.startTime;
  state_.endTime = indexed.endTime;
  state_.currentFirst = indexed.currentFirst;
  state_.currentLast = indexed.currentLast;
  state_.currentLength = indexed.currentLength;
  PrepareOpening();
  OpenBlockStreamForPlaying(state_, reader_, path);
  panel_.EnablePlayerControls();
  StartFirstPass(PlayMode::FirstPosition);
  return true;
}

void RecordingOpening::OpenAndPlay(const std::string& path) {
  const int kind = ClassifyBackupFile(path);
  if (kind == kBlockStreamFile) {
    if (!OpenBlockStreamRecording(path, kBlockStreamFile, {}, nullptr)) return;
    sleep_(kBlockStreamPlayDelayMs);
    host_.SetPlayMode(PlayMode::Play);
  } else if (kind == kRecorderBackup) {
    OpenRecorderBackup(path, PlayMode::Play, {}, nullptr);
  }
}

void RecordingOpening::AutoSearch(int32_t enabled, const OpticalDrives& drives) {
  BackupDiscovery(drives, [this](const std::string& path) { OpenAndPlay(path); }).AutoSearch(enabled);
}

}  // namespace varnel
