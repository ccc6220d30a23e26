/*
 * Replaces a file by filling a temporary neighbour, flushing it and renaming it over the target,
 * after MakeFolders has built the parent folders from the top down.
 */
#include "platform/com/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace varnel {

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A short write is no error: the loop goes on with what is left.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool MakeFolders(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  std::string parent = FolderOf(path);
  // The recursion ends at a path that exists, or at "/" or ".", which are their own parents.
  if (parent != path && !MakeFolders(parent)) return false;
  // EEXIST can mean that another process made the folder since the first stat; the second stat
  // tells whether it is one.
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return false;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string folder = FolderOf(path);
  if (!MakeFolders(folder)) return false;
  std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even when writing failed.
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace varnel
