/*
 * Implements WDL_Mutex with a critical section kept in the object's own byte storage.
 */
#include <windows.h>

#include "WDL_Mutex.h"

namespace {

// Only reinterprets the bytes; the constructor's InitializeCriticalSection sets them up.
CRITICAL_SECTION* Section(unsigned char* storage) { return reinterpret_cast<CRITICAL_SECTION*>(storage); }

}  // namespace

WDL_Mutex::WDL_Mutex() {
  // A mismatched storage size stops the build.
  static_assert(sizeof(mSection) == sizeof(CRITICAL_SECTION), "storage of the critical section");
  InitializeCriticalSection(Section(mSection));
}

WDL_Mutex::~WDL_Mutex() { DeleteCriticalSection(Section(mSection)); }

void WDL_Mutex::Acquire() { EnterCriticalSection(Section(mSection)); }

void WDL_Mutex::Relinquish() { LeaveCriticalSection(Section(mSection)); }
