/*
 * Hands export records to one worker thread: Add queues a job under the lock and wakes Run, which
 * takes jobs from the front, does the slow work unlocked and files each outcome for Written.
 */
#include "export/ExportRecordWriter.h"

#include <utility>

namespace varnel {

ExportRecordWriter::ExportRecordWriter() {
  thread_.Start("export records", [this] {
    Run();
    return 0u;
  });
}

ExportRecordWriter::~ExportRecordWriter() {
  {
    std::lock_guard guard(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.Join();
}

void ExportRecordWriter::Add(ExportRecord record, std::shared_ptr<SourceHashes> sources) {
  {
    std::lock_guard guard(lock_);
    queue_.push_back({std::move(record), std::move(sources)});
  }
  changed_.notify_all();
}

void ExportRecordWriter::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock guard(lock_);
      changed_.wait(guard, [&] { return ending_ || !queue_.empty(); });
      // The queue can be empty here only when ending, so jobs added before the destructor are
      // still written.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Counted in the same locked step that takes the job, so Pending does not miss a record
      // between queue and result.
      ++busy_;
    }
    if (job.sources) job.record.sourceDigests = job.sources->Wait();
    Result<std::string> path = WriteExportRecord(job.record);
    // The last share of an old opening's hashes may go here, off the user-interface thread.
    job.sources.reset();
    std::lock_guard guard(lock_);
    --busy_;
    written_.push_back(std::move(path));
  }
}

std::vector<Result<std::string>> ExportRecordWriter::Written() const {
  std::lock_guard guard(lock_);
  return written_;
}

size_t ExportRecordWriter::Pending() const {
  std::lock_guard guard(lock_);
  return queue_.size() + busy_;
}

}  // namespace varnel
