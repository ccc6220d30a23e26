/*
 * Walks a recording on a worker thread and hands the finished result back to the thread that
 * asked. Both start methods fill a job and pass Run a walk; Run ends the walk before it, resets
 * the shared flags and starts the thread. Progress and the stop flag pass through atomics, the
 * result through ready_ under the mutex until TakeReady collects it.
 */
#include "player/BackgroundIndex.h"

#include <chrono>

namespace varnel {

BackgroundIndex::~BackgroundIndex() { Stop(); }

void BackgroundIndex::Start(const BackupSet& set, int cameraCount, std::function<void()> notify) {
  auto job = std::make_shared<Survey>();
  // The files and their lengths only: the loading thread moves the set's
  // current file meanwhile, and the survey never looks at it.
  job->set.files = set.files;
  job->set.fileCount = set.fileCount;
  job->set.totalLength = set.totalLength;
  job->cameraCount = cameraCount;
  Run(
      job,
      [this](Survey& survey, const SurveyProgress& progress) {
        survey.survey = SurveyRecording(survey.set, survey.cameraCount, &stop_, progress);
        return survey.survey.complete;
      },
      std::move(notify));
}

void BackgroundIndex::StartBlockStream(const std::string& path, uint32_t first, uint32_t last, uint32_t length,
                                       std::function<void()> notify) {
  auto job = std::make_shared<Survey>();
  job->blockStream = true;
  job->length = length;
  job->cameraCount = 4;
  Run(
      job,
      [this, path, first, last](Survey& survey, const SurveyProgress& progress) {
        survey.blocks = SurveyBlockStream(path, first, last, &stop_, progress);
        survey.survey.coverage = survey.blocks.coverage;
        survey.survey.complete = survey.blocks.complete;
        return survey.blocks.complete;
      },
      std::move(notify));
}

void BackgroundIndex::Run(std::shared_ptr<Survey> job, std::function<bool(Survey&, const SurveyProgress&)> walk,
                          std::function<void()> notify) {
  // The old worker must be joined before stop_ is cleared, or its walk would miss the request and
  // go on beside the new one.
  Stop();
  stop_.store(false);
  progress_.store(0);
  running_.store(true);
  const bool started =
      thread_.Start("Time Index", [this, job, walk = std::move(walk), notify = std::move(notify)]() -> uint32_t {
        using Clock = std::chrono::steady_clock;
        Clock::time_point told = Clock::now();
        const SurveyProgress progress = [&](uint64_t done, uint64_t total) {
          // Per mille in whole numbers: 3 of 8 gives 3000 / 8 = 375. A total of 0 counts as done,
          // which also avoids dividing by zero.
          progress_.store(total ? static_cast<int>(done * 1000 / total) : 1000);
          // A few messages a second are enough for a line of text.
          if (Clock::now() - told < std::chrono::milliseconds(100)) return;
          told = Clock::now();
          if (notify) notify();
        };
        if (walk(*job, progress)) {
          std::lock_guard lock(mutex_);
          ready_ = std::make_unique<Survey>(std::move(*job));
        }
        // Cleared after ready_ is filled and before the last notice, so an owner told of the end
        // finds both settled.
        running_.store(false);
        if (notify) notify();
        return 0;
      });
  if (!started) running_.store(false);
}

void BackgroundIndex::Stop() {
  stop_.store(true);
  thread_.Join();
  running_.store(false);
  // Reset after the join, so a result the worker stored while being stopped is dropped too.
  std::lock_guard lock(mutex_);
  ready_.reset();
}

std::unique_ptr<BackgroundIndex::Survey> BackgroundIndex::TakeReady() {
  std::lock_guard lock(mutex_);
  return std::move(ready_);
}

}  // namespace varnel
