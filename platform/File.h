#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace varnel {

enum class SeekOrigin { Begin, Current, End };

// An open file, closed when this object goes. Linux has no mandatory sharing
// modes, so the sharing wishes of callers are accepted and not enforced.
// One thread at a time.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file; never creates one.
  static std::optional<File> Open(const std::string& path, bool wantRead, bool wantWrite);

  // A second handle on the same open file, with its own lifetime.
  std::optional<File> Duplicate() const;

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // Bytes read (fewer at the end of the file), or -1 on an error.
  long Read(void* buffer, size_t count);
  // New offset, or nothing on an error (the offset is then unchanged).
  std::optional<uint64_t> Seek(int64_t distance, SeekOrigin origin);
  std::optional<uint64_t> Tell() const;
  std::optional<uint64_t> Size() const;
  void Close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace varnel
