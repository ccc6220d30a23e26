#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "export/ExportRecord.h"
#include "export/SourceHashes.h"
#include "platform/Result.h"
#include "platform/Thread.h"

namespace varnel {

// Writes the records of finished exports on a thread of its own, so that
// neither the display thread nor the user-interface thread waits for a hash:
// each record waits there for its opening's source hashes, hashes the export
// and is written beside it, in the order the exports finished.
class ExportRecordWriter {
 public:
  ExportRecordWriter();
  // Writes every record still queued (they are evidence), then ends.
  ~ExportRecordWriter();
  ExportRecordWriter(const ExportRecordWriter&) = delete;
  ExportRecordWriter& operator=(const ExportRecordWriter&) = delete;

  // Any thread; never waits for a hash. sources: the opening's hashes, or
  // null to hash the record's sources while writing.
  void Add(ExportRecord record, std::shared_ptr<SourceHashes> sources);
  // Any thread: the records written so far (their paths, or why one could
  // not be written), and how many are still queued.
  std::vector<Result<std::string>> Written() const;
  size_t Pending() const;

 private:
  struct Job {
    ExportRecord record;
    std::shared_ptr<SourceHashes> sources;
  };
  void Run();

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  size_t busy_ = 0;
  bool ending_ = false;
  std::vector<Result<std::string>> written_;
  Thread thread_;
};

}  // namespace varnel
