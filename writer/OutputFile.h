#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace varnel {

// A file being written from scratch. Every write is checked (a full disk shows
// up here); the file is removed again unless Finish succeeded.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates or truncates path. The error's text is a one-line reason that
  // names the path and carries the system's.
  Result<void> Create(const std::string& path);
  Result<void> Write(const void* data, size_t count);
  Result<void> WriteZeros(size_t count);
  uint64_t Position() const { return position_; }
  // Flushes and closes; the file then stays.
  Result<void> Finish();

 private:
  Error Fail(const char* what, int code) const;
  std::FILE* file_ = nullptr;
  std::string path_;
  uint64_t position_ = 0;
  bool finished_ = false;
};

// Paths of finished files, removed together when the whole job fails.
class WrittenFiles {
 public:
  ~WrittenFiles();
  void Add(const std::string& path) { paths_.push_back(path); }
  void Keep() { keep_ = true; }

 private:
  std::vector<std::string> paths_;
  bool keep_ = false;
};

}  // namespace varnel
