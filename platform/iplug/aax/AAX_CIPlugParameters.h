#pragma once

#include <cmath>
#include <string>

#include "IParam.h"
#include "aax/AAX_CEffectParameters.h"

// The framework's taper: the IParam power-law curve, computed exactly as
// IParam::ToNormalized and IParam::FromNormalized compute it (without their
// rounding), so that a host's normalized value means the same on both sides:
//   normalized = ((real - min) / (max - min))^(1 / power),  real = min + (max - min) normalized^power.
template <class T>
class AAX_CIPlugTaperDelegate : public AAX_ITaperDelegate<T> {
 public:
  AAX_CIPlugTaperDelegate(T minValue, T maxValue, double curvePower)
      : mMin(minValue), mMax(maxValue), mPower(curvePower > 0.0 ? curvePower : 1.0) {}
  T NormalizedToReal(double normalized) const override {
    const double n = normalized > 0.0 ? (normalized < 1.0 ? normalized : 1.0) : 0.0;
    const double v = mMin + (mMax - mMin) * (mPower != 1.0 ? std::pow(n, mPower) : n);
    return ConstrainRealValue(static_cast<T>(v));
  }
  double RealToNormalized(T real) const override {
    const double range = static_cast<double>(mMax) - static_cast<double>(mMin);
    if (!(range > 0.0)) return 0.0;
    double n = (static_cast<double>(ConstrainRealValue(real)) - mMin) / range;
    if (mPower != 1.0) n = std::pow(n, 1.0 / mPower);
    return n > 1.0 ? 1.0 : (n >= 0.0 ? n : 0.0);
  }
  T ConstrainRealValue(T real) const override {
    if (!(real >= mMin)) return mMin;  // a value that is not a number too
    return real > mMax ? mMax : real;
  }

 private:
  T mMin, mMax;
  double mPower;
};

// The framework's effect-parameters base over the library's: it creates the
// host parameters of the framework's parameter records.
//  - "MasterBypassID", "Master Bypass": bool, default off, "bypass" / "on"
//    (binary display), 2 steps, discrete, automatable.
//  - A number record: double, the IPlug taper over its range and curve, its
//    default, two decimals followed by its unit label, 128 steps, continuous.
//  - A switch record: int, linear taper over 0..1, "off" / "on" (string
//    display), 2 steps, discrete, its default.
// All are automatable.
class AAX_CIPlugParameters : public AAX_CEffectParameters {
 protected:
  // Appends "Master Bypass" and answers it (owned by the parameter list).
  AAX_CParameter<bool>* AddMasterBypassParameter();
  // Appends the host parameter of record under identifier.
  void AddIPlugParameter(const std::string& identifier, const IParam& record);
};
