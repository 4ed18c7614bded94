/*
 * Checks the parameter record through a plug-in with TestPlug's nine parameters. It covers the
 * declared table, the mapping between plain and normalized values (including the cube curve on
 * Frequency), limiting on store, decimals derived from the step, and the display text. The
 * ParamTable fixture builds a fresh TestPlug for each test and reaches records by index through P.
 * Text stores a value before formatting it, so each expected string describes the value after
 * StoreValue has limited it. A few tests build a bare IParam to check declaration rules without a
 * plug-in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "IParam.h"
#include "TestPlug.h"

using namespace iplug_test;

namespace {

class ParamTable : public ::testing::Test {
 protected:
  TestPlug plug;
  IParam* P(int i) { return plug.ParamAt(i); }
  // Stores first, so the returned text shows the value as held after StoreValue limits it, not the
  // value passed in.
  std::string Text(int i, double v) {
    P(i)->StoreValue(v);
    char buf[IParam::kTextSize];
    P(i)->FormatValue(buf);
    return buf;
  }
};

}  // namespace

// Compares each record with the declarations in DeclareParams. Switches report range 0..1, step
// 0.1, one decimal and no label, although DefineSwitch is given none of these numbers. No
// parameter has a group.
TEST_F(ParamTable, DeclarationsGiveTheTable) {
  struct Row {
    int index;
    const char* name;
    IParam::Kind kind;
    double def, min, max, step;
    const char* label;
    double power;
    int decimals;
  } rows[] = {
      {kFreq, "Frequency", IParam::kKindNumber, 400, 20, 20000, 1, "Hz", 3.0, 0},
      {kGain, "Gain", IParam::kKindNumber, 0, -15, 15, 0.1, "dB", 1.0, 1},
      {kQ, "Q", IParam::kKindNumber, 1, 0.1, 8, 0.1, "", 1.0, 1},
      {kSpeed, "Speed", IParam::kKindNumber, 400, 50, 1500, 1, "ms", 1.0, 0},
      {kThreshold, "Threshold", IParam::kKindNumber, -18, -48, 0, 0.1, "dB", 1.0, 1},
      {kSetMode, "Set mode", IParam::kKindSwitch, 0, 0, 1, 0.1, "", 1.0, 1},
      {kAutoThreshold, "Auto threshold", IParam::kKindSwitch, 0, 0, 1, 0.1, "", 1.0, 1},
      {kAutoSpeed, "Auto speed", IParam::kKindSwitch, 1, 0, 1, 0.1, "", 1.0, 1},
      {kInputGain, "Input Gain", IParam::kKindNumber, 0, -15, 15, 0.1, "dB", 1.0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const IParam* p = P(r.index);
    EXPECT_STREQ(p->Name(), r.name);
    EXPECT_EQ(p->GetKind(), r.kind);
    // In a fresh fixture nothing has been stored yet, so the current value still equals the
    // declared default.
    EXPECT_EQ(p->Value(), r.def);
    EXPECT_EQ(p->Default(), r.def);
    EXPECT_EQ(p->Min(), r.min);
    EXPECT_EQ(p->Max(), r.max);
    EXPECT_EQ(p->Step(), r.step);
    EXPECT_STREQ(p->Label(), r.label);
    EXPECT_STREQ(p->Group(), "");
    EXPECT_EQ(p->CurvePower(), r.power);
    EXPECT_EQ(p->Decimals(), r.decimals);
  }
}

TEST_F(ParamTable, NormalizedMappingMatchesTheWorkedFigures) {
  // Plain from normalized; expected values from the closed form by hand.
  struct {
    int index;
    double n, plain;
  } from[] = {
      {kFreq, 0.5, 2518},        // 20 + 19980 / 8 = 2517.5, rounded half away from zero
      {kFreq, 0.0, 20},          //
      {kFreq, 1.0, 20000},       //
      {kSpeed, 0.5, 775},        // 50 + 1450 / 2
      {kGain, 0.25, -7.5},       // linear, no rounding for step 0.1
      {kGain, 0.123, -11.31},    // not rounded to the step
      {kThreshold, 0.625, -18},  //
      {kInputGain, 0.5, 0},      //
      {kSpeed, 1.5, 1500},       // limited to the maximum
  };
  for (const auto& f : from) {
    SCOPED_TRACE(testing::Message() << "param " << f.index << " n " << f.n);
    EXPECT_NEAR(P(f.index)->FromNormalized(f.n), f.plain, 1e-9);
  }
  // Switches are rounded to their step and read on from 0.5.
  P(kSetMode)->StoreValue(P(kSetMode)->FromNormalized(0.3));
  EXPECT_FALSE(P(kSetMode)->IsOn());
  P(kSetMode)->StoreValue(P(kSetMode)->FromNormalized(0.7));
  EXPECT_TRUE(P(kSetMode)->IsOn());

  // Normalized from plain.
  EXPECT_NEAR(P(kFreq)->ToNormalized(400), std::cbrt(380.0 / 19980.0), 1e-12);
  EXPECT_NEAR(P(kFreq)->ToNormalized(400), 0.26693, 5e-6);
  EXPECT_DOUBLE_EQ(P(kThreshold)->ToNormalized(-18), 0.625);
  EXPECT_DOUBLE_EQ(P(kGain)->ToNormalized(0), 0.5);
  EXPECT_DOUBLE_EQ(P(kQ)->ToNormalized(1), 0.9 / 7.9);
  // Plain values outside the range are limited before mapping, so they land exactly on 0 or 1. NaN
  // counts as 0.0, which for Gain is mid range: (0 + 15) / 30 = 0.5.
  EXPECT_EQ(P(kFreq)->ToNormalized(50000), 1.0);  // limited first
  EXPECT_EQ(P(kFreq)->ToNormalized(-5), 0.0);
  EXPECT_EQ(P(kGain)->ToNormalized(std::numeric_limits<double>::quiet_NaN()), 0.5);  // NaN taken as 0.0

  // A round trip through the curve returns the rounded frequency.
  for (double f : {20.0, 400.0, 1000.0, 2518.0, 19999.0})
    EXPECT_EQ(P(kFreq)->FromNormalized(P(kFreq)->ToNormalized(f)), f);
}

// A NaN input becomes 0.0 and is then limited. Gain therefore stores 0, while Frequency, whose
// minimum is 20, stores 20. Infinity limits to the nearer end.
TEST_F(ParamTable, StoreValueLimitsToTheRange) {
  struct {
    int index;
    double in, stored;
  } cases[] = {
      {kFreq, 50000, 20000},
      {kQ, 0, 0.1},
      {kThreshold, 3, 0},
      {kAutoSpeed, 7, 1},
      {kGain, -std::numeric_limits<double>::infinity(), -15},
      {kGain, 12.34, 12.34},
      // A value that is not a number is stored as 0.0 limited to the range.
      {kGain, std::numeric_limits<double>::quiet_NaN(), 0},
      {kFreq, std::numeric_limits<double>::quiet_NaN(), 20},
  };
  for (const auto& c : cases) {
    P(c.index)->StoreValue(c.in);
    EXPECT_EQ(P(c.index)->Value(), c.stored) << "param " << c.index << " value " << c.in;
  }
}

// A bare IParam starts with kind none. When max is not above min, it becomes min + step, so min
// 10, max 5, step 1 gives max 11. Decimals follow the step: 0.25 and 0.05 need 2, 1.5 needs 1, and
// whole or zero steps need 0. The expected 6 for 1e-9 is the most this test sees derived.
TEST(IParam, DefineNumberWidensTheRangeAndDerivesDecimals) {
  IParam p;
  EXPECT_EQ(p.GetKind(), IParam::kKindNone);
  p.DefineNumber("x", 10, 10, 5, 1);
  EXPECT_EQ(p.Max(), 11);  // max := min + step when larger
  struct {
    double step;
    int decimals;
  } steps[] = {{1, 0},    {2, 0},    {0, 0},     {0.1, 1},  {0.5, 1},
               {0.25, 2}, {0.05, 2}, {0.001, 3}, {1e-9, 6}, {1.5, 1}};
  for (const auto& s : steps) {
    p.DefineNumber("x", 0, 0, 100, s.step);
    EXPECT_EQ(p.Decimals(), s.decimals) << "step " << s.step;
  }
  // Curve power 0 keeps the record's power, in the declaration and the setter.
  p.SetCurvePower(3.0);
  p.DefineNumber("x", 0, 0, 1, 0.1, "", "", 0.0);
  EXPECT_EQ(p.CurvePower(), 3.0);
  p.SetCurvePower(0.0);
  EXPECT_EQ(p.CurvePower(), 3.0);
  p.DefineNumber("x", 0, 0, 1, 0.1);
  EXPECT_EQ(p.CurvePower(), 1.0);  // an explicit 1.0 resets it
  // IsOn: 0.5 on, below off, NaN off.
  p.StoreValue(0.5);
  EXPECT_TRUE(p.IsOn());
  p.StoreValue(0.49);
  EXPECT_FALSE(p.IsOn());
  p.DefineNumber("nan", std::numeric_limits<double>::quiet_NaN(), 0, 1, 0.1);
  EXPECT_FALSE(p.IsOn());
}

// Whole-step numbers are cut toward zero (1234.9 shows 1234, 99.9 shows 99). Decimal steps round
// through the printf format, so 0.26 shows 0.3 and -0.04 shows -0.0. Switches show their display
// text, chosen from the value after truncation.
TEST_F(ParamTable, DisplayTexts) {
  struct {
    int index;
    double value;
    const char* text;
    const char* unit;
  } cases[] = {
      {kFreq, 400, "400", "Hz"},     {kGain, 0, "0.0", "dB"},          {kQ, 1, "1.0", ""},
      {kSpeed, 400, "400", "ms"},    {kThreshold, -18, "-18.0", "dB"}, {kAutoSpeed, 1, "on", ""},
      {kSetMode, 0, "off", ""},      {kFreq, 1234.9, "1234", "Hz"},  // truncated, not rounded
      {kSpeed, 99.9, "99", "ms"},    {kGain, 0.26, "0.3", "dB"},     // "%.*f" rounds
      {kGain, -0.04, "-0.0", "dB"},  {kSetMode, 0.7, "off", ""},     // display text of the truncated value
      {kFreq, 20000, "20000", "Hz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.index, c.value), c.text) << "param " << c.index << " value " << c.value;
    EXPECT_STREQ(P(c.index)->UnitText(), c.unit);
  }

  // DisplayText gives nullptr for indices outside 0..NDisplayTexts-1. For a valid index it writes
  // the value paired with the text through its second argument.
  const IParam* sw = P(kAutoSpeed);
  ASSERT_EQ(sw->NDisplayTexts(), 2);
  int v = -1;
  EXPECT_STREQ(sw->DisplayText(1, &v), "on");
  EXPECT_EQ(v, 1);
  EXPECT_EQ(sw->DisplayText(2), nullptr);
  EXPECT_EQ(sw->DisplayText(-1), nullptr);
  // The value entry's pre-fill prints the number.
  char buf[IParam::kTextSize];
  // With false as the last argument, the switch's value prints as a number with its one decimal
  // instead of as on.
  sw->FormatPlainValue(1.0, buf, sizeof buf, false);
  EXPECT_STREQ(buf, "1.0");
}

// Setting a text again for the same value replaces it. An empty text still counts in NDisplayTexts
// but is not shown. A text is found through the truncated value, so 3.9 shows the text for 3, and
// UnitText is then empty.
TEST(IParam, EmptyOrReplacedDisplayTexts) {
  IParam p;
  p.DefineNumber("n", 0, 0, 10, 1, "u");
  p.SetDisplayText(3, "three");
  p.SetDisplayText(3, "THREE");
  p.SetDisplayText(4, "");
  EXPECT_EQ(p.NDisplayTexts(), 2);
  char buf[IParam::kTextSize];
  p.FormatPlainValue(3.9, buf);
  EXPECT_STREQ(buf, "THREE");
  EXPECT_STREQ(p.UnitText(3.9), "");
  p.FormatPlainValue(4, buf);  // an empty text does not count
  EXPECT_STREQ(buf, "4");
  EXPECT_STREQ(p.UnitText(4), "u");
}

// Formats extreme, NaN and infinite values into a 48-byte buffer while passing kTextSize as its
// size. The 0x55 fill beyond kTextSize must stay intact, and the string must end inside the given
// size.
TEST(IParam, FormattingNeverWritesPastTheBuffer) {
  IParam withDecimals, whole;
  withDecimals.DefineNumber("d", 0, -1, 1, 0.1);
  whole.DefineNumber("w", 0, -1, 1, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const IParam* p : {&withDecimals, &whole}) {
    for (double v : {1e300, -1e300, 1e10, nan, std::numeric_limits<double>::infinity()}) {
      char buf[48];
      std::memset(buf, 0x55, sizeof buf);
      p->FormatPlainValue(v, buf, IParam::kTextSize);
      EXPECT_LT(std::strlen(buf), static_cast<size_t>(IParam::kTextSize)) << v;
      for (size_t i = IParam::kTextSize; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0x55) << v;
    }
  }
  // Whole values outside the int range print in full instead of overflowing.
  char buf[IParam::kTextSize];
  // -1e10 lies outside the int range yet prints all its digits. -7.9 is cut toward zero to -7. A
  // size of 1 leaves room only for the terminator, so the result is empty.
  whole.FormatPlainValue(-1e10, buf);
  EXPECT_STREQ(buf, "-10000000000");
  whole.FormatPlainValue(-7.9, buf);
  EXPECT_STREQ(buf, "-7");
  whole.FormatPlainValue(1.0, buf, 1);  // room for the terminator only
  EXPECT_STREQ(buf, "");
}
