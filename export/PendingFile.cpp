/*
 * Holds an export file open under no name, or a hidden one, until it is whole. Create opens it,
 * writers use the descriptor or WritePath, and Publish or PublishAs syncs the contents and then
 * links or renames the file into place through LinkTo. Discard ends each of these paths: it closes
 * the descriptor and, for an unpublished file, removes the temporary name. A descriptor of -1
 * marks an object that no longer holds a file.
 */
#include "export/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "export/ExportFolder.h"

namespace varnel {
namespace {

// lstat does not follow links, so a dangling symlink counts as present. Errors other than ENOENT
// count as present too: a name that cannot be checked is not used.
bool Exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

Error SystemError(int code) { return {ErrorKind::System, std::strerror(code)}; }

// The new name on disk survives a crash too.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Result<PendingFile> PendingFile::Create(const std::string& folder) {
  if (folder.empty()) return SystemError(ENOENT);
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
  if (fd >= 0) return PendingFile(fd, folder, "");
  // These three codes can mean that the kernel or file system has no O_TMPFILE, so a named file is
  // tried; others, such as a missing folder or no permission, are final.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return SystemError(errno);
  // Created as the export itself would be (0644 under the umask), hidden, never over a file.
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
    std::string temp = folder + "/.varnel-export-" + suffix;
    const int named = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (named >= 0) return PendingFile(named, folder, std::move(temp));
    // Only a name already in use is worth another random suffix.
    if (errno != EEXIST) return SystemError(errno);
  }
  return SystemError(EEXIST);
}

PendingFile::PendingFile(int fd, std::string folder, std::string tempPath)
    : fd_(fd), folder_(std::move(folder)), tempPath_(std::move(tempPath)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      folder_(std::move(other.folder_)),
      tempPath_(std::move(other.tempPath_)),
      published_(other.published_) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    // The file held so far is given up first, and removed if it was never published.
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    folder_ = std::move(other.folder_);
    tempPath_ = std::move(other.tempPath_);
    published_ = other.published_;
  }
  return *this;
}

PendingFile::~PendingFile() { Discard(); }

void PendingFile::Discard() {
  if (fd_ < 0) return;
  if (!published_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
  ::close(fd_);
  fd_ = -1;
}

std::string PendingFile::WritePath() const {
  // A file without a name is reachable only through its descriptor, so this path works only in
  // this process and while the file is open.
  return tempPath_.empty() ? "/proc/self/fd/" + std::to_string(fd_) : tempPath_;
}

Result<void> PendingFile::WriteAll(const void* bytes, size_t count) {
  const auto* p = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t n = ::write(fd_, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError(errno);
    // Treated as a full disk, since retrying a write that takes nothing could loop forever.
    if (n == 0) return SystemError(ENOSPC);
    // A write may take only part: of 10000 bytes with 4096 taken, the next round offers the
    // remaining 5904.
    p += n;
    count -= static_cast<size_t>(n);
  }
  return {};
}

int PendingFile::LinkTo(const std::string& path) {
  if (tempPath_.empty()) {
    // The unnamed file gets its first name; linkat never replaces a target.
    const std::string self = WritePath();
    // The path under /proc is itself a symlink; AT_SYMLINK_FOLLOW makes linkat name the open file
    // behind it.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  }
  if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: a hard link refuses a taken name too.
  if (::link(tempPath_.c_str(), path.c_str()) != 0) return errno;
  ::unlink(tempPath_.c_str());
  return 0;
}

Result<void> PendingFile::PublishAs(const std::string& path) {
  if (fd_ < 0 || published_) return SystemError(EBADF);
  // Synced before it is named, so that a crash cannot leave the final name on contents not yet on
  // disk. LinkTo is skipped when the sync fails.
  const int error = ::fsync(fd_) != 0 ? errno : LinkTo(path);
  if (error != 0) {
    Discard();
    return SystemError(error);
  }
  published_ = true;
  SyncFolder(folder_);
  Discard();
  return {};
}

Result<std::string> PendingFile::Publish(const std::string& name) {
  if (fd_ < 0 || published_) return SystemError(EBADF);
  if (!IsPlainFileName(name)) {
    Discard();
    return Error{ErrorKind::System, "not a plain file name"};
  }
  if (::fsync(fd_) != 0) {
    // Kept before Discard, whose system calls may overwrite errno.
    const int error = errno;
    Discard();
    return SystemError(error);
  }
  // Stays the answer if every number is skipped because of its .json file.
  int error = EEXIST;
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const std::string path = folder_ + "/" + NumberedName(name, n);
    // With clip.mp4 free but clip.mp4.json present, the export becomes clip_2.mp4, provided that
    // name and its .json are free.
    if (Exists(path + ".json")) continue;
    error = LinkTo(path);
    if (error == EEXIST) continue;
    if (error != 0) break;
    published_ = true;
    SyncFolder(folder_);
    // Only closes the descriptor now, since published_ is set; a second Publish then gets EBADF.
    Discard();
    return path;
  }
  Discard();
  return SystemError(error);
}

}  // namespace varnel
