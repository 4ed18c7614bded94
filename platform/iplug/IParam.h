#pragma once

#include <atomic>
#include <vector>

#include "WDL_String.h"

// One plug-in parameter record: its definition (kind, name, unit label, group,
// range, step, default, display decimals, curve power, display texts) and its
// current plain value in the parameter's own unit.
//
// Hosts and editor controls exchange normalized values n in [0, 1]:
//   n = ((v - min) / (max - min))^(1 / curvePower),  v = min + (max - min) * n^curvePower,
// a power-law taper (curve power 1 is linear). Display follows printf: a
// matching display text, else "%.*f" with the display decimals, or the value
// truncated toward zero when there are none.
//
// Threads: the definition is written once, while the plug-in is constructed,
// and only read afterwards. The current value is an atomic: the audio thread
// (host automation, state restore, values the plug-in shows) writes it while
// the user-interface thread reads it for display, without a lock.
class IParam {
 public:
  enum Kind { kKindNone = 0, kKindNumber, kKindSwitch };
  // Size of the caller's buffer for display texts, terminating zero included.
  static constexpr int kTextSize = 32;

  IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // Declares a number. Value := defaultValue; max := the larger of max and
  // min + step; decimals from the step (0 for a whole step, else how often it
  // is multiplied by 10 to become whole, at most 6); a curve power of 0 keeps
  // the record's power. Construction time only.
  void DefineNumber(const char* name, double defaultValue, double minValue, double maxValue, double step,
                    const char* label = "", const char* group = "", double curvePower = 1.0);
  // Declares a two-state switch: range 0 to 1, step 0.1, 1 decimal, curve
  // power 1.0, display texts "off" (0) and "on" (1). Construction time only.
  void DefineSwitch(const char* name, bool defaultOn, const char* label = "", const char* group = "");
  // Sets the curve power; 0 (or any value that is not above 0) keeps the current one.
  void SetCurvePower(double power);

  // Registers the display text of an integer value; a second text for the same value replaces the first.
  void SetDisplayText(int value, const char* text);
  // Number of display texts, and the text at an index in registration order
  // (its value through value when given); null outside the list. For a pop-up list.
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  const char* DisplayText(int index, int* value = nullptr) const;
  // The non-empty display text registered for value truncated toward zero, or null.
  const char* DisplayTextFor(double value) const;

  // The current plain value. Any thread.
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  // The same as Value(), under the name the plug-in code uses.
  double CurrentValue() const { return Value(); }
  // Stores a plain value limited to [min, max], without telling anyone. Any thread.
  void StoreValue(double value);
  // A switch is on at a value of 0.5 or more; a value that is not a number reads off.
  bool IsOn() const { return Value() >= 0.5; }

  // Plain value to normalized: the value is limited to [min, max] first; result in [0, 1].
  double ToNormalized(double plainValue) const;
  // Normalized value to plain: curve, then rounding (step exactly 1: nearest
  // whole, halves away from zero; a switch: nearest multiple of its step;
  // other steps: none), then limited to at most max. Not stored.
  double FromNormalized(double normalizedValue) const;

  // Display text of the current value into buffer (bufferSize bytes, never
  // more; normally kTextSize). User-interface thread or any reader.
  void FormatValue(char* buffer, int bufferSize = kTextSize) const;
  // Display text of a given plain value; withDisplayTexts false prints the
  // number even where a display text matches (the value entry's pre-fill).
  void FormatPlainValue(double plainValue, char* buffer, int bufferSize = kTextSize,
                        bool withDisplayTexts = true) const;
  // The unit label, or "" when a display text matches the value; the
  // no-argument form looks at the current value.
  const char* UnitText(double plainValue) const;
  const char* UnitText() const { return UnitText(Value()); }

  Kind GetKind() const { return mKind; }
  const char* Name() const { return mName.Get(); }
  const char* Label() const { return mLabel.Get(); }
  const char* Group() const { return mGroup.Get(); }
  double Min() const { return mMin; }
  double Max() const { return mMax; }
  double Step() const { return mStep; }
  double Default() const { return mDefault; }
  int Decimals() const { return mDecimals; }
  double CurvePower() const { return mCurvePower; }

 private:
  struct DisplayEntry {
    int value;
    WDL_String text;
  };

  double LimitToRange(double value) const;

  Kind mKind = kKindNone;
  WDL_String mName, mLabel, mGroup;
  double mMin = 0.0, mMax = 1.0, mStep = 1.0, mDefault = 0.0;
  int mDecimals = 0;
  double mCurvePower = 1.0;
  std::vector<DisplayEntry> mDisplayTexts;
  std::atomic<double> mValue{0.0};
};
