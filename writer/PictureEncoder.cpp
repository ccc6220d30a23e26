/*
 * Reorders the pixels to blue, green, red for the codec layer and passes them on with the
 * settings. Pictures without area and empty codec results both come back as nullopt.
 */
#include "writer/PictureEncoder.h"

#include <algorithm>

#include "platform/codec/J2KEncoder.h"
#include "platform/codec/JpegEncoder.h"

namespace varnel {

std::optional<std::vector<uint8_t>> PictureEncoder::J2K(const RgbImage& image, size_t targetBytes) {
  if (image.width <= 0 || image.height <= 0 || targetBytes == 0) return std::nullopt;
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // The fourth byte of each pixel stays 0, as the vector starts zeroed.
  std::vector<uint8_t> bgrx(count * 4);
  for (size_t i = 0; i < count; ++i) {
    bgrx[i * 4 + 0] = image.pixels[i * 3 + 2];
    bgrx[i * 4 + 1] = image.pixels[i * 3 + 1];
    bgrx[i * 4 + 2] = image.pixels[i * 3 + 0];
  }
  // The ratio is taken against three bytes a pixel, not the four in the buffer: 720 x 288 pixels
  // count as 622,080 bytes, so a target of 31,104 gives 20. Targets near or above the raw size are
  // held at 1.01.
  const double ratio = std::max(1.01, static_cast<double>(count) * 3.0 / static_cast<double>(targetBytes));
  auto codestream = EncodeJ2K(bgrx.data(), image.width, image.height, static_cast<float>(ratio));
  if (codestream.empty()) return std::nullopt;
  return codestream;
}

std::optional<std::vector<uint8_t>> PictureEncoder::Jpeg(const RgbImage& image, int quality) {
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  std::vector<uint8_t> bgr(image.pixels.size());
  for (size_t i = 0; i < bgr.size(); i += 3) {
    bgr[i + 0] = image.pixels[i + 2];
    bgr[i + 1] = image.pixels[i + 1];
    bgr[i + 2] = image.pixels[i + 0];
  }
  JpegEncodeOptions options;
  options.quality = quality;
  options.sampling = JpegSampling::S420;
  auto jpeg = EncodeJpeg(bgr.data(), image.width, image.height, image.width * 3, JpegPixels::Bgr, options);
  if (jpeg.empty()) return std::nullopt;
  return jpeg;
}

}  // namespace varnel
