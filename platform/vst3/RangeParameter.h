#pragma once

#include "Parameter.h"

namespace Steinberg::Vst {

// A parameter over a plain range [minPlain, maxPlain], mapped linearly to
// 0 to 1. With a step count n > 0 the plain values are the n + 1 evenly spaced
// steps of the range, each owning an equal share of the normalized range.
class RangeParameter : public Parameter {
 public:
  // Texts are UTF-8 (null = empty); the default is given in plain units.
  RangeParameter(const char* title, ParamID id, const char* units, ParamValue minPlain, ParamValue maxPlain,
                 ParamValue defaultPlain, int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate,
                 UnitID unitId = kRootUnitId, const char* shortTitle = nullptr);

  ParamValue getMin() const { return mMinPlain; }
  ParamValue getMax() const { return mMaxPlain; }

  // The plain value of a normalized one (clamped to 0 to 1 first).
  ParamValue toPlain(ParamValue valueNormalized) const override;
  // The normalized value of a plain one (clamped to the range first).
  ParamValue toNormalized(ParamValue plainValue) const override;

 private:
  ParamValue mMinPlain;
  ParamValue mMaxPlain;
};

}  // namespace Steinberg::Vst
