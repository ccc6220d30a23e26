#pragma once
#include <string>

namespace varnel {

// An exclusive advisory lock on a file (made, with its folder, when missing),
// held for the life of the object: another process, or another lock on the
// same file in this one, waits until it goes.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace varnel
