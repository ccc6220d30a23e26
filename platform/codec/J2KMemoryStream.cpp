/*
 * Gives OpenJPEG read, write, skip and seek callbacks over plain memory. The two open functions
 * create a stream and attach the callbacks with a pointer to the caller's source or target, whose
 * position each callback moves. Reading stays within the source's size, while writing, skipping or
 * seeking past the target's end enlarges its vector.
 */
#include "platform/codec/J2KMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace varnel {
namespace {

// The stream's own read buffer; a picture smaller than this is read in one call.
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kWriteChunk = 64 * 1024;

OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T count, void* user) {
  auto& s = *static_cast<J2KMemorySource*>(user);
  const size_t left = s.size - s.position;
  // OpenJPEG takes -1 as the end of the stream; a shorter read than asked is fine before that.
  if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
  const size_t n = std::min<size_t>(count, left);
  std::memcpy(buffer, s.data + s.position, n);
  s.position += n;
  return n;
}

OPJ_OFF_T SkipIn(OPJ_OFF_T count, void* user) {
  auto& s = *static_cast<J2KMemorySource*>(user);
  // Compares distances instead of adding first, so a huge count cannot overflow. It relies on
  // position staying at or below size, which the callbacks keep.
  if (count < 0 ? static_cast<size_t>(-count) > s.position : static_cast<uint64_t>(count) > s.size - s.position)
    return -1;
  s.position = static_cast<size_t>(static_cast<OPJ_OFF_T>(s.position) + count);
  return count;
}

OPJ_BOOL SeekIn(OPJ_OFF_T offset, void* user) {
  auto& s = *static_cast<J2KMemorySource*>(user);
  if (offset < 0 || static_cast<uint64_t>(offset) > s.size) return OPJ_FALSE;
  s.position = static_cast<size_t>(offset);
  return OPJ_TRUE;
}

OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* user) {
  auto& t = *static_cast<J2KMemoryTarget*>(user);
  // Grows but does not shrink: after a seek back, bytes already written further on survive.
  if (t.bytes->size() < t.position + count) t.bytes->resize(t.position + count);
  std::memcpy(t.bytes->data() + t.position, buffer, count);
  t.position += count;
  return count;
}

OPJ_OFF_T SkipOut(OPJ_OFF_T count, void* user) {
  auto& t = *static_cast<J2KMemoryTarget*>(user);
  if (count < 0 && static_cast<size_t>(-count) > t.position) return -1;
  t.position = static_cast<size_t>(static_cast<OPJ_OFF_T>(t.position) + count);
  // Bytes skipped over past the end become zeros until something is written there.
  if (t.bytes->size() < t.position) t.bytes->resize(t.position);
  return count;
}

OPJ_BOOL SeekOut(OPJ_OFF_T offset, void* user) {
  auto& t = *static_cast<J2KMemoryTarget*>(user);
  if (offset < 0) return OPJ_FALSE;
  t.position = static_cast<size_t>(offset);
  if (t.bytes->size() < t.position) t.bytes->resize(t.position);
  return OPJ_TRUE;
}

}  // namespace

OpjStream OpenJ2KReadStream(J2KMemorySource& source) {
  // A 1000-byte source gets a 1000-byte buffer, a larger one at most 65536, and an empty one still
  // gets 1.
  const size_t chunk = std::clamp<size_t>(source.size, 1, kReadChunk);
  OpjStream stream(opj_stream_create(chunk, OPJ_TRUE));
  if (!stream) return stream;
  // No free function is given, so destroying the stream leaves the source with its owner.
  opj_stream_set_user_data(stream.get(), &source, nullptr);
  opj_stream_set_user_data_length(stream.get(), source.size);
  opj_stream_set_read_function(stream.get(), Read);
  opj_stream_set_skip_function(stream.get(), SkipIn);
  opj_stream_set_seek_function(stream.get(), SeekIn);
  return stream;
}

OpjStream OpenJ2KWriteStream(J2KMemoryTarget& target) {
  OpjStream stream(opj_stream_create(kWriteChunk, OPJ_FALSE));
  if (!stream) return stream;
  opj_stream_set_user_data(stream.get(), &target, nullptr);
  opj_stream_set_write_function(stream.get(), Write);
  opj_stream_set_skip_function(stream.get(), SkipOut);
  opj_stream_set_seek_function(stream.get(), SeekOut);
  return stream;
}

}  // namespace varnel
