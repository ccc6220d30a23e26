#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Result.h"

namespace varnel {

enum class SeekOrigin { Begin, Current, End };

// An open regular file, closed when this object goes. Linux has no mandatory
// sharing modes, so the sharing wishes of callers are accepted and not enforced.
// One thread at a time, except ReadAt, which leaves the file offset alone.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing regular file; never creates one, and never waits: a
  // FIFO, a device or a folder is refused at once. The error's text is the
  // system's words ("No such file or directory") or "not a regular file".
  static Result<File> Open(const std::string& path, bool wantRead, bool wantWrite);

  // A second handle on the same open file, with its own lifetime. The errors
  // of these calls carry the system's reason (EBADF on a closed file).
  Result<File> Duplicate() const;

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // Bytes read (fewer at the end of the file), or -1 on an error.
  long Read(void* buffer, size_t count);
  // Bytes read at offset, without moving the file offset: fewer at the end of
  // the file or when an error follows some data; -1 on an error before any.
  long ReadAt(uint64_t offset, void* buffer, size_t count) const;
  // New offset; on an error the offset is unchanged.
  Result<uint64_t> Seek(int64_t distance, SeekOrigin origin);
  Result<uint64_t> Tell() const;
  Result<uint64_t> Size() const;
  void Close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The whole content of a regular file of at most maxBytes, opened as File::Open
// does: a FIFO, a device or a folder is refused at once instead of waiting
// for a writer or reading without end, and a file grown past maxBytes (a
// hostile one) is not read whole. Every file the program reads for itself
// (pages, skins, settings, the registry, export records) is read so. The
// error is File::Open's, or TooLarge ("too large"), or the system's reason
// for a failed read.
Result<std::string> ReadWholeFile(const std::string& path, size_t maxBytes);

}  // namespace varnel
