#pragma once
#include <openjpeg.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace varnel {

// OpenJPEG streams over memory: a bounds-checked reader over a caller's
// buffer, and a writer that grows a vector. The stream refers to the source or
// target, which must outlive it.

struct OpjStreamDeleter {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
using OpjStream = std::unique_ptr<opj_stream_t, OpjStreamDeleter>;

struct OpjCodecDeleter {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
using OpjCodec = std::unique_ptr<opj_codec_t, OpjCodecDeleter>;

struct OpjImageDeleter {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using OpjImage = std::unique_ptr<opj_image_t, OpjImageDeleter>;

// The library's messages go nowhere: a damaged picture is a result, not a report.
inline void SilenceJ2KCodec(opj_codec_t* codec) {
  const auto quiet = [](const char*, void*) {};
  opj_set_info_handler(codec, quiet, nullptr);
  opj_set_warning_handler(codec, quiet, nullptr);
  opj_set_error_handler(codec, quiet, nullptr);
}

struct J2KMemorySource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

struct J2KMemoryTarget {
  std::vector<uint8_t>* bytes = nullptr;
  size_t position = 0;
};

// Null when OpenJPEG could not allocate the stream.
OpjStream OpenJ2KReadStream(J2KMemorySource& source);
OpjStream OpenJ2KWriteStream(J2KMemoryTarget& target);

}  // namespace varnel
