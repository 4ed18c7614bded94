#pragma once

#include <atomic>

#include "../FUnknown.h"

namespace Steinberg {

// Reference counting and interface lookup for a host-side object that offers
// one interface (plus FUnknown). Created with `new` and one reference held by
// the creator; the last release deletes it. Any thread.
template <class Interface>
class HostObject : public Interface {
 public:
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override {
    if (!obj) return kInvalidArgument;
    if (tuidEquals(queryIid, FUnknown::iid) || tuidEquals(queryIid, Interface::iid)) {
      addRef();
      *obj = static_cast<Interface*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32 PLUGIN_API release() override {
    const uint32 previous = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (previous == 1) {
      delete this;
      return 0;
    }
    return previous - 1;
  }

  // The current count (for tests and diagnostics).
  uint32 refCount() const { return mRefCount.load(std::memory_order_relaxed); }

 protected:
  HostObject() = default;
  virtual ~HostObject() = default;

 private:
  std::atomic<uint32> mRefCount{1};
};

}  // namespace Steinberg
