/*
 * Reads and inserts the points of one parameter's queue, keeping them sorted by offset with one
 * point per offset.
 */
#include "ParamValueQueue.h"

namespace Steinberg::Vst {

// The count only goes up here; release never lets it delete the queue, which its list owns.
tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID queryIid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (tuidEquals(queryIid, FUnknown::iid) || tuidEquals(queryIid, IParamValueQueue::iid)) {
    addRef();
    *obj = static_cast<IParamValueQueue*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kInvalidArgument;
  sampleOffset = mPoints[static_cast<size_t>(index)].offset;
  value = mPoints[static_cast<size_t>(index)].value;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  if (sampleOffset < 0) return kInvalidArgument;
  size_t at = 0;
  while (at < mPoints.size() && mPoints[at].offset < sampleOffset) ++at;
  if (at < mPoints.size() && mPoints[at].offset == sampleOffset)
    mPoints[at].value = value;
  else
    mPoints.insert(mPoints.begin() + static_cast<std::ptrdiff_t>(at), Point{sampleOffset, value});
  // The index is that of the point replaced or inserted.
  index = static_cast<int32>(at);
  return kResultOk;
}

}  // namespace Steinberg::Vst
