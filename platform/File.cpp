/*
 * Wraps the POSIX descriptor of a regular file, with -1 for none. Open lets through only what
 * fstat reports as a regular file; the descriptor then belongs to one File, which closes it when
 * it is destroyed or another is moved into it. Read, Seek and Tell work on the kernel's file
 * offset, which ReadAt bypasses. ReadWholeFile uses Open and Read to load a file under a size
 * limit.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace varnel {
namespace {

Error SystemError(int code) { return {ErrorKind::System, std::strerror(code)}; }
Error NotRegularFile() { return {ErrorKind::NotRegularFile, "not a regular file"}; }

}  // namespace

File::~File() { Close(); }

// The source is left at -1, so its destructor closes nothing and the descriptor is closed once.
File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Result<File> File::Open(const std::string& path, bool wantRead, bool wantWrite) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer for ever.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (wantRead && wantWrite) flags |= O_RDWR;
  else if (wantWrite) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  int fd;
  do fd = ::open(path.c_str(), flags);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Saved first, because the stat below may overwrite errno.
    const int code = errno;
    // A FIFO opened for writing without a reader answers ENXIO.
    struct stat st {};
    if (code == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return NotRegularFile();
    return SystemError(code);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Opening a folder for reading succeeds, so it is caught here and given the reason the system
    // itself gives when one is opened for writing.
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    if (folder) return SystemError(EISDIR);
    return NotRegularFile();
  }
  // Regular files ignore the flag, but a reader should not carry it.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return File(fd);
}

Result<File> File::Duplicate() const {
  if (fd_ < 0) return SystemError(EBADF);
  // The new descriptor shares the file offset with this one: a Read or Seek through either moves
  // both.
  const int dup = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (dup < 0) return SystemError(errno);
  return File(dup);
}

long File::Read(void* buffer, size_t count) {
  if (fd_ < 0) return -1;
  size_t done = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (done < count) {
    const ssize_t got = ::read(fd_, out + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Data already read wins over the error; if the error persists, the next call meets it with
      // nothing read and returns -1.
      return done > 0 ? static_cast<long>(done) : -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

long File::ReadAt(uint64_t offset, void* buffer, size_t count) const {
  if (fd_ < 0) return -1;
  size_t done = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (done < count) {
    // Each pass asks for the rest from offset + done, since pread may return less than was asked
    // before the end of the file.
    const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<long>(done) : -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

Result<uint64_t> File::Seek(int64_t distance, SeekOrigin origin) {
  if (fd_ < 0) return SystemError(EBADF);
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::End ? SEEK_END : SEEK_CUR;
  const off_t at = ::lseek(fd_, static_cast<off_t>(distance), whence);
  if (at < 0) return SystemError(errno);
  return static_cast<uint64_t>(at);
}

Result<uint64_t> File::Tell() const {
  if (fd_ < 0) return SystemError(EBADF);
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return SystemError(errno);
  return static_cast<uint64_t>(at);
}

Result<uint64_t> File::Size() const {
  if (fd_ < 0) return SystemError(EBADF);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return SystemError(errno);
  return static_cast<uint64_t>(st.st_size);
}

void File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<std::string> ReadWholeFile(const std::string& path, size_t maxBytes) {
  const Error tooLarge{ErrorKind::TooLarge, "too large"};
  Result<File> file = File::Open(path, true, false);
  if (!file) return file.Failure();
  // The size is only a first guess: the file may grow while it is read.
  if (const Result<uint64_t> size = file->Size(); size && *size > maxBytes) return tooLarge;
  std::string content;
  char chunk[65536];
  for (;;) {
    const long got = file->Read(chunk, sizeof chunk);
    // The file is open here, so -1 comes straight from a failed read and errno still holds its
    // reason.
    if (got < 0) return SystemError(errno);
    if (got == 0) break;
    // Checked before appending, so content never exceeds the limit: with maxBytes 100000 a first
    // chunk of 65536 fits, and a second would make 131072 and is refused.
    if (content.size() + static_cast<size_t>(got) > maxBytes) return tooLarge;
    content.append(chunk, static_cast<size_t>(got));
  }
  return content;
}

}  // namespace varnel
