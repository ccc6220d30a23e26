/*
 * Checks the request, maps its enums to TurboJPEG's constants and compresses in one call, with a
 * handle and an output buffer that free themselves on every return.
 */
#include "platform/codec/JpegEncoder.h"

#include <turbojpeg.h>

#include <memory>

namespace varnel {
namespace {

struct HandleDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct BufferDeleter {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

int BytesPerPixel(JpegPixels format) {
  switch (format) {
    case JpegPixels::Bgr: return 3;
    case JpegPixels::Grey: return 1;
    default: return 4;
  }
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, int pitch, JpegPixels format,
                                const JpegEncodeOptions& options) {
  if (!pixels || width <= 0 || height <= 0 || options.quality < 1 || options.quality > 100) return {};
  // The product is taken in 64 bits so that a huge width cannot overflow. A pitch of 0, which
  // TurboJPEG would take as tightly packed, is refused too, since width is at least 1.
  if (pitch < 0 || static_cast<int64_t>(pitch) < static_cast<int64_t>(width) * BytesPerPixel(format)) return {};
  if (format == JpegPixels::Grey && options.sampling != JpegSampling::Grey) return {};

  int pixelFormat = TJPF_BGR;
  switch (format) {
    case JpegPixels::Bgr: pixelFormat = TJPF_BGR; break;
    case JpegPixels::Bgrx: pixelFormat = TJPF_BGRX; break;
    case JpegPixels::Grey: pixelFormat = TJPF_GRAY; break;
    case JpegPixels::Cmyk: pixelFormat = TJPF_CMYK; break;
  }
  int sampling = TJSAMP_420;
  switch (options.sampling) {
    case JpegSampling::S444: sampling = TJSAMP_444; break;
    case JpegSampling::S422: sampling = TJSAMP_422; break;
    case JpegSampling::S420: sampling = TJSAMP_420; break;
    case JpegSampling::Grey: sampling = TJSAMP_GRAY; break;
  }

  std::unique_ptr<void, HandleDeleter> handle(tjInitCompress());
  if (!handle) return {};
  // A null pointer makes TurboJPEG allocate the output itself.
  unsigned char* raw = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(handle.get(), pixels, width, pitch, height, pixelFormat, &raw, &size, sampling,
                             options.quality, options.bottomUp ? TJFLAG_BOTTOMUP : 0);
  // Taken over before rc is looked at, so that a buffer left by a failed call is freed as well.
  std::unique_ptr<unsigned char, BufferDeleter> buffer(raw);
  if (rc != 0 || !raw) return {};
  // Copied, as buffer frees raw on return.
  return std::vector<uint8_t>(raw, raw + size);
}

}  // namespace varnel
