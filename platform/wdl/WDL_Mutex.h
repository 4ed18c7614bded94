#pragma once

#if !defined(_WIN32)
#include <mutex>
#endif

// Recursive mutual exclusion: a thread that holds the mutex may take it again;
// each Acquire must be matched by one Relinquish. A critical section on
// Windows, a recursive mutex elsewhere.
class WDL_Mutex {
 public:
#if defined(_WIN32)
  WDL_Mutex();
  ~WDL_Mutex();
#else
  WDL_Mutex() = default;
#endif
  WDL_Mutex(const WDL_Mutex&) = delete;
  WDL_Mutex& operator=(const WDL_Mutex&) = delete;

#if defined(_WIN32)
  // Any thread. Blocks until the mutex is held by the calling thread.
  void Acquire();
  // Any thread that holds the mutex.
  void Relinquish();

 private:
  // The CRITICAL_SECTION, kept opaque so that <windows.h> stays out of this
  // header (WDL_MutexWin.cpp checks the size).
  alignas(void*) unsigned char mSection[sizeof(void*) == 8 ? 40 : 24];
#else
  // Any thread. Blocks until the mutex is held by the calling thread.
  void Acquire() { mMutex.lock(); }
  // Any thread that holds the mutex.
  void Relinquish() { mMutex.unlock(); }

 private:
  std::recursive_mutex mMutex;
#endif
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
