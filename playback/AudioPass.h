#pragma once
#include <atomic>
#include <cstdint>

#include "backup/FileIO.h"
#include "backup/IndexHooks.h"
#include "display/CAudioCodec.h"
#include "playback/EnginePanel.h"
#include "playback/LoadHandOver.h"
#include "playback/PassResult.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"
#include "playback/RecordLoader.h"

namespace varnel {

// Play with sound: while audio is on (PlaybackSettings::audioOn) and the
// recording carries sound (recorder types 3 and 4), the loading thread runs
// this pass instead of the forward walk. It walks forward record by record,
// hands every audio block in order to the output, and loads a picture of the
// selected cameras only every (audioSkipIndex + 1)-th time, so the pictures
// keep up with the sound. The output blocks while its queue is full, which
// paces the pass; the pictures it loads are drawn without the clock.
//
// The player's side: the view owns the four outputs (AudioOutputs), opens
// them from IndexHooks::OpenAudioOutputs, closes them from
// EnginePanel::CloseAudioOutputs and at its end, and gives the first to the
// engine (PlaybackEngine::SetAudioOutput) while the loading thread is
// stopped. Its "Audio ON" box sets audioOn, the channel radios audioChannel
// (0..3), the skip list audioSkipIndex (its selected index, 0..10); the
// engine tells it through EnginePanel::EnableAudioControls when they apply.
//
// Threads: the passes run on the loading thread; SetOutput belongs to the
// user-interface thread while the loading thread is stopped.
class AudioPass {
 public:
  // loader: its seek and its load of a record into a slot; pacer: its clock
  // follows the records heard and not seen; settings: the camera selection,
  // the audio channel and the skip.
  AudioPass(PlaybackState& state, FileIO& reader, LoadHandOver& handOver, WalkerPanel& panel, IndexHooks& hooks,
            PicturePacer& pacer, const PlaybackSettings& settings, RecordLoader& loader)
      : state_(state),
        reader_(reader),
        handOver_(handOver),
        panel_(panel),
        hooks_(hooks),
        pacer_(pacer),
        settings_(settings),
        loader_(loader) {}

  void SetOutput(CAudioCodec* output) { output_.store(output); }
  bool HasOutput() const { return output_.load() != nullptr; }
  // Any thread: the output, for the display to know how far the sound is heard.
  CAudioCodec* Output() const { return output_.load(); }

  // Nothing: audio only (or nothing to show); Shown: a picture handed to the
  // display; End of the recording; Error: a read error.
  PassResult PlayWithAudio();
  // The current record with its audio: Shown when loaded, Nothing when
  // stopping, Error on a read error.
  PassResult LoadFrameWithAudio();

 private:
  // A block whose sequence is not past the last one played is dropped.
  void HandOff(const uint8_t* block, uint32_t sampleFrames, uint32_t sequence);
  // An audio block as stored (words reversed) played.
  void HandOffStored(uint8_t* block, const FrameHeader& header);
  // The record at start plays its audio and shows nothing.
  PassResult AudioOnly(const FrameHeader& header, uint32_t start);
  void SetOffsets(const FrameHeader& header, uint32_t start);
  void PlaceThumb(uint32_t offset);
  bool SkipToEnd(const FrameHeader& header, uint32_t start);

  PlaybackState& state_;
  FileIO& reader_;
  LoadHandOver& handOver_;
  WalkerPanel& panel_;
  IndexHooks& hooks_;
  PicturePacer& pacer_;
  const PlaybackSettings& settings_;
  RecordLoader& loader_;
  std::atomic<CAudioCodec*> output_{nullptr};
  // Pictures still to pass over; kept across passes and files.
  int32_t skipCounter_ = 0;
};

}  // namespace varnel
