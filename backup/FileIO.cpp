#include "backup/FileIO.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "backup/PathUnits.h"
#include "platform/Sleep.h"

namespace varnel {
namespace {

constexpr int32_t kCommandIdle = 0;
constexpr int32_t kCommandFetch = 1;
constexpr int32_t kCommandCancel = 2;
// The read-ahead thread waits for its event in slices of this length, so that
// a wake-up taken by another reader of the shared event only delays it.
constexpr uint32_t kWaitSliceMs = 50;
// Offsets are 32-bit: no window reaches past the last one, so that a
// position at the end of a window still fits.
constexpr uint64_t kOffsetLimit = UINT32_MAX;

}  // namespace

FileIO::FileIO(SleepFunction sleep)
    : windowBuffer_(new uint8_t[kWindowSize]()),
      prefetchBuffer_(new uint8_t[kWindowSize]()),
      sleep_(sleep ? std::move(sleep) : SleepFunction([](uint32_t ms) { Sleep(ms); })) {}

FileIO::~FileIO() {
  EndMapping();
  Close();
}

int FileIO::Open(const std::string& path, Sharing /*sharing*/) {
  // A mapping of the old file must not go on serving reads of the new one.
  EndMapping();
  Close();
  if (!FitsPathField(path)) {
    openError_ = {ErrorKind::PathTooLong, "path too long"};
    return 0;
  }
  Result<File> opened = File::Open(path, /*wantRead=*/true, /*wantWrite=*/false);
  if (!opened) {
    openError_ = opened.Failure();
    return 0;
  }
  file_ = std::move(*opened);
  path_ = path;
  position_ = 0;
  return 1;
}

int FileIO::Close() {
  file_.reset();
  position_ = 0;
  return 1;
}

uint32_t FileIO::GetSize() const {
  if (!file_) return 0;
  const auto size = file_->Size();
  return size ? static_cast<uint32_t>(*size) : 0;
}

uint64_t FileIO::GetFullSize() const {
  if (!file_) return 0;
  return file_->Size().ValueOr(0);
}

uint32_t FileIO::ReadWindow(uint64_t base) {
  if (!file_ || base >= kOffsetLimit) return 0;
  const auto length = static_cast<size_t>(std::min<uint64_t>(kWindowSize, kOffsetLimit - base));
  const long got = file_->ReadAt(base, prefetchBuffer_.get(), length);
  return got > 0 ? static_cast<uint32_t>(got) : 0;
}

void FileIO::AdoptWindow(uint32_t base, uint32_t size) {
  std::swap(windowBuffer_, prefetchBuffer_);
  windowBase_ = base;
  windowSize_ = size;
}

std::optional<uint32_t> FileIO::TakePrefetch() {
  if (!preloadEnabled_.load() || !prefetchPending_.load()) return std::nullopt;
  const bool done = WaitForPrefetch();
  prefetchDone_.store(0);
  prefetchPending_.store(0);
  if (!done || prefetchFailed_.load() || prefetchOffset_.load() != uint64_t{windowBase_} + kWindowSize)
    return std::nullopt;
  return prefetchSize_.load();
}

uint32_t FileIO::Read(void* buffer, uint32_t count) {
  if (!file_) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  if (!mapped_) {
    const long got = file_->Read(out, count);
    if (got < 0) return 0;
    position_ += static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got);
  }

  if (count == 0 || count > kWindowSize) return 0;
  const uint32_t avail = windowSize_ - windowOffset_;
  if (count <= avail) {
    std::memcpy(out, windowBuffer_.get() + windowOffset_, count);
    windowOffset_ += count;
    position_ += count;
    if (preloadEnabled_.load() && !prefetchPending_.load() && windowSize_ == kWindowSize) RequestNextWindow();
    return count;
  }

  // A window shorter than a whole one is the last: the data ends in it.
  if (windowSize_ < kWindowSize) return 0;
  const uint32_t rest = count - avail;
  const uint64_t nextBase = uint64_t{windowBase_} + kWindowSize;
  const std::optional<uint32_t> fetched = TakePrefetch();
  const uint32_t nextSize = fetched ? *fetched : ReadWindow(nextBase);
  if (nextSize < rest) return 0;
  std::memcpy(out, windowBuffer_.get() + windowOffset_, avail);
  AdoptWindow(static_cast<uint32_t>(nextBase), nextSize);
  std::memcpy(out + avail, windowBuffer_.get(), rest);
  windowOffset_ = rest;
  position_ += count;
  return count;
}

int FileIO::Seek(SeekOrigin origin, int32_t distance) {
  if (!file_) return 0;
  const auto size64 = file_->Size();
  if (!size64) return 0;
  const int64_t size = static_cast<int64_t>(*size64);

  if (!mapped_) {
    int64_t target;
    if (origin == SeekOrigin::Begin) {
      target = static_cast<uint32_t>(distance);  // file offsets are unsigned 32-bit
    } else if (origin == SeekOrigin::End) {
      target = size + distance;
    } else {
      target = int64_t{position_} + distance;
    }
    if (target < 0 || target > size || target > std::numeric_limits<uint32_t>::max()) return 0;
    if (!file_->Seek(target, SeekOrigin::Begin)) return 0;
    position_ = static_cast<uint32_t>(target);
    return 1;
  }

  int64_t target;
  if (origin == SeekOrigin::Begin) {
    target = distance < 0 ? 0 : distance;
  } else if (origin == SeekOrigin::End) {
    target = distance < 0 ? size + distance : size;
  } else {
    target = int64_t{position_} + distance;
  }
  // The end of the file may be sought (reads there give 0), not past it.
  const bool reachable = target >= 0 && target <= size && target < static_cast<int64_t>(kOffsetLimit);
  const int64_t base = reachable ? target - target % kWindowSize : -1;
  if (base != windowBase_) {
    // A fetch in flight is taken first, so that the thread is idle before
    // its buffer is used again, and kept when it is the window wanted.
    const std::optional<uint32_t> fetched = TakePrefetch();
    if (fetched && base == int64_t{windowBase_} + kWindowSize) AdoptWindow(static_cast<uint32_t>(base), *fetched);
    if (!reachable) return 0;
    if (base != windowBase_) {
      const uint32_t got = ReadWindow(static_cast<uint64_t>(base));
      if (target - base > got) return 0;  // the file was cut meanwhile
      AdoptWindow(static_cast<uint32_t>(base), got);
    }
  }
  if (target - windowBase_ > windowSize_) return 0;
  windowOffset_ = static_cast<uint32_t>(target - windowBase_);
  position_ = windowBase_ + windowOffset_;
  return 1;
}

int FileIO::BeginMapping() {
  if (!file_) return 0;
  EndMapping();
  const uint32_t got = ReadWindow(0);
  if (got == 0) return 0;
  AdoptWindow(0, got);
  windowOffset_ = 0;
  // The window starts at 0, so the position does too.
  position_ = 0;
  mapped_ = 1;
  return 1;
}

void FileIO::EndMapping() {
  if (preloadEnabled_.load()) DisablePreload();
  StopPreloadThread();
  ClearPrefetch();
  // Direct reads go on from here. lseek to an offset of an open regular file
  // fails only on a bad descriptor, which the next read reports.
  if (mapped_ && file_) static_cast<void>(file_->Seek(position_, SeekOrigin::Begin));
  mapped_ = 0;
}

void FileIO::OpenMapped(const std::string& path) {
  if (Open(path, Sharing::Exclusive)) BeginMapping();
}

void FileIO::EnablePreload() {
  preloadEnabled_.store(1);
  StartPreloadThread();
  if (!prefetchPending_.load() && windowSize_ == kWindowSize) RequestNextWindow();
}

void FileIO::DisablePreload() {
  preloadEnabled_.store(0);
  StopPreloadThread();
  // A window fetched for an earlier position must not be adopted later.
  ClearPrefetch();
}

void FileIO::RequestNextWindow() {
  const uint64_t next = uint64_t{windowBase_} + kWindowSize;
  if (next >= kOffsetLimit) return;
  prefetchOffset_.store(static_cast<uint32_t>(next));
  prefetchPending_.store(1);
  prefetchDone_.store(0);
  preloadCommand_.store(kCommandFetch, std::memory_order_release);
  if (preloadEvent_) preloadEvent_->Set();
}

bool FileIO::WaitForPrefetch() {
  while (!prefetchDone_.load(std::memory_order_acquire)) {
    // A thread that is gone will never finish the fetch.
    if (!preloadRunning_.load() || preloadThread_.HasEnded()) return prefetchDone_.load(std::memory_order_acquire) != 0;
    YieldProcessor();
  }
  return true;
}

void FileIO::ClearPrefetch() {
  preloadCommand_.store(kCommandIdle);
  prefetchPending_.store(0);
  prefetchDone_.store(0);
  prefetchFailed_.store(0);
}

int FileIO::StartPreloadThread() {
  if (preloadRunning_.load()) StopPreloadThread();
  preloadEvent_ = OpenNamedEvent("PreLoad");
  preloadFile_.reset();
  if (file_) {
    if (Result<File> own = file_->Duplicate()) preloadFile_ = std::move(*own);
  }
  preloadRunning_.store(1);
  if (!preloadThread_.Start("PreLoad", [this] { return PreloadLoop(); })) {
    preloadRunning_.store(0);
    return 0;
  }
  sleep_(50);
  return 1;
}

void FileIO::StopPreloadThread() {
  if (!preloadRunning_.load()) return;
  StopThreadHandshake(preloadRunning_, *preloadEvent_, preloadThread_, sleep_);
  // The run flag is clear and every wait of the thread is bounded, so even a
  // thread the handshake gave up on ends soon: wait for it before the
  // prefetch state can be reused.
  preloadThread_.Join();
  preloadFile_.reset();
  preloadEvent_.reset();
  ClearPrefetch();
}

uint32_t FileIO::PreloadLoop() {
  while (preloadRunning_.load() == 1) {
    const int32_t command = preloadCommand_.load(std::memory_order_acquire);
    if (command == kCommandIdle) {
      preloadEvent_->WaitFor(kWaitSliceMs);
    } else if (command == kCommandFetch) {
      // Taken before the fetch, so a request made as soon as this fetch is
      // seen done is not wiped out by the reset.
      if (preloadCommand_.exchange(kCommandIdle, std::memory_order_acq_rel) == kCommandFetch) Fetch();
    } else if (command == kCommandCancel) {
      preloadCommand_.store(kCommandIdle);
    }
    Sleep(1);
  }
  return 0;
}

void FileIO::Fetch() {
  if (!prefetchPending_.load()) return;
  const uint64_t offset = prefetchOffset_.load();
  long got = -1;
  if (preloadFile_ && offset < kOffsetLimit) {
    const auto length = static_cast<size_t>(std::min<uint64_t>(kWindowSize, kOffsetLimit - offset));
    got = preloadFile_->ReadAt(offset, prefetchBuffer_.get(), length);
  }
  // Nothing there (the end of the file, or a failed read) is the end of the data.
  prefetchSize_.store(got > 0 ? static_cast<uint32_t>(got) : 0);
  prefetchFailed_.store(got > 0 ? 0 : 1);
  prefetchDone_.store(1, std::memory_order_release);
}

}  // namespace varnel
