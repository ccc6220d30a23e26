#pragma once
#include <cstdint>

#include "playback/FrameSlot.h"
#include "playback/PassResult.h"

namespace varnel {

// Told of every record handed to the display and of every pass that pauses
// the engine; headless tools print them. Called on the loading thread.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  virtual void OnHandOver(const FrameSlot& /*slot*/, int /*fileIndex*/, uint32_t /*offset*/) {}
  virtual void OnPassEnded(PlayMode /*mode*/, PassResult /*result*/) {}
};

}  // namespace varnel
