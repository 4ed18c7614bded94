/*
 * Maps a list parameter's normalized value to an entry index and back, and an index to its stored
 * UTF-16 text and back by exact text match. appendString raises mInfo.stepCount, which toPlain and
 * toNormalized read, so each conversion follows the list's current size.
 */
#include "StringListParameter.h"

#include <cmath>

#include "StringConvert.h"

namespace Steinberg::Vst {

StringListParameter::StringListParameter(const char* title, ParamID id, const char* units, int32 flags,
                                         UnitID unitId, const char* shortTitle)
    : Parameter(title, id, units, 0.0, 0, flags | ParameterInfo::kIsList, unitId, shortTitle) {}

void StringListParameter::appendString(const char* text) {
  Entry entry;
  StringConvert::toString128(text, entry.text);
  mEntries.push_back(entry);
  mInfo.stepCount = static_cast<int32>(mEntries.size()) - 1;
}

ParamValue StringListParameter::toPlain(ParamValue valueNormalized) const {
  const int32 steps = mInfo.stepCount;
  // A list of zero or one entry has no steps, so every value maps to index 0; NaN also maps to 0.
  if (steps <= 0 || std::isnan(valueNormalized)) return 0.0;
  valueNormalized = valueNormalized < 0.0 ? 0.0 : (valueNormalized > 1.0 ? 1.0 : valueNormalized);
  // Floor of value times entry count gives each entry an equal share: with 3 entries (steps 2),
  // 0.5 gives floor(1.5) = 1, and 1.0 gives 3, clamped to 2 below.
  const double index = std::floor(valueNormalized * (steps + 1));
  return index > steps ? steps : index;
}

ParamValue StringListParameter::toNormalized(ParamValue plainValue) const {
  const int32 steps = mInfo.stepCount;
  if (steps <= 0 || std::isnan(plainValue)) return 0.0;
  const double index = std::round(plainValue);
  // Round, then clamp to the ends: with steps 2, plain 1.4 rounds to 1 and gives 0.5, which
  // toPlain maps back to 1.
  return index <= 0 ? 0.0 : (index >= steps ? 1.0 : index / steps);
}

void StringListParameter::toString(ParamValue valueNormalized, String128 string) const {
  if (mEntries.empty()) {
    // Without entries there is no text, so the index is printed as a number.
    formatNumber(toPlain(valueNormalized), 0, string);
    return;
  }
  const auto index = static_cast<size_t>(toPlain(valueNormalized));
  // All 128 units are copied, the zero fill after the text included.
  for (int i = 0; i < 128; ++i) string[i] = mEntries[index].text[i];
}

bool StringListParameter::fromString(const TChar* string, ParamValue& valueNormalized) const {
  if (!string) return false;
  const int32 length = StringConvert::length16(string);
  for (size_t i = 0; i < mEntries.size(); ++i) {
    const TChar* text = mEntries[i].text;
    // Equal lengths are checked first, so a text that is only a prefix of an entry never matches
    // it.
    if (StringConvert::length16(text) != length) continue;
    bool same = true;
    for (int32 k = 0; k < length && same; ++k) same = text[k] == string[k];
    if (same) {
      // The position in the list is the plain value; when texts repeat, the first entry wins.
      valueNormalized = toNormalized(static_cast<ParamValue>(i));
      return true;
    }
  }
  return false;
}

}  // namespace Steinberg::Vst
