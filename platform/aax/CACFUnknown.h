#pragma once

#include <atomic>

#include "aax/ACFUnknown.h"

// The reference count behind the library's plug-in objects. An object starts
// at count 0: the host takes the first reference (QueryInterface or AddRef)
// and its last Release deletes the object. Every live object counts in a
// module-wide total, which ACFCanUnloadNow answers.
//
// A class that hands an interface to the host derives from that interface
// first and from CACFUnknown second, and forwards the three IACFUnknown slots
// to the Internal... calls here (see ACF_IMPLEMENT_UNKNOWN).
class CACFUnknown {
 public:
  CACFUnknown();
  virtual ~CACFUnknown();
  CACFUnknown(const CACFUnknown&) = delete;
  CACFUnknown& operator=(const CACFUnknown&) = delete;

  // Any thread. The new count (informative only).
  acfUInt32 InternalAddRef();
  // Any thread. The new count; at 0 the object is deleted.
  acfUInt32 InternalRelease();
  // Any thread. Live objects of this module.
  static int32_t ActiveObjectCount();

 private:
  std::atomic<acfUInt32> mRefCount{0};
};

// The three IACFUnknown slots of a class over CACFUnknown; QueryInterface goes
// to the class's own InternalQueryInterface(iid, out) → ACFRESULT, which
// answers the interface pointer without a reference.
#define ACF_IMPLEMENT_UNKNOWN                                                          \
  ACFRESULT ACFMETHODCALLTYPE QueryInterface(const acfIID& iid, void** out) override { \
    if (!out) return ACF_E_POINTER;                                                    \
    *out = nullptr;                                                                    \
    void* found = InternalQueryInterface(iid);                                         \
    if (!found) return ACF_E_NOINTERFACE;                                              \
    InternalAddRef();                                                                  \
    *out = found;                                                                      \
    return ACF_OK;                                                                     \
  }                                                                                    \
  acfUInt32 ACFMETHODCALLTYPE AddRef() override { return InternalAddRef(); }           \
  acfUInt32 ACFMETHODCALLTYPE Release() override { return InternalRelease(); }
