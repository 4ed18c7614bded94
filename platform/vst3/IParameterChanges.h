#pragma once

#include "IParamValueQueue.h"

namespace Steinberg::Vst {

// The parameter changes of one block: one queue per changed parameter.
// Slots 3-5. Audio thread. Queues are borrowed from the list.
class IParameterChanges : public FUnknown {
 public:
  // The number of queues.
  virtual int32 PLUGIN_API getParameterCount() = 0;
  // Queue `index` (borrowed), or null.
  virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;
  // The queue of parameter `id`, made when missing (borrowed); its position goes to `index`.
  virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) = 0;

  static constexpr FUID iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
};

}  // namespace Steinberg::Vst
