/*
 * Support code for the writer tests: it gives a test a temporary directory, reads back and hashes
 * files, and turns encoded pictures into pixels that can be checked. A JPEG 2000 codestream held
 * in memory goes through OpenJPEG by way of the read, skip and seek callbacks, which share one
 * cursor. The resulting RGB image can then be passed to the camera code reader, which recovers a
 * number from bright and dark blocks near the top edge.
 */
#include "writer/tests/SampleFixture.h"

#include <openjpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace varnel::test {

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  // The process id separates concurrent test processes and the counter separates instances within
  // one process. Ids get reused, so anything left under the same name is removed first.
  dir_ = std::filesystem::temp_directory_path() /
         ("varnel-writer-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

namespace {

struct Source {
  const uint8_t* data;
  size_t size;
  size_t position;
};

OPJ_SIZE_T SourceRead(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<Source*>(user);
  // OpenJPEG takes -1, not 0, as the end of the stream.
  if (s->position >= s->size) return static_cast<OPJ_SIZE_T>(-1);
  const size_t n = std::min(count, s->size - s->position);
  std::memcpy(buffer, s->data + s->position, n);
  s->position += n;
  return n;
}
OPJ_OFF_T SourceSkip(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<Source*>(user);
  // The sum is done in the signed type so that a negative count moves backwards.
  s->position = static_cast<size_t>(static_cast<OPJ_OFF_T>(s->position) + count);
  return count;
}
OPJ_BOOL SourceSeek(OPJ_OFF_T offset, void* user) {
  static_cast<Source*>(user)->position = static_cast<size_t>(offset);
  return OPJ_TRUE;
}
void Quiet(const char*, void*) {}

}  // namespace

RgbImage DecodeJ2K(const uint8_t* data, size_t size) {
  // The stream keeps only a pointer to this local, so it must outlive the stream; declared first,
  // it is destroyed last.
  Source source{data, size, 0};
  std::unique_ptr<opj_codec_t, decltype(&opj_destroy_codec)> codec(opj_create_decompress(OPJ_CODEC_J2K),
                                                                   opj_destroy_codec);
  std::unique_ptr<opj_stream_t, decltype(&opj_stream_destroy)> stream(opj_stream_create(1 << 16, OPJ_TRUE),
                                                                      opj_stream_destroy);
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_error_handler(codec.get(), Quiet, nullptr);
  opj_stream_set_user_data(stream.get(), &source, nullptr);
  opj_stream_set_user_data_length(stream.get(), size);
  opj_stream_set_read_function(stream.get(), SourceRead);
  opj_stream_set_skip_function(stream.get(), SourceSkip);
  opj_stream_set_seek_function(stream.get(), SourceSeek);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return {};
  opj_image_t* raw = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &raw)) return {};
  std::unique_ptr<opj_image_t, decltype(&opj_image_destroy)> image(raw, opj_image_destroy);
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return {};
  if (image->numcomps < 3) return {};
  RgbImage out(static_cast<int>(image->comps[0].w), static_cast<int>(image->comps[0].h));
  const size_t n = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) out.pixels[i * 3 + c] = static_cast<uint8_t>(std::clamp(image->comps[c].data[i], 0, 255));
  return out;
}

// Kinds up to 8 hold four bits, highest first: bright, dark, bright, dark gives 8 + 2 = 10. Kinds
// up to 5 read row 1 as far as x = 371, so the image must be that large.
int ReadCameraCode(const RgbImage& image, int kind) {
  auto colour = [&](int x, int y) {
    const uint8_t* p = image.Pixel(x, y);
    return uint32_t{p[2]} + 256u * p[1] + 65536u * p[0];  // blue + 256 green + 65536 red
  };
  auto block = [&](int x, int y) {
    uint64_t sum = 0;
    for (int i = 0; i < 8; ++i) sum += colour(x + i, y);
    return sum / 8 > 0x800000 ? 1 : 0;
  };
  if (kind <= 5) return 8 * block(268, 1) + 4 * block(300, 1) + 2 * block(332, 1) + block(364, 1);
  if (kind <= 8) return 8 * block(64, 0) + 4 * block(80, 0) + 2 * block(96, 0) + block(112, 0);
  int v = 0;
  for (int k = 0; k < 8; ++k) {
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += image.Pixel(8 + 32 * k + i, 0)[2];
    v = (v << 1) | (sum / 8 > 128 ? 1 : 0);
  }
  // Only the low five of the eight bits count. With t = 18, kind 11 gives 10 and the other kinds
  // here give 6; values outside the listed ranges give 0.
  const int t = v & 0x1F;
  if (kind == 11) return t >= 1 && t <= 7 ? t : t >= 16 && t <= 23 ? t - 8 : 0;
  return t >= 1 && t <= 3 ? t : t >= 16 && t <= 19 ? t - 12 : 0;
}

}  // namespace varnel::test
