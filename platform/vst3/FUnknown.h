#pragma once

#include "FUID.h"
#include "SteinbergTypes.h"

namespace Steinberg {

// The root of every VST3 interface: interface lookup and reference counting.
// Slots 0-2. No interface of this layer has data members or a virtual
// destructor, so each vtable is exactly the host's.
class FUnknown {
 public:
  // Any thread. On success adds a reference and writes the interface pointer;
  // otherwise writes null and answers kNoInterface.
  virtual tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) = 0;
  // Any thread. Answers the new count (informative only).
  virtual uint32 PLUGIN_API addRef() = 0;
  // Any thread. Answers the new count; the object is gone when it reaches 0.
  virtual uint32 PLUGIN_API release() = 0;

  static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
};

}  // namespace Steinberg
