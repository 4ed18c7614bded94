/*
 * Hands out one queue per parameter id from a pool; clear() only rewinds mUsed, so queue objects
 * of earlier blocks are reused.
 */
#include "ParameterChanges.h"

namespace Steinberg::Vst {

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= mUsed) return nullptr;
  return mQueues[static_cast<size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // Only the used queues are searched, so repeated calls for one id return the same queue.
  for (int32 i = 0; i < mUsed; ++i) {
    if (mQueues[static_cast<size_t>(i)]->getParameterId() == id) {
      index = i;
      return mQueues[static_cast<size_t>(i)].get();
    }
  }
  // The pool grows only when every queue is in use; otherwise a queue left from an earlier block
  // is emptied by reset and reused.
  if (static_cast<size_t>(mUsed) == mQueues.size()) mQueues.push_back(std::make_unique<ParamValueQueue>());
  ParamValueQueue* queue = mQueues[static_cast<size_t>(mUsed)].get();
  queue->reset(id);
  index = mUsed++;
  return queue;
}

bool ParameterChanges::addChange(ParamID id, int32 sampleOffset, ParamValue value) {
  int32 queueIndex = 0;
  IParamValueQueue* queue = addParameterData(id, queueIndex);
  int32 pointIndex = 0;
  // Fails for a negative offset, which addPoint refuses.
  return queue && queue->addPoint(sampleOffset, value, pointIndex) == kResultOk;
}

}  // namespace Steinberg::Vst
