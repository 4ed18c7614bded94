#pragma once

#include "FUnknown.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// The changes of one parameter within a block: points (sample offset,
// normalized value) sorted by offset. Slots 3-6. Audio thread.
class IParamValueQueue : public FUnknown {
 public:
  // The parameter the queue belongs to.
  virtual ParamID PLUGIN_API getParameterId() = 0;
  // The number of points.
  virtual int32 PLUGIN_API getPointCount() = 0;
  // Reads point `index`.
  virtual tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  // Adds a point; its position goes to `index`.
  virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

  static constexpr FUID iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
};

}  // namespace Steinberg::Vst
