#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "backup/FileIO.h"
#include "backup/IndexHooks.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "playback/EnginePanel.h"
#include "playback/FramePipeline.h"
#include "playback/PassResult.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"

namespace varnel {

// Told of every record handed to the display and of every pass that pauses
// the engine; headless tools print them. Called on the loading thread.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  virtual void OnHandOver(const FrameSlot& /*slot*/, int /*fileIndex*/, uint32_t /*offset*/) {}
  virtual void OnPassEnded(PlayMode /*mode*/, PassResult /*result*/) {}
};

// The parts of the engine that the walkers work on, all owned by the engine.
struct EngineParts {
  PlaybackState& state;
  PlaybackSettings& settings;
  FileIO& reader;
  FramePipeline& pipeline;
  PicturePacer& pacer;
  EnginePanel& panel;
  IndexHooks& hooks;
  std::atomic<int32_t>& loadRunning;
  Event& displayEvent;
  LoadObserver* observer = nullptr;
};

// Moves the reader to an offset anywhere in a 32-bit file, although one seek
// carries a signed 32-bit distance.
int SeekToOffset(FileIO& reader, uint32_t offset);
inline bool ReadExact(FileIO& reader, void* buffer, uint32_t count) { return reader.Read(buffer, count) == count; }

// A filled slot goes to the display thread: the observer hears of it, the
// slot is published and the display thread woken. Loading thread.
void HandOver(EngineParts& parts, int slotIndex, int fileIndex, uint32_t offset);

}  // namespace varnel
