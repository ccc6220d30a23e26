// Opening a recording into the engine: from the file dialog, by the
// automatic search of the optical drives, or by a program that plays a path.
// User-interface thread only; the engine's threads are stopped first and
// started again on the new recording.
#include "backup/BackupClassifier.h"
#include "backup/BackupDiscovery.h"
#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "playback/PlaybackEngine.h"
#include "playback/ReaderOpening.h"

namespace varnel {
namespace {

// The average block of a block stream before any has been read.
constexpr uint32_t kOpeningRecordEstimate = 12288;

}  // namespace

void PlaybackEngine::StopThreadsForOpening() {
  if (!IsIdleMode(state_.playMode.load())) SetPlayMode(PlayMode::Pause);
  StopLoadThread();
  StopDisplayThread();
}

void PlaybackEngine::PrepareOpening() {
  settings_.audioOn.store(0);
  settings_.audioChannel.store(0);
  state_.ClearForOpening(kOpeningRecordEstimate);
  pacer_.ResetClock();
  blockPacer_.RequestReset(true);
  pipeline_.ReleaseAll();
  panel_.ShowRecordingTimes(state_.startTime, state_.endTime);
  panel_.PlaceThumb(0, 1);
  panel_.ClearPictures();
}

bool PlaybackEngine::OpenRecorderBackup(const std::string& path, PlayMode firstMode) {
  // Index into a scratch state first: a file that cannot be used leaves the
  // recording that plays undisturbed.
  {
    EngineState probe;
    IndexHooks quiet;
    if (!OpenBackupSet(path, probe, quiet) || !SetRecordingTimes(probe)) return false;
  }
  StopThreadsForOpening();
  if (!OpenBackupSet(path, state_, hooks_) || !SetRecordingTimes(state_)) return false;
  PrepareOpening();
  if (!OpenSetForPlaying(state_, reader_, hooks_)) return false;
  panel_.EnablePlayerControls();
  StartLoadThread();
  StartDisplayThread();
  SleepOnUserThread(100);
  SetPlayMode(firstMode);
  SleepOnUserThread(100);
  return true;
}

bool PlaybackEngine::OpenBlockStreamRecording(const std::string& path, int kind) {
  if (path.empty() || kind != 2) return false;
  {
    EngineState probe;
    if (!ScanBlockStreamFile(path, probe)) return false;
  }
  StopThreadsForOpening();
  if (!ScanBlockStreamFile(path, state_)) return false;
  PrepareOpening();
  OpenBlockStreamForPlaying(state_, reader_, path);
  panel_.EnablePlayerControls();
  StartLoadThread();
  StartDisplayThread();
  SleepOnUserThread(100);
  SetPlayMode(PlayMode::FirstPosition);
  SleepOnUserThread(100);
  return true;
}

void PlaybackEngine::OpenAndPlay(const std::string& path) {
  // The loading thread may be writing to the outputs.
  StopThreadsForOpening();
  panel_.CloseAudioOutputs();
  const int kind = ClassifyBackupFile(path);
  if (kind == 2) {
    if (!OpenBlockStreamRecording(path, 2)) return;
    SleepOnUserThread(200);
    SetPlayMode(PlayMode::Play);
  } else if (kind == 1) {
    OpenRecorderBackup(path, PlayMode::Play);
  }
}

void PlaybackEngine::AutoSearch(int32_t enabled, const OpticalDrives& drives) {
  BackupDiscovery(drives, [this](const std::string& path) { OpenAndPlay(path); }).AutoSearch(enabled);
}

}  // namespace varnel
