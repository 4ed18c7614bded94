#pragma once

#include "FUnknown.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// The host's side of the edit controller: parameter edits and restarts.
// Slots 3-6. Every call on the user-interface thread.
class IComponentHandler : public FUnknown {
 public:
  // An edit of parameter `id` starts (a gesture begins).
  virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
  // Parameter `id` takes the normalized value within the current gesture.
  virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
  // The edit of parameter `id` ends.
  virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
  // Asks the host to reload what `flags` names (RestartFlags).
  virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;

  static constexpr FUID iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
};

}  // namespace Steinberg::Vst
