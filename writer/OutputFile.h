#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace varnel {

// A file being written from scratch. Every write is checked (a full disk shows
// up here); the file is removed again unless Finish succeeded.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates or truncates path. False with a one-line reason in error.
  bool Create(const std::string& path, std::string& error);
  bool Write(const void* data, size_t count, std::string& error);
  bool WriteZeros(size_t count, std::string& error);
  uint64_t Position() const { return position_; }
  // Flushes and closes; the file then stays.
  bool Finish(std::string& error);

 private:
  bool Fail(const char* what, int code, std::string& error);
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
