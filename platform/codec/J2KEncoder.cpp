/*
 * Encodes component planes, or a 32-bit picture split into such planes, as a raw JPEG 2000
 * codestream in memory. EncodeJ2K separates the channels and passes them to EncodeJ2KPlanes, which
 * checks the plane sizes, copies the samples into an OpenJPEG image, derives the settings and
 * compresses into a growing vector. A failed check or library call yields an empty vector, and
 * partial output is dropped.
 */
#include "platform/codec/J2KEncoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/codec/J2KMemoryStream.h"
#include "platform/codec/VectorState.h"

namespace varnel {
namespace {

// Rounds up, so a width of 5 with step 2 has 3 samples.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

std::vector<uint8_t> EncodeJ2KPlanes(const std::vector<J2KPlane>& planes, int width, int height,
                                     const J2KEncodeOptions& options) {
  if (planes.empty() || planes.size() > 4 || width <= 0 || height <= 0) return {};
  std::vector<opj_image_cmptparm_t> parameters(planes.size());
  int smallest = std::min(width, height);
  for (size_t k = 0; k < planes.size(); ++k) {
    const J2KPlane& p = planes[k];
    if (p.dx < 1 || p.dy < 1 || p.prec < 1 || p.prec > 16) return {};
    const int w = CeilDiv(width, p.dx);
    const int h = CeilDiv(height, p.dy);
    // The copy into the library's buffers below relies on this exact count; a longer plane would
    // run past the end of them.
    if (p.samples.size() != static_cast<size_t>(w) * h) return {};
    opj_image_cmptparm_t& c = parameters[k];
    std::memset(&c, 0, sizeof(c));
    c.dx = static_cast<OPJ_UINT32>(p.dx);
    c.dy = static_cast<OPJ_UINT32>(p.dy);
    c.w = static_cast<OPJ_UINT32>(w);
    c.h = static_cast<OPJ_UINT32>(h);
    c.prec = static_cast<OPJ_UINT32>(p.prec);
    c.sgnd = p.sgnd ? 1 : 0;
    smallest = std::min({smallest, w, h});
  }

  const bool colour = planes.size() >= 3;
  OpjImage image(opj_image_create(static_cast<OPJ_UINT32>(planes.size()), parameters.data(),
                                  colour ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
  if (!image) return {};
  image->x0 = 0;
  image->y0 = 0;
  image->x1 = static_cast<OPJ_UINT32>(width);
  image->y1 = static_cast<OPJ_UINT32>(height);
  for (size_t k = 0; k < planes.size(); ++k)
    std::copy(planes[k].samples.begin(), planes[k].samples.end(), image->comps[k].data);

  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.tcp_numlayers = 1;
  settings.cp_disto_alloc = 1;
  // A rate of 0 asks for no size limit, and together with the reversible transform chosen below
  // that makes the result lossless.
  settings.tcp_rates[0] = options.rate > 0 ? options.rate : 0;
  settings.irreversible = options.rate > 0 ? 1 : 0;
  bool sameSampling = true;
  for (const J2KPlane& p : planes) sameSampling = sameSampling && p.dx == 1 && p.dy == 1;
  // The transform mixes three samples at the same position, so subsampled planes must go without
  // it.
  settings.tcp_mct = (colour && options.mct && sameSampling) ? 1 : 0;
  // Every resolution level halves the picture; the smallest must keep a pixel.
  int levels = 1;
  while (levels < 6 && (smallest >> levels) > 0) ++levels;
  // A smallest side of 5 gives 3: 5 >> 1 = 2 and 5 >> 2 = 1 still count, 5 >> 3 = 0 ends the loop.
  settings.numresolution = levels;

  ClearUpperVectorState();
  OpjCodec codec(opj_create_compress(OPJ_CODEC_J2K));
  if (!codec) return {};
  SilenceJ2KCodec(codec.get());
  if (!opj_setup_encoder(codec.get(), &settings, image.get())) return {};

  std::vector<uint8_t> bytes;
  J2KMemoryTarget target{&bytes, 0};
  {
    // The stream refers to target and through it to bytes, so this scope destroys it before bytes
    // is returned.
    OpjStream stream = OpenJ2KWriteStream(target);
    if (!stream) return {};
    if (!opj_start_compress(codec.get(), image.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
        !opj_end_compress(codec.get(), stream.get()))
      return {};
  }
  return bytes;
}

std::vector<uint8_t> EncodeJ2K(const uint8_t* bgr32, int width, int height, float rate) {
  if (!bgr32 || width <= 0 || height <= 0 || width > INT_MAX / 4) return {};
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<J2KPlane> planes(3);
  for (J2KPlane& p : planes) p.samples.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    // Planes go in as red, green, blue while the pixels hold blue first; the fourth byte is
    // dropped.
    planes[0].samples[i] = bgr32[i * 4 + 2];
    planes[1].samples[i] = bgr32[i * 4 + 1];
    planes[2].samples[i] = bgr32[i * 4 + 0];
  }
  J2KEncodeOptions options;
  options.rate = rate;
  return EncodeJ2KPlanes(planes, width, height, options);
}

}  // namespace varnel
