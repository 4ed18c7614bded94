// The library's parameters and their taper and display delegates.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "aax/AAX_CParameter.h"

namespace {

// Over -15..15 a normalized 0.5 maps to -15 + 0.5 * 30 = 0, and 7.5 maps back to (7.5 + 15) / 30 =
// 0.75. Inputs outside either range are clamped, so 1.5 gives 15 and -30 gives 0.
TEST(AaxDelegates, LinearTaper) {
  const AAX_CLinearTaperDelegate<double> taper(-15.0, 15.0);
  EXPECT_EQ(taper.NormalizedToReal(0.5), 0.0);
  EXPECT_EQ(taper.NormalizedToReal(1.5), 15.0);
  EXPECT_EQ(taper.RealToNormalized(-30.0), 0.0);
  EXPECT_EQ(taper.RealToNormalized(7.5), 0.75);
  // Equal bounds give a span of zero; the taper answers 0.5 instead of dividing by it.
  EXPECT_EQ(AAX_CLinearTaperDelegate<double>(2.0, 2.0).RealToNormalized(2.0), 0.5);
  // Traced: 0.123 * 10 = 1.23, and the nearest step of 0.5 is 1.0.
  EXPECT_EQ(AAX_CLinearTaperDelegate<double>(0.0, 10.0, 2.0).NormalizedToReal(0.123), 1.0);  // rounded to 0.5
  // Whole numbers truncate toward zero: over 0..1 only 1 itself gives 1.
  const AAX_CLinearTaperDelegate<int> switchTaper(0, 1);
  for (double v : {0.0, 0.5, 0.99}) EXPECT_EQ(switchTaper.NormalizedToReal(v), 0) << v;
  EXPECT_EQ(switchTaper.NormalizedToReal(1.0), 1);
}

TEST(AaxDelegates, DisplayTexts) {
  std::string text;
  const AAX_CNumberDisplayDelegate<double> number(2);
  // A character limit of 0 means no limit, so both set decimals appear in full.
  EXPECT_TRUE(number.ValueToString(1000.0, 0, text));
  EXPECT_EQ(text, "1000.00");
  EXPECT_TRUE(number.ValueToString(1000.0, 5, text));
  EXPECT_EQ(text, "1000");  // cut, trailing "." removed
  const AAX_CUnitDisplayDelegateDecorator<double> unit(
      std::make_unique<AAX_CNumberDisplayDelegate<double>>(2), "Hz");
  EXPECT_TRUE(unit.ValueToString(400.0, 32, text));
  EXPECT_EQ(text, "400.00Hz");
  // "400.00Hz" needs 8 characters; with 7 the number is kept whole and the unit is dropped.
  EXPECT_TRUE(unit.ValueToString(400.0, 7, text));
  EXPECT_EQ(text, "400.00");  // no room for the unit
  double value = 0.0;
  // Parsing accepts the unit after the number; the unit alone carries no number, so parsing fails.
  EXPECT_TRUE(unit.StringToValue("123.5Hz", value));
  EXPECT_EQ(value, 123.5);
  EXPECT_FALSE(unit.StringToValue("Hz", value));

  const AAX_CBinaryDisplayDelegate<bool> binary("bypass", "on");
  EXPECT_TRUE(binary.ValueToString(false, 0, text));
  EXPECT_EQ(text, "bypass");
  bool b = false;
  EXPECT_TRUE(binary.StringToValue("on", b));
  EXPECT_TRUE(b);

  const AAX_CStringDisplayDelegate<int> strings(std::map<int, std::string>{{0, "off"}, {1, "on"}});
  EXPECT_TRUE(strings.ValueToString(1, 0, text));
  EXPECT_EQ(text, "on");
  // A value missing from the map fails but still writes a placeholder text.
  EXPECT_FALSE(strings.ValueToString(2, 0, text));
  EXPECT_EQ(text, "String Not Found");
}

// A number text that needs memory which cannot be had comes out as the
// failure it is (the slot that asked answers it as an error), never as a cut
// text answered as a success.
TEST(AaxDelegates, ANumberTextWithoutMemoryThrowsInsteadOfCuttingTheText) {
  // 1e30 with two decimals is a long text, so the string must grow while the scope below makes
  // allocation fail.
  const AAX_CNumberDisplayDelegate<double> number(2);
  std::string text = "before";
  bool threw = false;
  {
    tp_test::AllocationFailure failure(0);
    try {
      number.ValueToString(1e30, 0, text);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
  }
  EXPECT_TRUE(threw);
  // The throw comes before text is written, so its old content survives.
  EXPECT_EQ(text, "before");
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.2f", 1e30);
  // Outside the scope the same call succeeds and matches the C library's own %.2f formatting.
  EXPECT_TRUE(number.ValueToString(1e30, 0, text));
  EXPECT_EQ(text, expected);
}

// Records what a parameter asks of the host.
class RecordingDelegate : public AAX_IACFAutomationDelegate {
 public:
  // Answers no interface queries and keeps no reference count, since the object lives on the
  // test's stack; only the four Post calls are recorded, in order.
  ACFRESULT QueryInterface(const acfIID&, void** out) override {
    if (out) *out = nullptr;
    return ACF_E_NOINTERFACE;
  }
  acfUInt32 AddRef() override { return 1; }
  acfUInt32 Release() override { return 1; }
  AAX_Result RegisterParameter(AAX_CParamID) override { return 0; }
  AAX_Result UnregisterParameter(AAX_CParamID) override { return 0; }
  AAX_Result PostSetValueRequest(AAX_CParamID, double v) const override {
    calls += "set " + std::to_string(v) + ";";
    return 0;
  }
  AAX_Result PostCurrentValue(AAX_CParamID, double v) const override {
    calls += "current " + std::to_string(v) + ";";
    return 0;
  }
  AAX_Result PostTouchRequest(AAX_CParamID) override {
    calls += "touch;";
    return 0;
  }
  AAX_Result PostReleaseRequest(AAX_CParamID) override {
    calls += "release;";
    return 0;
  }
  AAX_Result GetTouchState(AAX_CParamID, AAX_CBoolean*) override { return 0; }
  // Mutable because two of the recording methods are const.
  mutable std::string calls;
};

TEST(AaxParameter, SetValueAsksTheHostUpdateStores) {
  AAX_CParameter<double> p("2", "Gain", 0.0, std::make_unique<AAX_CLinearTaperDelegate<double>>(-15.0, 15.0),
                           std::make_unique<AAX_CNumberDisplayDelegate<double>>(2), true);
  EXPECT_EQ(p.NumberOfSteps(), 128);
  EXPECT_EQ(p.GetNormalizedValue(), 0.5);
  // Without a delegate the value changes at once.
  p.SetNormalizedValue(1.0);
  EXPECT_EQ(p.GetValue(), 15.0);
  RecordingDelegate delegate;
  p.SetAutomationDelegate(&delegate);
  // With a delegate set, this call only asks the host, bracketed by touch and release; the stored
  // value waits for UpdateNormalizedValue.
  p.SetNormalizedValue(0.25);
  EXPECT_EQ(delegate.calls, "touch;set 0.250000;release;");
  EXPECT_EQ(p.GetValue(), 15.0);  // until the host answers
  delegate.calls.clear();
  // The host's answer stores -15 + 0.25 * 30 = -7.5 and posts it back as the current value;
  // repeating the same value changes nothing and returns false.
  EXPECT_TRUE(p.UpdateNormalizedValue(0.25));
  EXPECT_EQ(p.GetValue(), -7.5);
  EXPECT_EQ(delegate.calls, "current 0.250000;");
  EXPECT_FALSE(p.UpdateNormalizedValue(0.25));
  // ShortName cuts the name to the given length and never pads it.
  EXPECT_EQ(p.ShortName(2), "Ga");
  EXPECT_EQ(p.ShortName(10), "Gain");
}

}  // namespace
