#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

// Which lock guards which member, said so that clang's thread-safety analysis
// checks it (the "thread-safety" preset builds with -Wthread-safety -Werror).
// Other compilers see nothing.
#if defined(__clang__)
#define VARNEL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VARNEL_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) VARNEL_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY VARNEL_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) VARNEL_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) VARNEL_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) VARNEL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) VARNEL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) VARNEL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) VARNEL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) VARNEL_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) VARNEL_THREAD_ANNOTATION(assert_capability(x))
#define NO_THREAD_SAFETY_ANALYSIS VARNEL_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace varnel {

// std::mutex as a capability the analysis knows.
class CAPABILITY("mutex") Mutex {
 public:
  void Lock() ACQUIRE() { mutex_.lock(); }
  void Unlock() RELEASE() { mutex_.unlock(); }
  bool TryLock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Holds a Mutex for its scope. A condition's wait takes Native(): the wait
// gives the mutex back before it returns, so to the analysis it stays held;
// a predicate that reads guarded members says so with REQUIRES(mutex).
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~MutexLock() RELEASE() = default;
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  void Unlock() RELEASE() { lock_.unlock(); }
  void Lock() ACQUIRE() { lock_.lock(); }
  std::unique_lock<std::mutex>& Native() { return lock_; }

 private:
  std::unique_lock<std::mutex> lock_;
};

// std::recursive_mutex likewise, for a class whose locked calls call each other.
class CAPABILITY("mutex") RecursiveMutex {
 public:
  void Lock() ACQUIRE() { mutex_.lock(); }
  void Unlock() RELEASE() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

class SCOPED_CAPABILITY RecursiveMutexLock {
 public:
  explicit RecursiveMutexLock(RecursiveMutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~RecursiveMutexLock() RELEASE() { mutex_.Unlock(); }
  RecursiveMutexLock(const RecursiveMutexLock&) = delete;
  RecursiveMutexLock& operator=(const RecursiveMutexLock&) = delete;

 private:
  RecursiveMutex& mutex_;
};

}  // namespace varnel
