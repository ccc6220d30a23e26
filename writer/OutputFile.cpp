/*
 * Writes a file through C stdio and deletes it on destruction unless Finish succeeded. A finished
 * path can then be given to WrittenFiles, which deletes its whole list unless Keep was called.
 * Create must come first: Write and Finish report EBADF without an open file.
 */
#include "writer/OutputFile.h"

#include <cerrno>
#include <cstring>

namespace varnel {

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
  if (!path_.empty() && !finished_) std::remove(path_.c_str());
}

Error OutputFile::Fail(const char* what, int code) const {
  return {ErrorKind::System, std::string("cannot ") + what + " " + path_ + ": " + std::strerror(code)};
}

Result<void> OutputFile::Create(const std::string& path) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    const int code = errno;
    path_.clear();  // nothing of ours to remove
    return Error{ErrorKind::System, "cannot create " + path + ": " + std::strerror(code)};
  }
  return {};
}

Result<void> OutputFile::Write(const void* data, size_t count) {
  if (!file_) return Fail("write", EBADF);
  // A short write may leave errno at 0, and EIO then stands in so that the text still gives a
  // reason.
  if (count != 0 && std::fwrite(data, 1, count, file_) != count) return Fail("write", errno ? errno : EIO);
  position_ += count;
  return {};
}

Result<void> OutputFile::WriteZeros(size_t count) {
  static constexpr uint8_t kZeros[4096] = {};
  while (count > 0) {
    const size_t n = count < sizeof kZeros ? count : sizeof kZeros;
    if (auto written = Write(kZeros, n); !written) return written;
    count -= n;
  }
  return {};
}

Result<void> OutputFile::Finish() {
  if (!file_) return Fail("write", EBADF);
  std::FILE* file = file_;
  // Cleared before closing, so that the destructor cannot close the same handle twice.
  file_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  // Saved here because fclose may overwrite errno.
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) return Fail("write", flushError ? flushError : (errno ? errno : EIO));
  finished_ = true;
  return {};
}

WrittenFiles::~WrittenFiles() {
  if (keep_) return;
  for (const auto& path : paths_) std::remove(path.c_str());
}

}  // namespace varnel
