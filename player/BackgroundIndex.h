#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "backup/BackupSet.h"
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
    RecordingSurvey survey;
  };

  BackgroundIndex() = default;
  ~BackgroundIndex();
  BackgroundIndex(const BackgroundIndex&) = delete;
  BackgroundIndex& operator=(const BackgroundIndex&) = delete;

  // Surveys set's files (their list is copied; the set's current file and
  // position are not read), stopping a survey under way first.
  void Start(const BackupSet& set, int cameraCount, std::function<void()> notify);
  // Ends the survey under way (the walk looks at its stop flag at every
  // record) and forgets any result.
  void Stop();
  bool Running() const { return running_.load(); }
  // Per mille of the set's data walked by the survey under way.
  int Progress() const { return progress_.load(); }
  // The finished survey once, then null.
  std::unique_ptr<Survey> TakeReady();

 private:
  Thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::atomic<int> progress_{0};
  std::mutex mutex_;
  std::unique_ptr<Survey> ready_;  // under mutex_
};

}  // namespace varnel
