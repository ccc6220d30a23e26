#pragma once
#include <cstdint>

#include "backup/FileIO.h"
#include "playback/EnginePanel.h"
#include "playback/LoadHandOver.h"
#include "playback/PassResult.h"
#include "playback/PlaybackState.h"

namespace varnel {

// The walker of block-stream files: finds "RVDE" blocks forward and backward,
// loads the pictures of one channel or of all four into a frame slot, and
// moves on from each block as the play mode's speed asks. Loading thread only.
class BlockStreamLoader {
 public:
  // settings: the camera shown alone and the speed of the fast modes.
  BlockStreamLoader(PlaybackState& state, FileIO& reader, LoadHandOver& handOver, WalkerPanel& panel,
                    const PlaybackSettings& settings)
      : state_(state), reader_(reader), handOver_(handOver), panel_(panel), settings_(settings) {}

  // Shown: found (the reader stands after its header); Beginning, End, Error.
  // A backward search starts before the block found last, so that each
  // block is found once.
  PassResult FindBlock(bool backward);
  // Shown: handed over; Nothing: nothing to show (or stopping); Error.
  // hasPicture tells whether the block holds a channel's picture (a channel
  // whose length is not 0), whether or not it will decode.
  PassResult LoadBlockStreamFrame(bool* hasPicture = nullptr);
  PassResult PlayBlockStream(WalkDirection direction);

 private:
  // After a seek, a backward search starts after the block at or after the
  // position sought; Shown when the reader is placed, Nothing when stopping.
  PassResult StartBackwardAtBlockSought();
  // The fast modes' jump after a block handed over.
  void StepAfterBlock(bool hasPicture);

  PlaybackState& state_;
  FileIO& reader_;
  LoadHandOver& handOver_;
  WalkerPanel& panel_;
  const PlaybackSettings& settings_;
};

}  // namespace varnel
