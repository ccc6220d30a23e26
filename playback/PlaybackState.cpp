/*
 * Each field is stored on its own, so another thread reading meanwhile can see a mix, such as a
 * new hour with the old minute.
 */
#include "playback/PlaybackState.h"

namespace varnel {

void FrameInformation::Clear() {
  for (auto* field : {&firstWord, &camera, &blockCount, &year, &month, &day, &hour, &minute, &second, &frameInfo,
                      &audioSamples, &audioFlags})
    field->store(0);
  audioSequence.store(0);
  audioInfo2.store(0);
}

void FrameInformation::SetTime(const RecTime& t) {
  year.store(t.year);
  month.store(t.month);
  day.store(t.day);
  hour.store(t.hour);
  minute.store(t.minute);
  second.store(t.second);
}

void PlaybackState::ClearForOpening(uint32_t estimateBytes) {
  seekRequested.store(0);
  seekTarget.store(0);
  skipRequested.store(0);
  skipFactor.store(0);
  sliderSeekRequested.store(0);
  sliderFraction.store(0);
  prevKnown = 0;
  prevRecord = 0;
  curRecord.store(0);
  nextRecord = 0;
  // Not 0, which is itself a possible file offset.
  backwardStart = kNoOffset;
  frame.Clear();
  minBlockCount = 0;
  maxBlockCount = 0;
  recordCount = 0;
  blockSum = 0;
  // BlocksPerSecond divides by this average and returns 0 while it is 0.
  averageRecordBytes.store(estimateBytes);
  lastAudioSequence = 0;
}

}  // namespace varnel
