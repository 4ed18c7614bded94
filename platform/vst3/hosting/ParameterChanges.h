#pragma once

#include <memory>
#include <vector>

#include "../IParameterChanges.h"
#include "HostObject.h"
#include "ParamValueQueue.h"

namespace Steinberg::Vst {

// The host's parameter changes of one block: one queue per parameter, in the
// order they were added. clear() keeps the queue objects for the next block.
// One caller at a time.
class ParameterChanges : public HostObject<IParameterChanges> {
 public:
  ParameterChanges() = default;

  int32 PLUGIN_API getParameterCount() override { return mUsed; }
  // Queue `index` (borrowed), or null outside the used queues.
  IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
  // The queue of `id`, made when missing (borrowed).
  IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override;

  // Adds the point (sampleOffset, value) to the queue of `id`; true on success.
  bool addChange(ParamID id, int32 sampleOffset, ParamValue value);
  // Empties the list for the next block.
  void clear() { mUsed = 0; }

 private:
  std::vector<std::unique_ptr<ParamValueQueue>> mQueues;
  int32 mUsed = 0;
};

}  // namespace Steinberg::Vst
