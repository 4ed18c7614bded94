#pragma once

#include "FUnknown.h"

namespace Steinberg {

// The life cycle of a plug-in object. Slots 3-4.
class IPluginBase : public FUnknown {
 public:
  // User-interface thread. Keeps the host context (usually an
  // IHostApplication); anything but kResultOk means the host releases the
  // object without calling terminate.
  virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
  // User-interface thread. Drops everything initialize made, the context too.
  virtual tresult PLUGIN_API terminate() = 0;

  static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
};

}  // namespace Steinberg
