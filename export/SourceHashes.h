#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Thread.h"
#include "records/RecTime.h"

namespace varnel {

// One file of the open recording, as the recording information lists it.
struct SourceFile {
  std::string path;
  uint64_t size = 0;
  RecTime start{};
  RecTime end{};
};

struct SourceFileState {
  SourceFile file;
  uint64_t bytesDone = 0;
  bool finished = false;                // hashed, or found unreadable
  std::optional<std::string> sha256{};  // set once hashed
};

struct SourceDigest {
  std::string path;
  std::optional<std::string> sha256;  // nothing: unreadable
};

// The SHA-256 of every file of one opening, computed once on a thread of its
// own (each file through a descriptor of its own, never the loading
// thread's reader) and shared by every export of that opening. Stopped when
// the view tears down or another recording opens; a record that still needs
// the hashes then finishes them on its own thread.
//
// Threads: made and destroyed by its owner (the user-interface thread, or
// the record worker holding the last share); the rest from any thread.
class SourceHashes {
 public:
  explicit SourceHashes(std::vector<SourceFile> files);
  ~SourceHashes();
  SourceHashes(const SourceHashes&) = delete;
  SourceHashes& operator=(const SourceHashes&) = delete;

  // The run ends after the piece it reads; files not reached stay unhashed.
  void Stop();
  std::vector<SourceFileState> Snapshot() const;
  bool Finished() const;
  // Waits until every file is hashed (or unreadable); what a stopped run
  // left is hashed on the caller's thread.
  std::vector<SourceDigest> Wait();
  // How many times a file was read whole for its hash (once per file per
  // opening, however many exports use it).
  uint32_t FilesHashed() const;

 private:
  void Run();
  // Hashes file i unless it has a result; the caller's stop flag.
  void HashFile(size_t i, const std::atomic<bool>* stop);

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<SourceFileState> files_;
  bool runEnded_ = false;
  uint32_t filesHashed_ = 0;
  std::atomic<bool> stop_{false};
  // One finisher at a time, so that no file is read twice.
  std::mutex finishing_;
  Thread thread_;
};

}  // namespace varnel
