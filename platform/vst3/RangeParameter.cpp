/*
 * Maps a plain range linearly to 0 to 1, and with steps rounds down to a step in toPlain. The
 * constructor gives the base a default of 0, then replaces it with the normalized plain default.
 */
#include "RangeParameter.h"

#include <cmath>

namespace Steinberg::Vst {

RangeParameter::RangeParameter(const char* title, ParamID id, const char* units, ParamValue minPlain,
                               ParamValue maxPlain, ParamValue defaultPlain, int32 stepCount, int32 flags,
                               UnitID unitId, const char* shortTitle)
    : Parameter(title, id, units, 0.0, stepCount, flags, unitId, shortTitle),
      mMinPlain(minPlain),
      mMaxPlain(maxPlain) {
  // The members are already set, and inside this constructor the virtual call resolves to
  // RangeParameter::toNormalized.
  mInfo.defaultNormalizedValue = toNormalized(defaultPlain);
  mValueNormalized = mInfo.defaultNormalizedValue;
}

ParamValue RangeParameter::toPlain(ParamValue valueNormalized) const {
  if (std::isnan(valueNormalized)) valueNormalized = 0.0;
  valueNormalized = valueNormalized < 0.0 ? 0.0 : (valueNormalized > 1.0 ? 1.0 : valueNormalized);
  const int32 steps = mInfo.stepCount;
  if (steps <= 0) return mMinPlain + valueNormalized * (mMaxPlain - mMinPlain);
  // For example, with 4 steps over 0 to 100, 0.5 gives floor(2.5) = 2, which is 50. Then 1.0 gives
  // 5, which is capped to 4, which is 100, so each step owns 0.2.
  double step = std::floor(valueNormalized * (steps + 1));
  if (step > steps) step = steps;
  return mMinPlain + step * (mMaxPlain - mMinPlain) / steps;
}

ParamValue RangeParameter::toNormalized(ParamValue plainValue) const {
  const ParamValue span = mMaxPlain - mMinPlain;
  // Plain values outside the range clamp to 0 or 1; no rounding to a step happens here.
  if (span == 0.0 || std::isnan(plainValue)) return 0.0;  // a one-point range has only the value 0
  const ParamValue normalized = (plainValue - mMinPlain) / span;
  return normalized < 0.0 ? 0.0 : (normalized > 1.0 ? 1.0 : normalized);
}

}  // namespace Steinberg::Vst
