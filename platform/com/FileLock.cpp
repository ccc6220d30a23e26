/*
 * Opens the file and waits for its exclusive flock, which closing the descriptor in the destructor
 * gives up; on failure fd_ stays -1.
 */
#include "platform/com/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/com/AtomicFile.h"

namespace varnel {

FileLock::FileLock(const std::string& path) {
  if (size_t slash = path.find_last_of('/'); slash != std::string::npos && slash > 0)
    MakeFolders(path.substr(0, slash));
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    // A signal only interrupts the wait, so it is tried again.
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace varnel
