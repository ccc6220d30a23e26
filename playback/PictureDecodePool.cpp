#include "playback/PictureDecodePool.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "display/CImageCodec.h"
#include "display/CameraCodeReader.h"
#include "platform/PixelBuffer.h"
#include "platform/codec/J2KDecoder.h"
#include "platform/codec/J2KSizeMarker.h"
#include "playback/FrameSlot.h"
#include "records/RecordRules.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {

struct PictureDecodePool::Job {
  std::unique_ptr<uint8_t[]> record{new uint8_t[kFrameSlotCapacity]};
  // A recorder picture's size from the start, grown for a larger block-stream
  // picture by the worker decoding into it.
  PixelBuffer pixels{kJ2KDestinationBytes};
  std::unique_ptr<DecodedPictureWork> work;
  bool prepare = false;  // the renderer's work beside the decode asked for
  DecodedPicture picture;
  bool done = false;  // under the pool's mutex_
};

namespace {

// Pictures are shown in order: while the display thread waits for the
// oldest one, a second job per worker keeps every worker busy (16 workers
// showed 15-20 % more pictures than with one job each and two spare). A
// single worker still gets two spare jobs: one being shown, one copied in.
int JobCount(int workers) { return std::max(2 * workers, workers + 2); }

// What a channel picture's decode asks of the renderer once its size is read.
struct HalvingsQuestion {
  FrameRenderer* renderer;
  DecodedPictureWork* work;
  const DecodedPicture* picture;
  int answer = 0;
};

int AskHalvings(const void* context, int32_t width, int32_t height) {
  auto& q = *static_cast<HalvingsQuestion*>(const_cast<void*>(context));
  constexpr int32_t header = static_cast<int32_t>(sizeof(RvdeBlockHeader));
  const DecodedPicture& p = *q.picture;
  q.answer = q.renderer->ChannelDecodeHalvings(*q.work, p.channel, p.record + header, p.size - header, width, height);
  return q.answer;
}

// The reduction the renderer asks for a recorder picture, once the camera
// code is read from its top rows decoded whole (the reduced decode blurs
// them); 0 when nothing is to be reduced.
int RecorderReduction(J2KDecoder& decoder, std::vector<uint8_t>& codeRows, FrameRenderer& renderer,
                      DecodedPictureWork& work, const DecodedPicture& p) {
  const uint32_t offset = PictureOffset(FrameHeader::FromBytes(p.record));
  const uint8_t* source = p.record + offset;
  const auto length = static_cast<size_t>(p.size) - offset;
  J2KDeclaredSize declared;
  if (!ReadJ2KDeclaredSize(source, length, declared) || declared.width > kMaxPictureSide ||
      declared.height > kMaxPictureSide)
    return 0;
  const auto width = static_cast<int32_t>(declared.width);
  const auto height = static_cast<int32_t>(declared.height);
  if (renderer.RecorderDecodeReduction(work, p.record, p.size, width, height, -1) <= 0) return 0;
  const FrameKind kind = ClassifyFrameKind(p.record);
  const RECT area = CameraCodeArea(kind);
  if (area.right > width || area.bottom > height) return 0;
  // The code's rows at the picture's width, as the reader addresses them.
  codeRows.resize(static_cast<size_t>(width) * static_cast<size_t>(area.bottom) * 4);
  int w = 0, h = 0;
  if (decoder.DecodeArea(source, static_cast<int>(length), area.left, area.top, area.right, area.bottom,
                         codeRows.data(), codeRows.size(), w, h) != kJ2KOk)
    return 0;
  const int code = ReadCameraCode(TopDown32Info(width, area.bottom), codeRows.data(), codeRows.size(), kind);
  return renderer.RecorderDecodeReduction(work, p.record, p.size, width, height, code);
}

// work: the job's, asked for a reduced decode unless the picture is captured.
// Returns the halvings decoded at.
int Decode(J2KDecoder& decoder, std::vector<uint8_t>& codeRows, std::optional<CImageCodec>& codec, PixelBuffer& pixels,
           DecodedPicture& p, FrameRenderer* renderer, DecodedPictureWork* work) {
  p.decoded = false;
  if (p.channel >= 0) {
    // Made for the first block-stream picture: its staging buffer would only
    // weigh on a recorder backup's memory.
    if (!codec) codec.emplace();
    constexpr int32_t header = static_cast<int32_t>(sizeof(RvdeBlockHeader));
    int32_t width = 0, height = 0;
    HalvingsQuestion question{renderer, work, &p};
    const bool ask = renderer && work && !p.recording;
    p.decoded = p.size > header && codec->DecodeJpegTopDown32(p.record + header, p.size - header, pixels, width, height,
                                                              p.info, ask ? &AskHalvings : nullptr, &question);
    p.pixels = pixels.Data();
    p.pixelBytes = pixels.Capacity();
    return p.decoded ? question.answer : 0;
  }
  if (p.size <= static_cast<int32_t>(sizeof(FrameHeader))) return 0;
  const uint32_t offset = PictureOffset(FrameHeader::FromBytes(p.record));
  if (static_cast<uint32_t>(p.size) <= offset) return 0;
  int width = 0, height = 0;
  p.pixels = pixels.Data();
  p.pixelBytes = pixels.Capacity();
  const uint8_t* source = p.record + offset;
  const int32_t length = p.size - static_cast<int32_t>(offset);
  const int reduction =
      renderer && work && !p.recording ? RecorderReduction(decoder, codeRows, *renderer, *work, p) : 0;
  if (reduction > 0) {
    int reduced = 0;
    p.decoded = decoder.DecodeReduced(source, length, reduction, pixels.Data(), width, height, &p.info, p.pixelBytes,
                                      &reduced) == kJ2KOk;
    return p.decoded ? reduced : 0;
  }
  p.decoded = decoder.DecodeBuf(source, length, pixels.Data(), width, height, &p.info, p.pixelBytes) == kJ2KOk;
  return 0;
}

}  // namespace

PictureDecodePool::PictureDecodePool(int workers, FrameRenderer* renderer) : renderer_(renderer) {
  workers = std::max(workers, 1);
  for (int i = 0; i < JobCount(workers); ++i) {
    auto job = std::make_unique<Job>();
    job->picture.record = job->record.get();
    job->picture.pixels = job->pixels.Data();
    job->picture.pixelBytes = kJ2KDestinationBytes;
    if (renderer_) job->work = renderer_->MakeDecodedPictureWork();
    jobs_.push_back(std::move(job));
  }
  for (int i = 0; i < workers; ++i) {
    auto thread = std::make_unique<Thread>();
    if (thread->Start("Decode", [this] { return WorkerLoop(); })) threads_.push_back(std::move(thread));
  }
}

PictureDecodePool::~PictureDecodePool() {
  {
    MutexLock lock(mutex_);
    running_.store(0);
  }
  work_.notify_all();
  // The handshake's sleeps end as soon as every worker has: the workers stop
  // together, so the first one's wait is all the stop costs.
  const SleepFunction waitForEnds = [this](uint32_t ms) {
    MutexLock lock(mutex_);
    const auto allEnded = [this]() REQUIRES(mutex_) { return endedWorkers_ == static_cast<int>(threads_.size()); };
    if (done_.wait_for(lock.Native(), std::chrono::milliseconds(ms), allEnded)) {
      // A worker's loop has returned; its thread notes its end just after.
      lock.Unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 1)));
    }
  };
  for (auto& t : threads_) StopThreadHandshake(running_, stopEvent_, *t, waitForEnds);
}

bool PictureDecodePool::HasRoom() const {
  MutexLock lock(mutex_);
  return submitted_ - collected_ < jobs_.size();
}

bool PictureDecodePool::Empty() const {
  MutexLock lock(mutex_);
  return submitted_ == collected_;
}

bool PictureDecodePool::OldestDone() const {
  MutexLock lock(mutex_);
  return collected_ < submitted_ && jobs_[collected_ % jobs_.size()]->done;
}

PictureDecodePool::Job* PictureDecodePool::NextJob() {
  MutexLock lock(mutex_);
  if (submitted_ - collected_ >= jobs_.size()) return nullptr;
  // The job is the display thread's until it is counted as submitted.
  return jobs_[submitted_ % jobs_.size()].get();
}

void PictureDecodePool::Queue(Job& job, PlayMode mode, bool recording, bool withWork, bool paced) {
  job.picture.mode = mode;
  job.picture.recording = recording;
  job.picture.paced = paced;
  job.prepare = withWork && job.work;
  job.picture.work = nullptr;  // set by the worker
  job.picture.handedIn = std::chrono::steady_clock::now();
  // Noted for every picture: its decode's size depends on it.
  if (job.work) renderer_->BeforeDecode(*job.work);
  {
    MutexLock lock(mutex_);
    job.done = false;
    ++submitted_;
  }
  work_.notify_one();
}

void PictureDecodePool::Submit(const uint8_t* record, int32_t size, PlayMode mode, bool recording, bool withWork,
                               bool paced) {
  Job* job = NextJob();
  if (!job) return;
  const int32_t n = std::clamp<int32_t>(size, 0, kFrameSlotCapacity);
  std::memcpy(job->record.get(), record, static_cast<size_t>(n));
  job->picture.size = n;
  job->picture.channel = -1;
  job->picture.firstOfBlock = job->picture.lastOfBlock = false;
  Queue(*job, mode, recording, withWork, paced);
}

void PictureDecodePool::SubmitChannel(const uint8_t* header, const uint8_t* data, int32_t bytes, int channel,
                                      bool firstOfBlock, bool lastOfBlock, PlayMode mode, bool recording, bool withWork,
                                      bool paced) {
  Job* job = NextJob();
  if (!job) return;
  constexpr int32_t kHeader = static_cast<int32_t>(sizeof(RvdeBlockHeader));
  const int32_t n = std::clamp<int32_t>(bytes, 0, kFrameSlotCapacity - kHeader);
  std::memcpy(job->record.get(), header, kHeader);
  std::memcpy(job->record.get() + kHeader, data, static_cast<size_t>(n));
  job->picture.size = kHeader + n;
  job->picture.channel = channel;
  job->picture.firstOfBlock = firstOfBlock;
  job->picture.lastOfBlock = lastOfBlock;
  Queue(*job, mode, recording, withWork, paced);
}

const DecodedPicture* PictureDecodePool::Oldest(int waitMs) {
  MutexLock lock(mutex_);
  const auto ready = [&]()
                         REQUIRES(mutex_) { return collected_ < submitted_ && jobs_[collected_ % jobs_.size()]->done; };
  if (!done_.wait_for(lock.Native(), std::chrono::milliseconds(waitMs), ready)) return nullptr;
  return &jobs_[collected_ % jobs_.size()]->picture;
}

void PictureDecodePool::PopOldest() {
  MutexLock lock(mutex_);
  if (collected_ < submitted_ && jobs_[collected_ % jobs_.size()]->done) ++collected_;
}

void PictureDecodePool::Discard() {
  MutexLock lock(mutex_);
  while (collected_ < submitted_) {
    done_.wait(lock.Native(), [&]() REQUIRES(mutex_) { return jobs_[collected_ % jobs_.size()]->done; });
    ++collected_;
  }
}

uint32_t PictureDecodePool::WorkerLoop() {
  J2KDecoder decoder;
  std::vector<uint8_t> codeRows;
  std::optional<CImageCodec> codec;
  MutexLock lock(mutex_);
  for (;;) {
    work_.wait(lock.Native(), [&]() REQUIRES(mutex_) { return !running_.load() || taken_ < submitted_; });
    if (!running_.load()) {
      ++endedWorkers_;
      done_.notify_all();
      return 0;
    }
    Job& job = *jobs_[taken_++ % jobs_.size()];
    lock.Unlock();
    const int halvings = Decode(decoder, codeRows, codec, job.pixels, job.picture, renderer_, job.work.get());
    DecodedPicture& p = job.picture;
    // A reduced picture is shown with the work that knows it.
    p.work = job.prepare || halvings > 0 ? job.work.get() : nullptr;
    if (job.prepare && p.decoded) {
      if (p.channel >= 0) renderer_->AfterDecodeChannel(*p.work, p.channel, p.info, p.pixels, p.pixelBytes);
      else renderer_->AfterDecode(*p.work, p.record, p.size, p.info, p.pixels, p.pixelBytes);
    }
    lock.Lock();
    job.done = true;
    done_.notify_all();
  }
}

}  // namespace varnel
