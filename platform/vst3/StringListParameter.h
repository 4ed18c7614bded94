#pragma once

#include <vector>

#include "Parameter.h"

namespace Steinberg::Vst {

// A list parameter: n entries, each owning an equal share of the normalized
// range; the plain value is the entry index (0 to n - 1), and the text is the
// entry's. Step count n - 1; the list flag is always set.
class StringListParameter : public Parameter {
 public:
  // Texts are UTF-8 (null = empty). The default is entry 0.
  StringListParameter(const char* title, ParamID id, const char* units = nullptr,
                      int32 flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList,
                      UnitID unitId = kRootUnitId, const char* shortTitle = nullptr);

  // Appends an entry (UTF-8) and updates the step count.
  void appendString(const char* text);
  // The number of entries.
  int32 getEntryCount() const { return static_cast<int32>(mEntries.size()); }

  // The entry's text; a number when the list is empty.
  void toString(ParamValue valueNormalized, String128 string) const override;
  // The normalized value of the entry whose text equals `string` exactly.
  bool fromString(const TChar* string, ParamValue& valueNormalized) const override;
  // The entry index of a normalized value.
  ParamValue toPlain(ParamValue valueNormalized) const override;
  // The normalized value of entry index `plainValue` (index / step count).
  ParamValue toNormalized(ParamValue plainValue) const override;

 private:
  struct Entry {
    String128 text;
  };
  std::vector<Entry> mEntries;
};

}  // namespace Steinberg::Vst
