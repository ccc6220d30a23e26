/*
 * Wraps a C stream so that a file survives only when it was completed: Create opens it, Write
 * counts its bytes, and Finish closes it and marks it finished. The destructors delete whatever
 * lacks that mark or, for a whole job, whatever Keep did not cover.
 */
#include "writer/OutputFile.h"

#include <cerrno>
#include <cstring>

namespace varnel {

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
  if (!path_.empty() && !finished_) std::remove(path_.c_str());
}

bool OutputFile::Fail(const char* what, int code, std::string& error) {
  error = std::string("cannot ") + what + " " + path_ + ": " + std::strerror(code);
  return false;
}

bool OutputFile::Create(const std::string& path, std::string& error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    const int code = errno;
    path_.clear();  // nothing of ours to remove
    error = "cannot create " + path + ": " + std::strerror(code);
    return false;
  }
  return true;
}

bool OutputFile::Write(const void* data, size_t count, std::string& error) {
  if (!file_) return Fail("write", EBADF, error);
  // A short write may leave errno at 0, and EIO then supplies the reason.
  if (count != 0 && std::fwrite(data, 1, count, file_) != count) return Fail("write", errno ? errno : EIO, error);
  position_ += count;
  return true;
}

bool OutputFile::WriteZeros(size_t count, std::string& error) {
  static constexpr uint8_t kZeros[4096] = {};
  while (count > 0) {
    const size_t n = count < sizeof kZeros ? count : sizeof kZeros;
    if (!Write(kZeros, n, error)) return false;
    count -= n;
  }
  return true;
}

bool OutputFile::Finish(std::string& error) {
  if (!file_) return Fail("write", EBADF, error);
  std::FILE* file = file_;
  // Cleared before closing, because fclose ends the stream even when it fails and the destructor
  // must not close it again. Later writes then fail with EBADF.
  file_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  // Saved here because fclose may change errno.
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) return Fail("write", flushError ? flushError : (errno ? errno : EIO), error);
  finished_ = true;
  return true;
}

WrittenFiles::~WrittenFiles() {
  if (keep_) return;
  for (const auto& path : paths_) std::remove(path.c_str());
}

}  // namespace varnel
