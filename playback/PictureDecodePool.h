#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backup/PlayMode.h"
#include "display/FrameRenderer.h"
#include "platform/Dib.h"

namespace varnel {

// A recorder picture decoded by the pool, with what the display thread
// decided about it when it took the record.
struct DecodedPicture {
  const uint8_t* record = nullptr;  // the pool's copy: header at 0
  int32_t size = 0;
  bool decoded = false;
  BITMAPINFO info{};
  const uint8_t* pixels = nullptr;
  size_t pixelBytes = 0;
  PlayMode mode = PlayMode::Stop;
  bool recording = false;
  DecodedPictureWork* work = nullptr;  // the renderer's, done after the decode; or null
};

// Decoders on threads of their own, one J2KDecoder each, fed in record order
// by the display thread and emptied by it in the same order. Every buffer is
// made when the pool is: a picture costs one copy of its record in and none
// of its pixels out (the display stores them straight from the pool).
//
// Threads: Submit, Oldest, PopOldest and Discard belong to one thread (the
// display thread); the workers touch only the jobs handed to them. The
// renderer's work beside the decode (FrameRenderer::AfterDecode) runs on the
// workers, its BeforeDecode in Submit.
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
  void Submit(const uint8_t* record, int32_t size, PlayMode mode, bool recording, bool withWork);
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

  FrameRenderer* renderer_;
  std::vector<std::unique_ptr<Job>> jobs_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  uint64_t submitted_ = 0;  // under mutex_
  uint64_t taken_ = 0;      // by the workers, under mutex_
  uint64_t collected_ = 0;  // under mutex_
  bool stopping_ = false;
  std::vector<std::thread> threads_;  // last: joined before the jobs go
};

}  // namespace varnel
