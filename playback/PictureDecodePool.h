#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/FrameRenderer.h"
#include "platform/Dib.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "platform/ThreadSafety.h"
#include "playback/PlayMode.h"

namespace varnel {

// A picture decoded by the pool, with what the display thread decided about
// it when it took the record.
struct DecodedPicture {
  // record: the pool's copy. A recorder picture: its record, header at 0. A
  // block-stream channel picture: the block's 512-byte header, then the
  // channel's data.
  const uint8_t* record = nullptr;
  int32_t size = 0;
  bool decoded = false;
  BITMAPINFO info{};
  const uint8_t* pixels = nullptr;
  size_t pixelBytes = 0;
  PlayMode mode = PlayMode::Stop;
  bool recording = false;
  // The pacing decided it before it was handed in (nothing left to note when
  // it is shown); else it is shown as it comes.
  bool paced = false;
  int channel = -1;           // 0..3 for a block-stream channel picture, else -1
  bool firstOfBlock = false;  // the first and the last channel picture handed in of its block
  bool lastOfBlock = false;
  DecodedPictureWork* work = nullptr;              // the renderer's, done after the decode; or null
  std::chrono::steady_clock::time_point handedIn;  // when it was submitted
};

// Decoders on threads of their own, one J2KDecoder and one CImageCodec each,
// fed in record order by the display thread and emptied by it in the same
// order. Every buffer is made when the pool is (a job's pixels grow for a
// larger block-stream picture than any before, and stay): a picture costs one copy of
// its record in and none of its pixels out (the display stores them straight
// from the pool).
//
// Threads: Submit, SubmitChannel, Oldest, PopOldest and Discard belong to one
// thread (the display thread); HasRoom, Empty and OldestDone answer any
// thread; the workers touch only the jobs handed to them. The renderer's work beside the decode
// (FrameRenderer::AfterDecode, AfterDecodeChannel) runs on the workers, its BeforeDecode in the submit.
class PictureDecodePool {
 public:
  // renderer (may be null) outlives the pool.
  PictureDecodePool(int workers, FrameRenderer* renderer);
  ~PictureDecodePool();
  PictureDecodePool(const PictureDecodePool&) = delete;
  PictureDecodePool& operator=(const PictureDecodePool&) = delete;

  int Workers() const { return static_cast<int>(threads_.size()); }
  bool HasRoom() const;
  bool Empty() const;
  // Copies the record (at most the frame-slot capacity) and queues it, with
  // the renderer's work beside the decode when withWork. Only while HasRoom.
  void Submit(const uint8_t* record, int32_t size, PlayMode mode, bool recording, bool withWork, bool paced = false);
  // One channel picture of a block-stream block (header: the block's 512
  // bytes; data: the channel's bytes), likewise.
  void SubmitChannel(const uint8_t* header, const uint8_t* data, int32_t bytes, int channel, bool firstOfBlock,
                     bool lastOfBlock, PlayMode mode, bool recording, bool withWork, bool paced);
  // True when the oldest queued picture is decoded and waits to be shown:
  // then the display thread, not the workers, sets the pace.
  bool OldestDone() const;

  // The oldest queued picture once its decode is done, waiting at most
  // waitMs for it; null when there is none yet.
  const DecodedPicture* Oldest(int waitMs);
  // Frees the oldest picture's job after Oldest answered it.
  void PopOldest();
  // Drops every queued picture, waiting for the decodes under way.
  void Discard();

 private:
  struct Job;
  uint32_t WorkerLoop();
  // The next job to fill, or null when there is no room.
  Job* NextJob();
  void Queue(Job& job, PlayMode mode, bool recording, bool withWork, bool paced);

  FrameRenderer* renderer_;
  std::vector<std::unique_ptr<Job>> jobs_;
  mutable Mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  uint64_t submitted_ GUARDED_BY(mutex_) = 0;
  uint64_t taken_ GUARDED_BY(mutex_) = 0;  // by the workers
  uint64_t collected_ GUARDED_BY(mutex_) = 0;
  // Cleared by the stop handshake; the workers look at it under mutex_.
  std::atomic<int32_t> running_{1};
  int endedWorkers_ GUARDED_BY(mutex_) = 0;
  Event stopEvent_;                               // the handshake's; the workers wait on work_ instead
  std::vector<std::unique_ptr<Thread>> threads_;  // last: joined before the jobs go
};

}  // namespace varnel
