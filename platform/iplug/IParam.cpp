/*
 * Holds the definition and current value of one parameter and converts between plain, normalized
 * and displayed forms. DefineNumber or DefineSwitch sets the range, step, decimals and display
 * texts that every later conversion reads. ToNormalized and FromNormalized apply the same power
 * curve in opposite directions. FormatPlainValue prefers a matching display text over the number.
 */
#include "IParam.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Whole within the rounding error of repeated multiplication by 10.
bool IsWhole(double x) { return std::fabs(x - std::round(x)) <= 1e-9 * std::fabs(x); }

int DecimalsOfStep(double step) {
  int decimals = 0;
  double s = std::fabs(step);
  while (decimals < 6 && !IsWhole(s)) {
    s *= 10.0;
    ++decimals;
  }
  return decimals;
}

}  // namespace

IParam::IParam() = default;

void IParam::DefineNumber(const char* name, double defaultValue, double minValue, double maxValue,
                          double step, const char* label, const char* group, double curvePower) {
  mKind = kKindNumber;
  mName.Set(name);
  mLabel.Set(label);
  mGroup.Set(group);
  mDefault = defaultValue;
  mMin = minValue;
  // A positive step keeps the range from being empty: min 0, max 0 and step 0.5 give max 0.5.
  mMax = std::fmax(maxValue, minValue + step);
  mStep = step;
  mDecimals = DecimalsOfStep(step);
  SetCurvePower(curvePower);
  mValue.store(defaultValue, std::memory_order_relaxed);
}

void IParam::DefineSwitch(const char* name, bool defaultOn, const char* label, const char* group) {
  mKind = kKindSwitch;
  mName.Set(name);
  mLabel.Set(label);
  mGroup.Set(group);
  mDefault = defaultOn ? 1.0 : 0.0;
  mMin = 0.0;
  mMax = 1.0;
  // With this step, FromNormalized rounds a switch to the nearest tenth, and IsOn reads it as on
  // from 0.5.
  mStep = 0.1;
  mDecimals = 1;
  mCurvePower = 1.0;
  SetDisplayText(0, "off");
  SetDisplayText(1, "on");
  mValue.store(mDefault, std::memory_order_relaxed);
}

void IParam::SetCurvePower(double power) {
  // A negative or NaN power would turn the mapping into infinities: treated like 0.
  if (power > 0.0) mCurvePower = power;
}

void IParam::SetDisplayText(int value, const char* text) {
  // A value that already has a text keeps its place in the list, so registration order, which
  // DisplayText indexes, is kept.
  for (DisplayEntry& e : mDisplayTexts) {
    if (e.value == value) {
      e.text.Set(text);
      return;
    }
  }
  // A null text is stored as an empty text, which DisplayTextFor skips.
  mDisplayTexts.push_back(DisplayEntry{value, WDL_String(text ? text : "")});
}

const char* IParam::DisplayText(int index, int* value) const {
  if (index < 0 || index >= NDisplayTexts()) return nullptr;
  const DisplayEntry& e = mDisplayTexts[static_cast<size_t>(index)];
  if (value) *value = e.value;
  return e.text.Get();
}

const char* IParam::DisplayTextFor(double value) const {
  // Truncation maps 2.7 to the text of 2 and -0.5 to the text of 0. An empty text falls through to
  // the number.
  const double whole = std::trunc(value);
  for (const DisplayEntry& e : mDisplayTexts)
    if (static_cast<double>(e.value) == whole && e.text.GetLength() > 0) return e.text.Get();
  return nullptr;
}

double IParam::LimitToRange(double value) const {
  // A value that is not a number is taken as 0.0, as the state restore takes a value it cannot read.
  if (std::isnan(value)) value = 0.0;
  return value < mMin ? mMin : (value > mMax ? mMax : value);
}

void IParam::StoreValue(double value) { mValue.store(LimitToRange(value), std::memory_order_relaxed); }

double IParam::ToNormalized(double plainValue) const {
  const double range = mMax - mMin;
  // A range that is zero or not a number gives 0 instead of dividing by it.
  if (!(range > 0.0)) return 0.0;
  double n = (LimitToRange(plainValue) - mMin) / range;
  // This inverts the power in FromNormalized: with curve power 2, plain 25 in [0, 100] gives
  // 0.25^(1/2) = 0.5.
  if (mCurvePower != 1.0) n = std::pow(n, 1.0 / mCurvePower);
  return n > 1.0 ? 1.0 : (n >= 0.0 ? n : 0.0);
}

double IParam::FromNormalized(double normalizedValue) const {
  double v =
      mMin + (mMax - mMin) * (mCurvePower != 1.0 ? std::pow(normalizedValue, mCurvePower) : normalizedValue);
  if (mKind == kKindSwitch) {
    // For example, normalized 0.46 gives 0.46 / 0.1 + 0.5 = 5.1, which floors to 5 and yields 0.5.
    if (mStep > 0.0) v = std::floor(v / mStep + 0.5) * mStep;
  } else if (mStep == 1.0) {
    v = std::round(v);
  }
  // Only the upper bound is enforced here.
  return v > mMax ? mMax : v;
}

void IParam::FormatValue(char* buffer, int bufferSize) const {
  FormatPlainValue(Value(), buffer, bufferSize, true);
}

void IParam::FormatPlainValue(double plainValue, char* buffer, int bufferSize, bool withDisplayTexts) const {
  if (!buffer || bufferSize <= 0) return;
  const size_t size = static_cast<size_t>(bufferSize);
  if (withDisplayTexts) {
    if (const char* text = DisplayTextFor(plainValue)) {
      std::snprintf(buffer, size, "%s", text);
      return;
    }
  }
  if (mDecimals > 0) {
    std::snprintf(buffer, size, "%.*f", mDecimals, plainValue);
    return;
  }
  // With no decimals the value is truncated, so 2.9 prints as 2 and -2.9 as -2.
  const double whole = std::trunc(plainValue);
  // Converting a double outside the int range (or NaN) to int is undefined: such values print as "%.0f".
  if (whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))
    std::snprintf(buffer, size, "%d", static_cast<int>(whole));
  else
    std::snprintf(buffer, size, "%.0f", whole);
}

const char* IParam::UnitText(double plainValue) const {
  // An empty label keeps a unit from following a text such as "on".
  return DisplayTextFor(plainValue) ? "" : mLabel.Get();
}
