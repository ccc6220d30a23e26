#include "backup/FileIO.h"

#include <cstring>
#include <limits>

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

}  // namespace

FileIO::FileIO(SleepFunction sleep)
    : windowBuffer_(new uint8_t[kWindowSize]()),
      prefetchBuffer_(new uint8_t[kWindowSize]()),
      sleep_(sleep ? std::move(sleep) : SleepFunction([](uint32_t ms) { Sleep(ms); })) {}

FileIO::~FileIO() {
  EndMapping();
  Close();
}

int FileIO::Open(const std::string& path, int /*shareRead*/, int /*shareWrite*/, int wantRead, int wantWrite) {
  // A mapping of the old file must not go on serving reads of the new one.
  EndMapping();
  Close();
  if (!FitsPathField(path)) return 0;
  auto opened = File::Open(path, wantRead != 0, wantWrite != 0);
  if (!opened) return 0;
  file_ = std::move(opened);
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

bool FileIO::MapWindow(uint64_t base) {
  if (!mapping_) return false;
  MappedView view = mapping_->Map(base, kWindowSize);
  if (!view) return false;
  std::memcpy(windowBuffer_.get(), view.Data(), kWindowSize);
  view_ = std::move(view);
  return true;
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

  if (count > kWindowSize) return 0;
  const uint32_t avail = windowSize_ - windowOffset_;
  const bool preload = preloadEnabled_.load() != 0;
  if (count < avail) {
    std::memcpy(out, windowBuffer_.get() + windowOffset_, count);
    if (preload) {
      if (!prefetchPending_.load()) {
        RequestNextWindow();
      } else if (prefetchDone_.load(std::memory_order_acquire) && prefetchFailed_.load()) {
        // The window after this one cannot be mapped: the data ends here.
        prefetchDone_.store(0);
        prefetchPending_.store(0);
        return 0;
      }
    }
    windowOffset_ += count;
    position_ += count;
    return count;
  }

  std::memcpy(out, windowBuffer_.get() + windowOffset_, avail);
  bool adopted = false;
  if (preload && prefetchPending_.load()) {
    const bool done = WaitForPrefetch();
    prefetchDone_.store(0);
    prefetchPending_.store(0);
    if (done) {
      if (prefetchFailed_.load()) return 0;
      windowBase_ = prefetchOffset_.load();
      std::memcpy(windowBuffer_.get(), prefetchBuffer_.get(), kWindowSize);
      view_.Unmap();
      adopted = true;
    }
  }
  if (!adopted) {
    // The window moves only once the next one is in hand.
    if (!MapWindow(uint64_t{windowBase_} + windowSize_)) return 0;
    windowBase_ += windowSize_;
  }
  std::memcpy(out + avail, windowBuffer_.get(), count - avail);
  windowOffset_ = count - avail;
  position_ += count;
  return count;
}

int FileIO::Seek(int origin, int32_t distance) {
  if (!file_) return 0;
  const auto size64 = file_->Size();
  if (!size64) return 0;
  const int64_t size = static_cast<int64_t>(*size64);

  if (!mapped_) {
    int64_t target;
    if (origin == 0) {
      target = static_cast<uint32_t>(distance);  // file offsets are unsigned 32-bit
    } else if (origin == 2) {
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
  if (origin == 0) {
    target = distance < 0 ? 0 : distance;
  } else if (origin == 2) {
    target = distance < 0 ? size + distance : size;
  } else {
    target = int64_t{position_} + distance;
  }
  const bool reachable = target >= 0 && target <= std::numeric_limits<uint32_t>::max();
  int64_t base = reachable ? target - target % kWindowSize : -1;
  if (base != windowBase_) {
    if (preloadEnabled_.load() && prefetchPending_.load()) {
      const bool done = WaitForPrefetch();
      // Only a fetched window is adopted: a failed one holds no data.
      if (done && !prefetchFailed_.load()) {
        windowBase_ = prefetchOffset_.load();
        std::memcpy(windowBuffer_.get(), prefetchBuffer_.get(), kWindowSize);
        view_.Unmap();
      }
      prefetchDone_.store(0);
      prefetchPending_.store(0);
    }
    if (!reachable) return 0;
    if (base != windowBase_) {
      if (base + kWindowSize > size) {
        base -= kWindowSize;
        target -= kWindowSize;
      }
      if (base < 0 || !MapWindow(static_cast<uint64_t>(base))) return 0;
      windowBase_ = static_cast<uint32_t>(base);
    }
  }
  windowOffset_ = static_cast<uint32_t>(target - windowBase_);
  position_ = windowBase_ + windowOffset_;
  return 1;
}

int FileIO::BeginMapping() {
  if (!file_) return 0;
  EndMapping();
  auto mapping = FileMapping::Create(*file_);
  if (!mapping) return 0;
  MappedView view = mapping->Map(0, kWindowSize);
  if (!view) {
    mapped_ = 0;
    return 0;
  }
  std::memcpy(windowBuffer_.get(), view.Data(), kWindowSize);
  mapping_ = std::move(mapping);
  view_ = std::move(view);
  windowBase_ = 0;
  windowOffset_ = 0;
  windowSize_ = kWindowSize;
  // The window starts at 0, so the position does too.
  position_ = 0;
  mapped_ = 1;
  return 1;
}

void FileIO::EndMapping() {
  if (preloadEnabled_.load()) DisablePreload();
  StopPreloadThread();
  ClearPrefetch();
  view_.Unmap();
  mapping_.reset();
  if (mapped_ && file_) file_->Seek(position_, SeekOrigin::Begin);  // direct reads go on from here
  mapped_ = 0;
}

void FileIO::OpenMapped(const std::string& path) {
  if (Open(path, 0, 0, 1, 0)) BeginMapping();
}

void FileIO::EnablePreload() {
  preloadEnabled_.store(1);
  StartPreloadThread();
  if (!prefetchPending_.load()) RequestNextWindow();
}

void FileIO::DisablePreload() {
  preloadEnabled_.store(0);
  StopPreloadThread();
  // A window fetched for an earlier position must not be adopted later.
  ClearPrefetch();
}

void FileIO::RequestNextWindow() {
  prefetchOffset_.store(windowBase_ + windowSize_);
  prefetchPending_.store(1);
  prefetchDone_.store(0);
  preloadCommand_.store(kCommandFetch, std::memory_order_release);
  if (preloadEvent_) preloadEvent_->Set();
}

bool FileIO::WaitForPrefetch() {
  while (!prefetchDone_.load(std::memory_order_acquire)) {
    // A thread that is gone will never finish the fetch.
    if (!preloadRunning_.load() || preloadThread_.HasEnded())
      return prefetchDone_.load(std::memory_order_acquire) != 0;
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
  preloadMapping_ = mapping_;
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
  preloadMapping_.reset();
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
  const uint32_t offset = prefetchOffset_.load();
  MappedView view = preloadMapping_ ? preloadMapping_->Map(offset, prefetchSize_) : MappedView{};
  if (view) {
    std::memcpy(prefetchBuffer_.get(), view.Data(), kWindowSize);
    view.Unmap();
    prefetchFailed_.store(0);
  } else {
    prefetchFailed_.store(1);
  }
  prefetchDone_.store(1, std::memory_order_release);
}

}  // namespace varnel
