#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "backup/BackupSet.h"
#include "backup/BlockStreamSurvey.h"
#include "backup/RecordingSurvey.h"
#include "platform/Thread.h"

namespace varnel {

// The survey of the open recording (time index, coverage, clock warnings),
// built after each opening on a thread of its own ("Time Index") with
// readers of its own, so that the loading thread's reader is never shared.
//
// Threads: Start, Stop, TakeReady and the destructor belong to the
// user-interface thread; Progress to any. notify is called on the worker now
// and then while it walks and once when it ends (the owner posts itself a
// message from there); it must not wait for the user-interface thread.
class BackgroundIndex {
 public:
  struct Survey {
    BackupSet set;
    int cameraCount = 0;
    // A recorder backup's survey; of a block-stream file, its coverage only.
    RecordingSurvey survey;
    // A block-stream file's blocks, and the length its slider spans.
    bool blockStream = false;
    BlockStreamSurvey blocks;
    uint32_t length = 0;
  };

  BackgroundIndex() = default;
  ~BackgroundIndex();
  BackgroundIndex(const BackgroundIndex&) = delete;
  BackgroundIndex& operator=(const BackgroundIndex&) = delete;

  // Surveys set's files (their list is copied; the set's current file and
  // position are not read), stopping a survey under way first.
  void Start(const BackupSet& set, int cameraCount, std::function<void()> notify);
  // The same for a block-stream file: its blocks from first to last (the
  // scan's), length the span of its slider.
  void StartBlockStream(const std::string& path, uint32_t first, uint32_t last, uint32_t length,
                        std::function<void()> notify);
  // Ends the survey under way (the walk looks at its stop flag at every
  // record) and forgets any result.
  void Stop();
  bool Running() const { return running_.load(); }
  // Per mille of the set's data walked by the survey under way.
  int Progress() const { return progress_.load(); }
  // The finished survey once, then null.
  std::unique_ptr<Survey> TakeReady();

 private:
  // Runs walk (filling the job, true when complete) on the thread, with the progress and notices.
  void Run(std::shared_ptr<Survey> job, std::function<bool(Survey&, const SurveyProgress&)> walk,
           std::function<void()> notify);
  Thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::atomic<int> progress_{0};
  std::mutex mutex_;
  std::unique_ptr<Survey> ready_;  // under mutex_
};

}  // namespace varnel
