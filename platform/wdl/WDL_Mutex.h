#pragma once

#include <mutex>

// Recursive mutual exclusion: a thread that holds the mutex may take it again;
// each Acquire must be matched by one Relinquish.
class WDL_Mutex {
 public:
  WDL_Mutex() = default;
  WDL_Mutex(const WDL_Mutex&) = delete;
  WDL_Mutex& operator=(const WDL_Mutex&) = delete;

  // Any thread. Blocks until the mutex is held by the calling thread.
  void Acquire() { mMutex.lock(); }
  // Any thread that holds the mutex.
  void Relinquish() { mMutex.unlock(); }

 private:
  std::recursive_mutex mMutex;
};

// Holds a WDL_Mutex for the lifetime of the scope.
class WDL_MutexLock {
 public:
  explicit WDL_MutexLock(WDL_Mutex* mutex) : mMutex(mutex) {
    if (mMutex) mMutex->Acquire();
  }
  ~WDL_MutexLock() {
    if (mMutex) mMutex->Relinquish();
  }
  WDL_MutexLock(const WDL_MutexLock&) = delete;
  WDL_MutexLock& operator=(const WDL_MutexLock&) = delete;

 private:
  WDL_Mutex* mMutex;
};
