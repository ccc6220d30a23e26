#pragma once
#include <atomic>
#include <cstdint>

#include "platform/Event.h"
#include "playback/FramePipeline.h"
#include "playback/LoadObserver.h"

namespace varnel {

// The walkers' side of the frame slots: a free slot to fill, its hand-over to
// the display thread, and whether the loading thread is still to run (a
// stopping thread leaves its slot unfilled). Loading thread, but for
// SetObserver, which belongs to the user-interface thread while the loading
// thread is stopped.
class LoadHandOver {
 public:
  LoadHandOver(FramePipeline& pipeline, const std::atomic<int32_t>& running, Event& displayEvent)
      : pipeline_(pipeline), running_(running), displayEvent_(displayEvent) {}

  void SetObserver(LoadObserver* observer) { observer_ = observer; }

  bool Running() const { return running_.load() != 0; }
  // The flag a wait of the loading thread ends on (the sound output's).
  const std::atomic<int32_t>& RunFlag() const { return running_; }

  // A free slot's index, or FramePipeline::kStopping once the thread stops.
  int AcquireFreeSlot() { return pipeline_.AcquireFreeSlot(running_); }
  FrameSlot& Slot(int index) { return pipeline_.Slot(index); }
  // The filled slot goes to the display thread with where its record came
  // from: the observer hears of it, the slot is published and the display
  // thread woken.
  void HandOver(int slotIndex, int fileIndex, uint32_t offset);
  // A seek was made: the record handed over next asks the display to fill the
  // panes the seek cleared.
  void FillPanesAtNextHandOver() { fillPanesAtNext_ = true; }
  // A pass that pauses the engine, told once the pause is set.
  void PassEnded(PlayMode mode, PassResult result) {
    if (observer_) observer_->OnPassEnded(mode, result);
  }

 private:
  FramePipeline& pipeline_;
  const std::atomic<int32_t>& running_;
  Event& displayEvent_;
  LoadObserver* observer_ = nullptr;
  bool fillPanesAtNext_ = false;
};

}  // namespace varnel
