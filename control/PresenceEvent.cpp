/*
 * Marks a name as in use through flock on a file of that name. The constructor tries an exclusive
 * lock to learn whether the name is held, then settles on a shared lock that lasts until Close.
 * Exists makes the same try on a descriptor of its own, so it also sees holders within the same
 * process.
 */
#include "control/PresenceEvent.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace varnel {

namespace {

int OpenLockFile(std::string_view name) {
  const std::string path = PresenceEvent::PathOf(name);
  if (path.empty()) return -1;
  ::mkdir(path.substr(0, path.find_last_of('/')).c_str(), 0700);
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// A signal may interrupt the wait, so EINTR tries again; another error, such as EWOULDBLOCK for a
// busy LOCK_NB, gives false.
bool Flock(int fd, int operation) {
  while (::flock(fd, operation) != 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

std::string PresenceEvent::PathOf(std::string_view name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return {};
  std::string file;
  // Separators become underscores to keep one file per name: with /run/user/1000 as the folder,
  // "Global\KESTA_WEB_PLAYER" gives /run/user/1000/varnel/Global_KESTA_WEB_PLAYER.lock.
  for (char c : name) file += (c == '/' || c == '\\') ? '_' : c;
  return std::string(runtime) + "/varnel/" + file + ".lock";
}

PresenceEvent::PresenceEvent(std::string_view name) {
  fd_ = OpenLockFile(name);
  if (fd_ < 0) return;
  // An exclusive lock is granted only while nobody else holds the name.
  alreadyExisted_ = !Flock(fd_, LOCK_EX | LOCK_NB);
  if (!Flock(fd_, LOCK_SH)) Close();
}

PresenceEvent::~PresenceEvent() { Close(); }

PresenceEvent::PresenceEvent(PresenceEvent&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), alreadyExisted_(other.alreadyExisted_) {}

PresenceEvent& PresenceEvent::operator=(PresenceEvent&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    alreadyExisted_ = other.alreadyExisted_;
  }
  return *this;
}

void PresenceEvent::Close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

bool PresenceEvent::Exists(std::string_view name) {
  const int fd = OpenLockFile(name);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return !free;
}

}  // namespace varnel
