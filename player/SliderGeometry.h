#pragma once
#include <cstdint>

#include "platform/ui/Geometry.h"

namespace varnel {

// Where the slider's thumb goes for a pointer at x, and where the progress
// fill ends.
struct ThumbPlacement {
  int32_t left = 0;
  int32_t right = 0;
  int32_t fillEnd = 0;
};

// The thumb centred on x within the track; x of 4096 or more (a position left
// of the window as an unsigned coordinate) leaves it where it is.
ThumbPlacement PlaceThumbOnTrack(const RECT& track, const RECT& thumb, int32_t x);
// The share of the track up to x, limited to 0..1 (a drag may leave the track).
double SliderFraction(const RECT& track, int32_t x);
// x of a playback position on the track.
int32_t SliderX(const RECT& track, uint64_t position, uint64_t total);

}  // namespace varnel
