/*
 * Counts references for the library's host-visible objects and keeps a module-wide total of live
 * ones, raised in the constructor and lowered in the destructor. InternalRelease deletes the
 * object when its count drops from 1 to 0.
 */
#include "aax/CACFUnknown.h"

namespace {
std::atomic<int32_t> gActiveObjects{0};
}  // namespace

CACFUnknown::CACFUnknown() { gActiveObjects.fetch_add(1, std::memory_order_relaxed); }

CACFUnknown::~CACFUnknown() { gActiveObjects.fetch_sub(1, std::memory_order_relaxed); }

acfUInt32 CACFUnknown::InternalAddRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

acfUInt32 CACFUnknown::InternalRelease() {
  const acfUInt32 before = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
  if (before == 0) {
    // A release without a reference: the count stays at 0 and nothing is deleted.
    mRefCount.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  if (before == 1) {
    delete this;
    return 0;
  }
  return before - 1;
}

int32_t CACFUnknown::ActiveObjectCount() { return gActiveObjects.load(std::memory_order_relaxed); }
