#include "writer/PictureEncoder.h"

#include <openjpeg.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace varnel {
namespace {

// Grows as the codec writes; the codec may seek back to patch lengths.
struct MemorySink {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

OPJ_SIZE_T SinkWrite(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  if (sink->position + count > sink->bytes.size()) sink->bytes.resize(sink->position + count);
  std::memcpy(sink->bytes.data() + sink->position, buffer, count);
  sink->position += count;
  return count;
}

OPJ_OFF_T SinkSkip(OPJ_OFF_T count, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  if (count < 0 && static_cast<size_t>(-count) > sink->position) return -1;
  sink->position = static_cast<size_t>(static_cast<OPJ_OFF_T>(sink->position) + count);
  if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
  return count;
}

OPJ_BOOL SinkSeek(OPJ_OFF_T offset, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  if (offset < 0) return OPJ_FALSE;
  sink->position = static_cast<size_t>(offset);
  if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
  return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

struct CodecFree {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamFree {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageFree {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
struct TurboFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

std::optional<std::vector<uint8_t>> PictureEncoder::J2K(const RgbImage& image, size_t targetBytes) {
  if (image.width <= 0 || image.height <= 0 || targetBytes == 0) return std::nullopt;
  opj_image_cmptparm_t components[3];
  std::memset(components, 0, sizeof components);
  for (auto& c : components) {
    c.dx = 1;
    c.dy = 1;
    c.w = static_cast<OPJ_UINT32>(image.width);
    c.h = static_cast<OPJ_UINT32>(image.height);
    c.prec = 8;
    c.sgnd = 0;
  }
  std::unique_ptr<opj_image_t, ImageFree> picture(opj_image_create(3, components, OPJ_CLRSPC_SRGB));
  if (!picture) return std::nullopt;
  picture->x0 = 0;
  picture->y0 = 0;
  picture->x1 = static_cast<OPJ_UINT32>(image.width);
  picture->y1 = static_cast<OPJ_UINT32>(image.height);
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) picture->comps[c].data[i] = image.pixels[i * 3 + c];

  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.cp_disto_alloc = 1;
  parameters.irreversible = 1;
  parameters.tcp_mct = 1;
  parameters.numresolution = 5;
  const double raw = static_cast<double>(count) * 3.0;
  parameters.tcp_rates[0] = static_cast<float>(std::max(1.0, raw / static_cast<double>(targetBytes)));

  std::unique_ptr<opj_codec_t, CodecFree> codec(opj_create_compress(OPJ_CODEC_J2K));
  if (!codec) return std::nullopt;
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_error_handler(codec.get(), Quiet, nullptr);
  if (!opj_setup_encoder(codec.get(), &parameters, picture.get())) return std::nullopt;

  MemorySink sink;
  std::unique_ptr<opj_stream_t, StreamFree> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
  if (!stream) return std::nullopt;
  opj_stream_set_user_data(stream.get(), &sink, nullptr);
  opj_stream_set_write_function(stream.get(), SinkWrite);
  opj_stream_set_skip_function(stream.get(), SinkSkip);
  opj_stream_set_seek_function(stream.get(), SinkSeek);

  if (!opj_start_compress(codec.get(), picture.get(), stream.get())) return std::nullopt;
  if (!opj_encode(codec.get(), stream.get())) return std::nullopt;
  if (!opj_end_compress(codec.get(), stream.get())) return std::nullopt;
  stream.reset();
  return std::move(sink.bytes);
}

std::optional<std::vector<uint8_t>> PictureEncoder::Jpeg(const RgbImage& image, int quality) {
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  std::unique_ptr<void, TurboFree> handle(tjInitCompress());
  if (!handle) return std::nullopt;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int result = tjCompress2(handle.get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGB, &out,
                                 &size, TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
  std::optional<std::vector<uint8_t>> bytes;
  if (result == 0 && out) bytes.emplace(out, out + size);
  tjFree(out);
  return bytes;
}

}  // namespace varnel
