#pragma once

#include "IEditController.h"

namespace Steinberg::Vst {

// One parameter as the host sees it: its description (ParameterInfo) and its
// current normalized value (0 to 1). The base maps normalized and plain values
// one to one and shows the plain value with `precision` decimals. Subclasses
// change the mapping and the texts through the virtual conversions. Calls on
// the user-interface thread; the value is a plain double (the caller guards it).
class Parameter {
 public:
  Parameter();
  // A parameter with the given description; texts are UTF-8 (null = empty).
  Parameter(const char* title, ParamID id, const char* units = nullptr, ParamValue defaultNormalized = 0.0,
            int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId,
            const char* shortTitle = nullptr);
  // A parameter with a ready description; the value starts at its default.
  explicit Parameter(const ParameterInfo& info);
  virtual ~Parameter() = default;
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  const ParameterInfo& getInfo() const { return mInfo; }
  ParameterInfo& getInfo() { return mInfo; }

  // Sets the normalized value, clamped to 0 to 1 (NaN is refused); true when it changed.
  virtual bool setNormalized(ParamValue value);
  // The current normalized value.
  virtual ParamValue getNormalized() const { return mValueNormalized; }

  // The display text of a normalized value (without units) into a String128.
  virtual void toString(ParamValue valueNormalized, String128 string) const;
  // The normalized value of a display text; false when the text does not parse.
  virtual bool fromString(const TChar* string, ParamValue& valueNormalized) const;
  // Normalized to plain value.
  virtual ParamValue toPlain(ParamValue valueNormalized) const;
  // Plain to normalized value.
  virtual ParamValue toNormalized(ParamValue plainValue) const;

  // Decimals shown by the default text conversion.
  int32 getPrecision() const { return mPrecision; }
  void setPrecision(int32 precision) { mPrecision = precision < 0 ? 0 : (precision > 16 ? 16 : precision); }

 protected:
  // Writes `plain` with `precision` decimals into `string` (C locale, no units).
  static void formatNumber(ParamValue plain, int32 precision, String128 string);
  // Parses a number at the start of `string` (leading blanks allowed); false when none.
  static bool parseNumber(const TChar* string, ParamValue& plain);

  ParameterInfo mInfo;
  ParamValue mValueNormalized = 0.0;
  int32 mPrecision = 4;
};

}  // namespace Steinberg::Vst
