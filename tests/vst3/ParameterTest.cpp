/*
 * Checks the parameter classes. It covers the base Parameter's description and clamping, and
 * RangeParameter's linear and stepped mapping between normalized and plain values along with its
 * text formatting and parsing. It also covers StringListParameter's mapping of entries to equal
 * shares of the normalized range, and ParameterContainer's lookup by index and by ID. Text passes
 * through String128 buffers and StringConvert in both directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vst3/ParameterContainer.h"
#include "vst3/RangeParameter.h"
#include "vst3/StringConvert.h"
#include "vst3/StringListParameter.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Formats a normalized value with the parameter's own toString and returns it as UTF-8 for
// comparison.
std::string TextOf(const Parameter& p, ParamValue normalized) {
  String128 text;
  p.toString(normalized, text);
  return StringConvert::toUtf8(text);
}

// Widens the text into a String128 and parses it; the tests below show normalized is left alone
// when parsing fails.
bool ParseInto(const Parameter& p, const char* text, ParamValue& normalized) {
  String128 wide;
  StringConvert::toString128(text, wide);
  return p.fromString(wide, normalized);
}

TEST(Parameter, CarriesItsDescriptionAndClampsItsValue) {
  // Arguments are title, ID, units, default normalized value, step count and flags; 0x8000 below
  // is kIsProgramChange, the unit defaults to the root unit 0, and the value starts at the
  // default.
  Parameter p("Preset", 0x70727374, "", 0.0, 1, ParameterInfo::kIsProgramChange);
  const ParameterInfo& info = p.getInfo();
  EXPECT_EQ(info.id, 0x70727374u);
  EXPECT_EQ(StringConvert::toUtf8(info.title), "Preset");
  EXPECT_EQ(StringConvert::toUtf8(info.units), "");
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.flags, 0x8000);
  EXPECT_EQ(info.unitId, 0);
  EXPECT_EQ(p.getNormalized(), 0.0);

  // setNormalized reports whether the stored value changed. Repeating 0.4 reports false, values
  // outside 0 to 1 are clamped to the nearer end, and NaN is refused and leaves the value as it
  // was.
  EXPECT_TRUE(p.setNormalized(0.4));
  EXPECT_FALSE(p.setNormalized(0.4));
  EXPECT_TRUE(p.setNormalized(7.0));
  EXPECT_EQ(p.getNormalized(), 1.0);
  EXPECT_TRUE(p.setNormalized(-3.0));
  EXPECT_EQ(p.getNormalized(), 0.0);
  EXPECT_FALSE(p.setNormalized(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(p.getNormalized(), 0.0);

  // Defaults outside 0 to 1 would fail a validator: they are clamped.
  EXPECT_EQ(Parameter("x", 1, nullptr, 1.5).getInfo().defaultNormalizedValue, 1.0);
  EXPECT_EQ(Parameter("x", 1, nullptr, -0.5).getInfo().defaultNormalizedValue, 0.0);
  // A negative step count is stored as 0, a continuous parameter.
  EXPECT_EQ(Parameter("x", 1, nullptr, 0.0, -4).getInfo().stepCount, 0);
}

TEST(RangeParameter, MapsLinearlyOverItsPlainRange) {
  // The default is given as a plain value: 6 dB in -24 to 24 normalizes to (6 + 24) / 48 = 30/48.
  // With no flags passed, only kCanAutomate is set.
  RangeParameter gain("Gain", 1, "dB", -24.0, 24.0, 6.0);
  EXPECT_DOUBLE_EQ(gain.getInfo().defaultNormalizedValue, 30.0 / 48.0);
  EXPECT_DOUBLE_EQ(gain.getNormalized(), 30.0 / 48.0);
  EXPECT_EQ(gain.getInfo().flags, ParameterInfo::kCanAutomate);
  struct Case {
    double normalized, plain;
  };
  // toPlain is min + n × (max − min) with n clamped first: 0.25 gives -24 + 12 = -12, while -1 and
  // 2 land on the range ends.
  const Case cases[] = {{0.0, -24.0}, {0.25, -12.0}, {0.5, 0.0}, {1.0, 24.0}, {-1.0, -24.0}, {2.0, 24.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(gain.toPlain(c.normalized), c.plain) << c.normalized;
  EXPECT_DOUBLE_EQ(gain.toNormalized(-12.0), 0.25);
  EXPECT_DOUBLE_EQ(gain.toNormalized(100.0), 1.0);
  EXPECT_DOUBLE_EQ(gain.toNormalized(-100.0), 0.0);
  // Round trip over the range.
  for (int i = 0; i <= 20; ++i) {
    // 21 evenly spaced points must survive the round trip up to rounding error.
    const double v = i / 20.0;
    EXPECT_NEAR(gain.toNormalized(gain.toPlain(v)), v, 1e-12);
  }
}

TEST(RangeParameter, StepsShareTheNormalizedRangeEqually) {
  // Five values share the normalized range in slices of 0.2. The cases straddle the boundaries:
  // 0.19 is still -2 but 0.2 is -1, and 0.59 is 0 but 0.6 is 1. 1.0 stays on the top value. The
  // default, plain 0, normalizes with the step count: (0 + 2) / 4 = 0.5.
  RangeParameter octave("Octave", 2, "", -2.0, 2.0, 0.0, 4);  // 5 values: -2 -1 0 1 2
  struct Case {
    double normalized, plain;
  };
  const Case cases[] = {{0.0, -2.0}, {0.19, -2.0}, {0.2, -1.0}, {0.59, 0.0},
                        {0.6, 1.0},  {0.99, 2.0},  {1.0, 2.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(octave.toPlain(c.normalized), c.plain) << c.normalized;
  EXPECT_DOUBLE_EQ(octave.getInfo().defaultNormalizedValue, 0.5);
}

TEST(RangeParameter, DegenerateRangeAnswersZero) {
  // With minimum equal to maximum there is no width to divide by: toNormalized answers 0 and
  // toPlain always answers the single value.
  RangeParameter fixed("Fixed", 3, "", 5.0, 5.0, 5.0);
  EXPECT_EQ(fixed.toNormalized(5.0), 0.0);
  EXPECT_EQ(fixed.toPlain(0.7), 5.0);
}

TEST(RangeParameter, TextsUseThePrecisionAndParseBack) {
  RangeParameter gain("Gain", 1, "dB", -24.0, 24.0, 0.0);
  // Precision is the number of decimals: 0.25 is -12.0 with one, 0.75 is 12 with none, and 1/3
  // maps to -24 + 16 = -8, written -8.000 with three.
  gain.setPrecision(1);
  EXPECT_EQ(TextOf(gain, 0.25), "-12.0");
  EXPECT_EQ(TextOf(gain, 0.5), "0.0");
  EXPECT_EQ(TextOf(gain, 0.5 - 1e-9), "0.0");  // no "-0.0"
  gain.setPrecision(0);
  EXPECT_EQ(TextOf(gain, 0.75), "12");
  gain.setPrecision(3);
  EXPECT_EQ(TextOf(gain, 1.0 / 3.0), "-8.000");

  // Parsing skips leading spaces, reads a number, ignores what follows it, clamps to the range and
  // normalizes: -6 gives (−6 + 24) / 48 = 18/48. Text without a number, an empty string or a null
  // pointer fails, and the reseeded -1 shows that normalized is then left alone.
  ParamValue normalized = -1.0;
  ASSERT_TRUE(ParseInto(gain, "  12", normalized));
  EXPECT_DOUBLE_EQ(normalized, 0.75);
  ASSERT_TRUE(ParseInto(gain, "-6 dB", normalized));  // trailing units are ignored
  EXPECT_DOUBLE_EQ(normalized, 18.0 / 48.0);
  ASSERT_TRUE(ParseInto(gain, "+48", normalized));  // clamped into the range
  EXPECT_DOUBLE_EQ(normalized, 1.0);
  normalized = -1.0;
  EXPECT_FALSE(ParseInto(gain, "loud", normalized));
  EXPECT_FALSE(ParseInto(gain, "", normalized));
  EXPECT_FALSE(gain.fromString(nullptr, normalized));
  EXPECT_EQ(normalized, -1.0);
}

TEST(StringListParameter, MapsEntriesToEqualShares) {
  // Two entries give step count 1; 0x10009 below is kCanAutomate (1), kIsList (8) and kIsBypass
  // (0x10000) together, and the default is the first entry.
  StringListParameter bypass("Bypass", 0x62706173, nullptr,
                             ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
  bypass.appendString("off");
  bypass.appendString("on");
  EXPECT_EQ(bypass.getInfo().stepCount, 1);
  EXPECT_EQ(bypass.getInfo().flags, 0x10009);  // the list flag is always added
  EXPECT_EQ(bypass.getInfo().defaultNormalizedValue, 0.0);
  struct Case {
    double normalized;
    const char* text;
    double plain;
  };
  // The cases put the boundary between the two entries at 0.5: 0.49 is still "off". toNormalized
  // goes the other way, entry index divided by the step count.
  const Case cases[] = {{0.0, "off", 0.0}, {0.49, "off", 0.0}, {0.5, "on", 1.0}, {1.0, "on", 1.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(bypass, c.normalized), c.text) << c.normalized;
    EXPECT_EQ(bypass.toPlain(c.normalized), c.plain) << c.normalized;
  }
  EXPECT_EQ(bypass.toNormalized(1.0), 1.0);
  EXPECT_EQ(bypass.toNormalized(0.0), 0.0);

  ParamValue normalized = -1.0;
  ASSERT_TRUE(ParseInto(bypass, "on", normalized));
  EXPECT_EQ(normalized, 1.0);
  ASSERT_TRUE(ParseInto(bypass, "off", normalized));
  EXPECT_EQ(normalized, 0.0);
  // Parsing needs an exact match: a prefix or a longer text is refused.
  EXPECT_FALSE(ParseInto(bypass, "o", normalized));
  EXPECT_FALSE(ParseInto(bypass, "onn", normalized));

  // Three entries give step count 2, so index 1 normalizes to 1/2. Reading back, the shares are
  // thirds: 0.66 is 1.98 thirds and still "b", while 0.67 is 2.01 thirds and gives "c".
  StringListParameter three("Mode", 5);
  for (const char* entry : {"a", "b", "c"}) three.appendString(entry);
  EXPECT_EQ(three.getInfo().stepCount, 2);
  EXPECT_EQ(three.toNormalized(1.0), 0.5);
  EXPECT_EQ(TextOf(three, 0.5), "b");
  EXPECT_EQ(TextOf(three, 0.66), "b");
  EXPECT_EQ(TextOf(three, 0.67), "c");
}

TEST(ParameterContainer, KeepsOrderAndFindsByIdOrIndex) {
  ParameterContainer container;
  // Parameters keep insertion order. getParameterByIndex answers null outside 0 to count − 1, and
  // getParameter looks up by ID, so ID 0 finds the gain added second.
  Parameter* preset =
      container.addParameter("Preset", 0x70727374, "", 0.0, 1, ParameterInfo::kIsProgramChange);
  Parameter* gain = container.addParameter(new RangeParameter("Gain", 0, "dB", -24.0, 24.0, 0.0));
  ASSERT_NE(preset, nullptr);
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(container.getParameterCount(), 2);
  EXPECT_EQ(container.getParameterByIndex(0), preset);
  EXPECT_EQ(container.getParameterByIndex(1), gain);
  EXPECT_EQ(container.getParameterByIndex(2), nullptr);
  EXPECT_EQ(container.getParameterByIndex(-1), nullptr);
  EXPECT_EQ(container.getParameter(0), gain);
  EXPECT_EQ(container.getParameter(0x70727374), preset);
  EXPECT_EQ(container.getParameter(1), nullptr);

  // A duplicate ID (a validator failure) is refused.
  EXPECT_EQ(container.addParameter("Again", 0), nullptr);
  EXPECT_EQ(container.addParameter(new Parameter("Again", 0x70727374)), nullptr);
  EXPECT_EQ(container.addParameter(nullptr), nullptr);
  EXPECT_EQ(container.getParameterCount(), 2);
  EXPECT_EQ(container.getParameter(0), gain);

  // removeAll empties the container, so a lookup by ID finds nothing afterwards.
  container.removeAll();
  EXPECT_EQ(container.getParameterCount(), 0);
  EXPECT_EQ(container.getParameter(0), nullptr);
}

}  // namespace
