#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Event.h"
#include "platform/File.h"
#include "platform/Thread.h"

namespace varnel {

// The only way backup files are read: 32-bit file offsets, in direct mode
// (every read goes to the file) or in mapped mode (reads are served from a
// private copy of one 640 KB window of the file, optionally with a "PreLoad"
// thread that copies the following window ahead of time).
//
// The windows are read, not mapped: a file cut short under the reader, or a
// disc that fails, then ends the data (a short window, 0 results) instead of
// faulting the process. The last window holds what remains of the file.
//
// One thread at a time calls the operations; the read-ahead thread shares only
// the atomic command words and the prefetch buffer with it.
class FileIO {
 public:
  static constexpr uint32_t kWindowSize = 655'360;  // 0xA0000, ten 64 KB units

  // sleep serves the thread start and stop handshakes (tests need not wait in real time).
  explicit FileIO(SleepFunction sleep = {});
  virtual ~FileIO();
  FileIO(const FileIO&) = delete;
  FileIO& operator=(const FileIO&) = delete;

  // What other openers of the file may do. Linux has no sharing modes: the
  // wish is kept for the record only.
  enum class Sharing { Exclusive, SharedRead };

  // Opens the file for reading (the reader never writes). A path longer than
  // the path field is refused, and so is anything but a regular file (without
  // waiting on a FIFO).
  int Open(const std::string& path, Sharing sharing = Sharing::SharedRead);
  // Why the last Open failed.
  const Error& LastOpenError() const { return openError_; }
  int Close();
  uint32_t GetSize() const;
  // The whole size, which may not fit 32 bits: what such offsets cannot reach
  // is refused rather than read wrapped.
  uint64_t GetFullSize() const;
  uint32_t GetPosition() const { return position_; }
  // Bytes read, 0 on failure and at the end of mapped data (a read that would
  // pass the end of the file). In mapped mode a count above one window is refused.
  uint32_t Read(void* buffer, uint32_t count);
  int Seek(SeekOrigin origin, int32_t distance);
  int BeginMapping();
  void EndMapping();
  void OpenMapped(const std::string& path);
  void EnablePreload();
  void DisablePreload();

  bool IsOpen() const { return file_.has_value(); }
  bool IsMapped() const { return mapped_ != 0; }
  bool IsPreloadEnabled() const { return preloadEnabled_.load() != 0; }
  bool IsPreloadRunning() const { return preloadRunning_.load() != 0 && !preloadThread_.HasEnded(); }
  const std::string& Path() const { return path_; }

 private:
  int StartPreloadThread();
  void StopPreloadThread();
  uint32_t PreloadLoop();
  void Fetch();
  void RequestNextWindow();
  bool WaitForPrefetch();
  void ClearPrefetch();
  // The pending fetch of the window after the current one, waited for; its
  // size, or nothing when there is none to take (none asked, or it failed).
  std::optional<uint32_t> TakePrefetch();
  // Reads the window at base into the prefetch buffer (no fetch may be
  // pending): the bytes there, 0 when none.
  uint32_t ReadWindow(uint64_t base);
  // The prefetch buffer becomes the current window.
  void AdoptWindow(uint32_t base, uint32_t size);

  int32_t mapped_ = 0;
  std::optional<File> file_;
  Error openError_;
  std::string path_;
  uint32_t position_ = 0;
  uint32_t windowBase_ = 0;
  uint32_t windowSize_ = 0;    // bytes the current window holds: kWindowSize but at the end
  uint32_t windowOffset_ = 0;  // may equal windowSize_: the next read starts the next window
  std::unique_ptr<uint8_t[]> windowBuffer_;

  std::atomic<int32_t> preloadRunning_{0};
  std::atomic<int32_t> preloadEnabled_{0};
  std::shared_ptr<Event> preloadEvent_;
  // Written by the reading thread before the release store of preloadCommand;
  // the thread's results are published by the release store of prefetchDone.
  std::atomic<int32_t> preloadCommand_{0};
  std::atomic<int32_t> prefetchDone_{0};
  std::atomic<int32_t> prefetchPending_{0};
  std::atomic<int32_t> prefetchFailed_{0};
  std::atomic<uint32_t> prefetchOffset_{0};
  std::atomic<uint32_t> prefetchSize_{0};  // bytes fetched
  std::unique_ptr<uint8_t[]> prefetchBuffer_;
  std::optional<File> preloadFile_;  // the thread's own handle, so a Close cannot pull the file away
  SleepFunction sleep_;
  Thread preloadThread_;  // last, so it is joined before anything it touches goes
};

}  // namespace varnel
