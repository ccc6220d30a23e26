#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "writer/RgbImage.h"

namespace varnel {

// The two compressors a recorder uses, for pictures drawn as RgbImage, over
// the codec layer's encoders. Both are deterministic: the same picture and
// settings give the same bytes. Safe to call from several threads at once
// (each call has its own codec state).
class PictureEncoder {
 public:
  // A raw JPEG 2000 codestream (SOC .. EOC, no file wrapper), irreversible
  // wavelet, one quality layer aimed at about targetBytes. Nothing on failure.
  static std::optional<std::vector<uint8_t>> J2K(const RgbImage& image, size_t targetBytes);
  // A baseline JFIF JPEG with 4:2:0 chroma. Nothing on failure.
  static std::optional<std::vector<uint8_t>> Jpeg(const RgbImage& image, int quality);
};

}  // namespace varnel
