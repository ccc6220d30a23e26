#pragma once
#include <string>

#include "platform/Result.h"

namespace varnel {

// An export written where no one can mistake it for a whole file: it has no
// name in its folder until it is complete, so a program killed half way, a
// full disk or a failed write leaves nothing under the name it was for.
// The file is made without a name where the file system allows (O_TMPFILE:
// a kill leaves nothing at all), else under a hidden temporary name in the
// same folder. Publishing gives it its name without ever replacing a file
// or writing through a symlink that is already there (a hard link, or a
// rename that refuses an existing target).
// One thread at a time.
class PendingFile {
 public:
  // A new, empty file for folder, or why the folder cannot take one.
  static Result<PendingFile> Create(const std::string& folder);
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // A file never published is removed.
  ~PendingFile();

  // The descriptor to write through (the file's owner keeps it).
  int Fd() const { return fd_; }
  // A path that opens this very file, for writers that take a name.
  std::string WritePath() const;
  Result<void> WriteAll(const void* bytes, size_t count);

  // The file made durable and given folder/name, or name with "_2", "_3"
  // ... before its extension when taken. A name counts as taken also when
  // NAME.json (its record's name) is, so that the export and its record
  // always go together. The path given, or why not (the file removed).
  Result<std::string> Publish(const std::string& name);
  // The same under exactly path (in the folder of Create); refused when
  // anything is there, a dangling symlink included.
  Result<void> PublishAs(const std::string& path);

 private:
  PendingFile(int fd, std::string folder, std::string tempPath);
  // 0, or the errno of the link or rename that failed.
  int LinkTo(const std::string& path);
  void Discard();

  int fd_ = -1;
  std::string folder_;
  std::string tempPath_;  // "" for a file without a name
  bool published_ = false;
};

}  // namespace varnel
