#pragma once
#include <atomic>
#include <cstdint>

#include "backup/EngineState.h"
#include "playback/PlayMode.h"
#include "records/FrameHeader.h"
#include "records/RecTime.h"

namespace varnel {

// What the engine knows of the record last loaded; cleared on every seek.
// Written by the loading thread, read by the render paths and the capture and
// print functions on other threads, hence one atomic word a field.
struct FrameInformation {
  std::atomic<int32_t> firstWord{0};
  std::atomic<int32_t> camera{0};
  std::atomic<int32_t> blockCount{0};
  std::atomic<int32_t> year{0};
  std::atomic<int32_t> month{0};
  std::atomic<int32_t> day{0};
  std::atomic<int32_t> hour{0};
  std::atomic<int32_t> minute{0};
  std::atomic<int32_t> second{0};
  std::atomic<int32_t> frameInfo{0};
  // Of records loaded by the audio pass.
  std::atomic<int32_t> audioSamples{0};
  std::atomic<int32_t> audioFlags{0};
  std::atomic<uint32_t> audioSequence{0};
  std::atomic<uint32_t> audioInfo2{0};

  void Clear();
  void SetTime(const RecTime& t);
};

// The settings of the player that the engine's threads read while they run;
// the user-interface thread writes them.
struct PlaybackSettings {
  std::atomic<ChannelMask> selectedCameras{0xFFFF};
  std::atomic<int32_t> delayIndex{0};      // 0..5
  std::atomic<int32_t> speedIndex{2};      // 0..6
  std::atomic<int32_t> singleDivision{0};  // the view shows one camera at a time
  std::atomic<int32_t> currentCamera{0};   // the camera shown alone
  std::atomic<int32_t> audioOn{0};
  std::atomic<int32_t> audioChannel{0};    // 0..3
  std::atomic<int32_t> audioSkipIndex{0};  // pictures passed over per picture shown with audio
  // Headless tools only: every picture drawn at once, without the clock.
  std::atomic<int32_t> pacingOff{0};
  // Decoders of the pictures the display thread shows, in every mode: 0, the
  // display thread decodes them itself; more, that many threads decode the
  // pictures it has decided to show while it paces, stores and draws. Read
  // when the display thread starts.
  std::atomic<int32_t> decodeThreads{0};
  // The player's panes: after a seek, the first or last position and a
  // change of the cameras shown, every shown camera's latest picture is
  // fetched at once instead of waiting for the walk to reach its next record.
  // Off for the tools, whose walks hand over exactly the records they pass.
  std::atomic<int32_t> fillPanes{0};
};

// The engine's state beside the index: the walkers' record offsets, the
// pending requests from the other threads, and the statistics of the loads.
// Fields without atomics belong to the loading thread while it runs and to
// the user-interface thread while it does not.
struct PlaybackState : EngineState {
  std::atomic<PlayMode> playMode{PlayMode::Stop};
  // A pending seek: seekTarget is stored before seekRequested (release); the
  // next walker performs it.
  std::atomic<uint8_t> seekRequested{0};
  std::atomic<uint32_t> seekTarget{0};
  void RequestSeek(uint32_t target) {
    seekTarget.store(target);
    seekRequested.store(1, std::memory_order_release);
  }

  std::atomic<uint8_t> skipRequested{0};
  std::atomic<uint32_t> skipFactor{0};
  std::atomic<uint8_t> sliderSeekRequested{0};
  std::atomic<double> sliderFraction{0};
  // The panes are to be filled at the place shown (with fillPanes): the
  // cameras shown have changed. Any thread sets it, the display thread takes it.
  std::atomic<uint8_t> paneFillRequested{0};

  uint8_t prevKnown = 0;
  uint32_t prevRecord = 0;
  uint32_t nextRecord = 0;
  uint8_t currentHeader[512] = {};
  // Where the next backward block-stream search starts: the header of the
  // block found last, or where a Rewind jump lands; kNoOffset after a seek.
  static constexpr uint32_t kNoOffset = UINT32_MAX;
  uint32_t backwardStart = kNoOffset;

  FrameInformation frame;
  uint32_t minBlockCount = 0;
  uint32_t maxBlockCount = 0;
  uint32_t recordCount = 0;
  uint32_t blockSum = 0;
  std::atomic<uint32_t> averageRecordBytes{0};

  // The reader's position after the last load and the open file's size, for
  // the block-stream stepping on the display thread (the reader itself
  // belongs to the loading thread).
  std::atomic<uint32_t> loadedPosition{0};
  std::atomic<uint32_t> fileSize{0};

  uint32_t lastAudioSequence = 0;
  // The current file's hasAudio, for the audio controls on the user-interface
  // thread while the loading thread switches files.
  std::atomic<uint32_t> currentHasAudio{0};

  // Seek, skip, record offsets, statistics and slider seek back to nothing;
  // the record-size estimates to estimateBytes.
  void ClearForOpening(uint32_t estimateBytes);
};

}  // namespace varnel
