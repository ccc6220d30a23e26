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
