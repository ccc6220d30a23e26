/*
 * Converts between pixels on a slider's track and places in a recording, with plain arithmetic and
 * no state kept between calls.
 */
#include "player/SliderGeometry.h"

#include <algorithm>

namespace varnel {

ThumbPlacement PlaceThumbOnTrack(const RECT& track, const RECT& thumb, int32_t x) {
  const int32_t w = RectWidth(thumb);
  const int32_t h = w / 2;
  if (static_cast<uint32_t>(x) & 0xF000u) return {thumb.left, thumb.right, thumb.left};
  if (x < track.left + h) return {track.left, track.left + w, track.left};
  if (x > track.right - w) return {track.right - w, track.right, track.right - w};
  return {x - h, x - h + w, x};
}

double SliderFraction(const RECT& track, int32_t x) {
  const int32_t width = RectWidth(track);
  if (width <= 0) return 0;
  return std::clamp(static_cast<double>(x - track.left) / width, 0.0, 1.0);
}

int32_t SliderX(const RECT& track, uint64_t position, uint64_t total) {
  if (total == 0) return track.left;
  position = std::min(position, total);
  // Multiplies before dividing to keep the fraction: position 50 of 200 on a track 400 wide from x
  // 10 gives 10 + 20000 / 200 = 110.
  return track.left + static_cast<int32_t>(position * static_cast<uint64_t>(RectWidth(track)) / total);
}

}  // namespace varnel
