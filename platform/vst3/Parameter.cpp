/*
 * Implements the base parameter. The constructors clean up the description: a negative step count
 * becomes 0, and a NaN default becomes 0, with other defaults clamped to 0 to 1. The value then
 * starts at that default. The text conversions call the virtual toPlain and toNormalized, so a
 * subclass that overrides only the mapping still gets this formatting and parsing. The base
 * mapping is the identity.
 */
#include "Parameter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "StringConvert.h"

namespace Steinberg::Vst {
namespace {

ParamValue clampUnit(ParamValue v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

}  // namespace

// Zeroes the whole description, so every field and text buffer that a delegating constructor
// leaves alone starts empty.
Parameter::Parameter() { std::memset(&mInfo, 0, sizeof(mInfo)); }

Parameter::Parameter(const char* title, ParamID id, const char* units, ParamValue defaultNormalized,
                     int32 stepCount, int32 flags, UnitID unitId, const char* shortTitle)
    : Parameter() {
  mInfo.id = id;
  StringConvert::toString128(title, mInfo.title);
  StringConvert::toString128(shortTitle, mInfo.shortTitle);
  StringConvert::toString128(units, mInfo.units);
  mInfo.stepCount = stepCount < 0 ? 0 : stepCount;
  // The NaN test must come first: NaN fails both comparisons in clampUnit and would pass through
  // unchanged. Examples: 1.5 becomes 1.0, and -0.2 becomes 0.0.
  mInfo.defaultNormalizedValue = std::isnan(defaultNormalized) ? 0.0 : clampUnit(defaultNormalized);
  mInfo.unitId = unitId;
  mInfo.flags = flags;
  mValueNormalized = mInfo.defaultNormalizedValue;
}

// Every other field, the step count included, is copied as given; only the default is cleaned up.
Parameter::Parameter(const ParameterInfo& info) : mInfo(info) {
  mInfo.defaultNormalizedValue =
      std::isnan(info.defaultNormalizedValue) ? 0.0 : clampUnit(info.defaultNormalizedValue);
  mValueNormalized = mInfo.defaultNormalizedValue;
}

bool Parameter::setNormalized(ParamValue value) {
  if (std::isnan(value)) return false;
  value = clampUnit(value);
  // Compares after clamping, so setting 1.3 when the value is already 1.0 reports no change.
  if (value == mValueNormalized) return false;
  mValueNormalized = value;
  return true;
}

void Parameter::toString(ParamValue valueNormalized, String128 string) const {
  formatNumber(toPlain(valueNormalized), mPrecision, string);
}

bool Parameter::fromString(const TChar* string, ParamValue& valueNormalized) const {
  ParamValue plain = 0.0;
  if (!parseNumber(string, plain)) return false;
  // Whatever toNormalized answers is passed on; the base passes a parsed 5 through as 5.0.
  valueNormalized = toNormalized(plain);
  return true;
}

ParamValue Parameter::toPlain(ParamValue valueNormalized) const { return valueNormalized; }

ParamValue Parameter::toNormalized(ParamValue plainValue) const { return plainValue; }

void Parameter::formatNumber(ParamValue plain, int32 precision, String128 string) {
  char text[128];
  if (!std::isfinite(plain)) plain = 0.0;
  auto [end, error] =
      std::to_chars(text, text + sizeof(text) - 1, plain, std::chars_format::fixed, precision);
  if (error != std::errc()) end = text;
  *end = 0;
  // For example, -0.00001 at precision 4 prints "-0.0000", where everything after the minus is '0'
  // or '.', so the minus is dropped. The memmove length includes the terminator.
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1))
    std::memmove(text, text + 1, std::strlen(text));  // no "-0.00" for a value that rounds to zero
  StringConvert::toString128(text, string);
}

bool Parameter::parseNumber(const TChar* string, ParamValue& plain) {
  if (!string) return false;
  char text[128];
  StringConvert::utf16ToUtf8(string, 128, text, sizeof(text));
  const char* begin = text;
  while (*begin == ' ' || *begin == '\t') ++begin;
  // from_chars rejects a leading '+', so it is skipped here. Trailing text such as units is
  // ignored, because only an empty parse fails.
  if (*begin == '+') ++begin;
  const char* end = text + std::strlen(text);
  double value = 0.0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop == begin || !std::isfinite(value)) return false;
  plain = value;
  return true;
}

}  // namespace Steinberg::Vst
