#pragma once

#include <atomic>
#include <vector>

#include "../IParamValueQueue.h"

namespace Steinberg::Vst {

// The host's queue of one parameter's changes within a block: points sorted
// by sample offset; a point at an offset already present replaces its value.
// Owned by a ParameterChanges list (its reference count is informative and
// never deletes it). One caller at a time.
class ParamValueQueue : public IParamValueQueue {
 public:
  explicit ParamValueQueue(ParamID id = kNoParamId) : mId(id) {}
  virtual ~ParamValueQueue() = default;

  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override;
  uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  uint32 PLUGIN_API release() override { return mRefCount > 1 ? --mRefCount : 1; }

  ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }
  // kInvalidArgument for an index outside the points.
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  // Inserts in offset order; kInvalidArgument for a negative offset.
  tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

  // Empties the queue and gives it to parameter `id`.
  void reset(ParamID id) {
    mId = id;
    mPoints.clear();
  }

 private:
  struct Point {
    int32 offset;
    ParamValue value;
  };
  ParamID mId;
  std::vector<Point> mPoints;
  std::atomic<uint32> mRefCount{1};
};

}  // namespace Steinberg::Vst
