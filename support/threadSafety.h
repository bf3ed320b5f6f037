// Thread-safety annotations and the mutex they name.
//
// MW_GUARDED_BY(mu) on a member says that it is read and written only with
// mu held; MW_REQUIRES(mu) on a function that its caller holds mu. Clang's
// -Wthread-safety checks both at compile time (the thread-safety preset
// builds with it); other compilers ignore them. The analysis needs a mutex
// type that says it is one, which libstdc++'s std::mutex does not: Mutex
// wraps it, and MutexLock holds it for a scope, as std::lock_guard does.
// CondVar waits on a Mutex held by a MutexLock.
//
// Model: Abseil's and LevelDB's port/thread_annotations.h.

#ifndef MODELWARDEN_SUPPORT_THREADSAFETY_H_
#define MODELWARDEN_SUPPORT_THREADSAFETY_H_

#include <chrono>
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define MW_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define MW_THREAD_ANNOTATION(x)
#endif

#define MW_CAPABILITY(x) MW_THREAD_ANNOTATION(capability(x))
#define MW_SCOPED_CAPABILITY MW_THREAD_ANNOTATION(scoped_lockable)
#define MW_GUARDED_BY(x) MW_THREAD_ANNOTATION(guarded_by(x))
#define MW_REQUIRES(...) MW_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define MW_ACQUIRE(...) MW_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define MW_RELEASE(...) MW_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

namespace mw {

class MW_CAPABILITY("mutex") Mutex {
 public:
  void Lock() MW_ACQUIRE() { mu_.lock(); }
  void Unlock() MW_RELEASE() { mu_.unlock(); }

 private:
  friend class CondVar;
  std::mutex mu_;
};

// Holds a Mutex from construction to destruction.
class MW_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mu) MW_ACQUIRE(mu) : mu_(mu) { mu_.Lock(); }
  ~MutexLock() MW_RELEASE() { mu_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mu_;
};

// A condition variable. Wait and WaitFor release `mu` while they wait and
// hold it again when they return, so for the analysis the caller holds it
// throughout; callers loop on their condition.
class CondVar {
 public:
  void Wait(Mutex& mu) MW_REQUIRES(mu) {
    std::unique_lock<std::mutex> lock(mu.mu_, std::adopt_lock);
    cv_.wait(lock);
    lock.release();
  }
  // Returns after `d` at the latest.
  void WaitFor(Mutex& mu, std::chrono::milliseconds d) MW_REQUIRES(mu) {
    std::unique_lock<std::mutex> lock(mu.mu_, std::adopt_lock);
    cv_.wait_for(lock, d);
    lock.release();
  }
  void Signal() { cv_.notify_one(); }
  void SignalAll() { cv_.notify_all(); }

 private:
  std::condition_variable cv_;
};

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_THREADSAFETY_H_
