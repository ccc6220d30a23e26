/*
 * Hashes the listed files one after another on a background thread and keeps each result for any
 * caller. Run and Wait share HashFile, which skips finished files; Wait starts on the rest only
 * after Run has ended, so the two never read the same file at once.
 */
#include "export/SourceHashes.h"

#include "backup/FileSha256.h"

namespace varnel {

SourceHashes::SourceHashes(std::vector<SourceFile> files) {
  for (SourceFile& f : files) files_.push_back(SourceFileState{std::move(f)});
  if (!thread_.Start("source hashes", [this] {
        Run();
        return 0u;
      })) {
    // Without a thread Run never sets this, and Wait would block for ever; now it hashes every
    // file itself.
    std::lock_guard guard(lock_);
    runEnded_ = true;
  }
}

SourceHashes::~SourceHashes() {
  Stop();
  thread_.Join();
}

void SourceHashes::Stop() { stop_.store(true); }

void SourceHashes::HashFile(size_t i, const std::atomic<bool>* stop) {
  std::string path;
  {
    std::lock_guard guard(lock_);
    if (files_[i].finished) return;
    path = files_[i].file.path;
  }
  // Read without holding lock_: the progress callback takes it, and a std::mutex cannot be locked
  // twice by one thread.
  const auto digest = FileSha256(path, stop, [&](uint64_t done) {
    std::lock_guard guard(lock_);
    files_[i].bytesDone = done;
  });
  std::lock_guard guard(lock_);
  // A stopped read says nothing about the file: it stays for the finisher.
  if (!digest && digest.Failure().kind == ErrorKind::Stopped) return;
  // Any other failure also finishes the file, with an empty digest, so it is not tried again.
  files_[i].sha256 = digest.Optional();
  files_[i].finished = true;
  ++filesHashed_;
  changed_.notify_all();
}

void SourceHashes::Run() {
  for (size_t i = 0; i < files_.size() && !stop_.load(); ++i) HashFile(i, &stop_);
  std::lock_guard guard(lock_);
  runEnded_ = true;
  changed_.notify_all();
}

std::vector<SourceFileState> SourceHashes::Snapshot() const {
  std::lock_guard guard(lock_);
  return files_;
}

bool SourceHashes::Finished() const {
  std::lock_guard guard(lock_);
  for (const SourceFileState& f : files_)
    if (!f.finished) return false;
  return true;
}

std::vector<SourceDigest> SourceHashes::Wait() {
  {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return runEnded_; });
  }
  {
    std::lock_guard finisher(finishing_);
    // No stop flag here, so a file left by Stop is still read to its end.
    for (size_t i = 0; i < files_.size(); ++i) HashFile(i, nullptr);
  }
  std::vector<SourceDigest> digests;
  std::lock_guard guard(lock_);
  for (const SourceFileState& f : files_) digests.push_back({f.file.path, f.sha256});
  return digests;
}

uint32_t SourceHashes::FilesHashed() const {
  std::lock_guard guard(lock_);
  return filesHashed_;
}

}  // namespace varnel
