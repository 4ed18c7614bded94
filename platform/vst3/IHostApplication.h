#pragma once

#include "FUnknown.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// The host itself, passed as the context of initialize. Slots 3-4.
class IHostApplication : public FUnknown {
 public:
  // The host's name (String128).
  virtual tresult PLUGIN_API getName(String128 name) = 0;
  // Creates a host object (IMessage, IAttributeList) as interface `queryIid`.
  virtual tresult PLUGIN_API createInstance(TUID cid, TUID queryIid, void** obj) = 0;

  static constexpr FUID iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
};

}  // namespace Steinberg::Vst
