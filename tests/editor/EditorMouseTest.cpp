#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "EditorFixture.h"
#include "IKnobRotaterControl.h"

using namespace editor_test;

namespace {

constexpr int kFrequencyKnob = 1, kFrequencyReadout = 2, kGainReadout = 4, kFader = 14,
              kThresholdReadout = 15;
const IMouseKeys kLeft(true, false, false, false, false, false);
const IMouseKeys kRight(false, true, false, false, false, false);
const IMouseKeys kMiddle(false, false, true, false, false, false);
const IMouseKeys kLeftShift(true, false, false, true, false, false);
const IMouseKeys kLeftControl(true, false, false, false, true, false);

class EditorMouse : public testing::Test {
 protected:
  void SetUp() override {
    plug = MakePlug();
    g = plug->EditorGraphics();
    g->SetWindowOpen(true);
    g->Tick();  // the first paint puts the Threshold read-out onto the handle
  }
  void Click(int x, int y, const IMouseKeys& keys = kLeft) {
    g->OnMouseDown(x, y, keys);
    g->OnMouseUp(x, y, keys);
  }
  double Param(int index) const { return plug->ParamAt(index)->Value(); }

  PlugPtr plug;
  IGraphics* g = nullptr;
};

}  // namespace

TEST_F(EditorMouse, FaderPressPutsTheHandleMiddleUnderThePointer) {
  struct Case {
    int row;
    double normalized;  // 1 - (row - 52) / 249, clamped to 0..1
  } cases[] = {
      {52, 1.0}, {301, 0.0}, {40, 1.0}, {316, 0.0}, {177, 1.0 - 125.0 / 249.0},
  };
  for (const Case& c : cases) {
    Click(300, c.row);
    EXPECT_NEAR(g->ControlAt(kFader)->GetValue(), c.normalized, 1e-12) << "row " << c.row;
    const double db = -48.0 + 48.0 * c.normalized;
    EXPECT_NEAR(Param(ParamThreshold), db, 1e-9) << "row " << c.row;
    EXPECT_NEAR(plug->dynFilter.threshold, std::exp(db * 0.1151292546497), 1e-12) << "row " << c.row;
  }
  // A right press moves nothing.
  Click(300, 200, kRight);
  EXPECT_NEAR(Param(ParamThreshold), -48.0 + 48.0 * (1.0 - 125.0 / 249.0), 1e-9);
}

TEST_F(EditorMouse, KnobDragOfTwentyPixels) {
  IControl* knob = g->ControlAt(kFrequencyKnob);
  const double start = knob->GetValue();
  struct Case {
    IMouseKeys dragKeys;
    double step;
  } cases[] = {{kLeft, 0.1}, {kLeftShift, 0.01}, {kLeftControl, 0.01}};
  double expected = start;
  for (const Case& c : cases) {
    g->OnMouseDown(65, 60, kLeft);
    g->OnMouseDrag(65, 50, c.dragKeys);
    g->OnMouseDrag(65, 40, c.dragKeys);
    g->OnMouseUp(65, 40, c.dragKeys);
    expected += c.step;
    EXPECT_NEAR(knob->GetValue(), expected, 1e-12);
    // The parameter took it as an editor change: plain value = 20 + 19980 n^3, whole hertz.
    EXPECT_NEAR(Param(ParamFrequency), std::round(20.0 + 19980.0 * std::pow(expected, 3.0)), 1e-9);
    EXPECT_EQ(plug->dynFilter.frequencyHz, Param(ParamFrequency));
  }
  // Downward drags lower it; a drag past either end stops there.
  g->OnMouseDown(65, 60, kLeft);
  g->OnMouseDrag(65, 100, kLeft);
  EXPECT_NEAR(knob->GetValue(), expected - 0.2, 1e-12);
  g->OnMouseDrag(65, -400, kLeft);
  g->OnMouseUp(65, -400, kLeft);
  EXPECT_EQ(knob->GetValue(), 1.0);
  EXPECT_EQ(Param(ParamFrequency), 20000.0);
}

TEST_F(EditorMouse, ClicksOnAMeterReachTheBackground) {
  for (int meterX : {185, 208, 273}) {
    EXPECT_EQ(g->MouseTargetAt(meterX, 150), 0);
    Click(meterX, 150);
    Click(meterX, 150, kRight);
  }
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
  for (int i = 0; i < plug->NParams(); ++i) EXPECT_EQ(Param(i), plug->ParamAt(i)->Default()) << i;
}

TEST_F(EditorMouse, ThresholdReadoutTakesItsClicksFromTheFader) {
  ASSERT_EQ(g->ControlAt(kThresholdReadout)->GetRECT(), IRECT(320, 134, 365, 156));
  EXPECT_EQ(g->MouseTargetAt(342, 145), kThresholdReadout);
  Click(342, 145);
  EXPECT_EQ(g->ValueEntryControl(), g->ControlAt(kThresholdReadout));
  EXPECT_STREQ(g->ValueEntryField().Text(), "-18.0");
  EXPECT_NEAR(g->ControlAt(kFader)->GetValue(), 0.625, 1e-12);
  EXPECT_EQ(Param(ParamThreshold), -18.0);
  g->OnKey(kKeyEscape);
  g->Tick();
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
}

TEST_F(EditorMouse, ReadoutButtons) {
  struct Case {
    IMouseKeys keys;
    bool opens;
  } cases[] = {{kLeft, true}, {kRight, true}, {kMiddle, false}};
  for (const Case& c : cases) {
    Click(65, 93, c.keys);
    EXPECT_EQ(g->ValueEntryControl() == g->ControlAt(kFrequencyReadout), c.opens);
    g->OnKey(kKeyEscape);
    g->Tick();
  }
  g->OnMouseDblClick(65, 93, kMiddle);
  g->OnMouseUp(65, 93, kMiddle);
  EXPECT_EQ(g->ValueEntryControl(), g->ControlAt(kFrequencyReadout));
  EXPECT_STREQ(g->ValueEntryField().Text(), "400");
}

TEST_F(EditorMouse, GreyedControlsTakeNoClicks) {
  // Auto threshold on greys the fader and its read-out: the press falls through to the backdrop.
  Click(324, 331);
  ASSERT_TRUE(g->ControlAt(kFader)->IsGreyed());
  g->Tick();
  const double shown = Param(ParamThreshold);
  for (int y : {52, 145, 250}) {
    EXPECT_EQ(g->MouseTargetAt(300, y), 0);
    Click(300, y);
  }
  const IRECT caption = g->ControlAt(kThresholdReadout)->GetRECT();
  Click(caption.L + 5, caption.T + 5);
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
  EXPECT_EQ(Param(ParamThreshold), shown);
  // Speed is greyed by the default Auto speed: its knob and read-out ignore presses and drags.
  const double speed = g->ControlAt(9)->GetValue();
  g->OnMouseDown(289, 420, kLeft);
  g->OnMouseDrag(289, 380, kLeft);
  g->OnMouseUp(289, 380, kLeft);
  Click(289, 460);
  EXPECT_EQ(g->ControlAt(9)->GetValue(), speed);
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
}

TEST_F(EditorMouse, ValueEntryTypedValues) {
  struct Case {
    int readoutX, readoutY, param;
    const char* typed;  // nullptr: the pre-filled text is deleted and nothing typed
    double plain;
  } cases[] = {
      {65, 93, ParamFrequency, "30000", 20000.0},  // limited to the range
      {65, 93, ParamFrequency, "1000", 1000.0},
      // A whole-step parameter takes the decimal point too, and rounds to its
      // step as every editor change does: 1000.7 Hz is 1001 Hz, not 10007 Hz.
      {65, 93, ParamFrequency, "1000.7", 1001.0},
      {65, 93, ParamFrequency, "999.4", 999.0},
      {65, 93, ParamFrequency, nullptr, 20.0},  // atof("") = 0, limited to 20 Hz
      {102, 194, ParamGain, nullptr, 0.0},      // 0 lies inside the Gain range
      {102, 194, ParamGain, "-4.5", -4.5},
      {102, 194, ParamGain, "-99", -15.0},
  };
  for (const Case& c : cases) {
    Click(c.readoutX, c.readoutY);
    ASSERT_NE(g->ValueEntryControl(), nullptr);
    if (c.typed) {
      g->OnText(c.typed);
    } else {
      g->OnKey(kKeyBackspace);
      EXPECT_STREQ(g->ValueEntryField().Text(), "");
    }
    g->OnKey(kKeyEnter);
    g->Tick();  // the tick applies the confirmed entry
    EXPECT_NEAR(Param(c.param), c.plain, 1e-9) << (c.typed ? c.typed : "(empty)");
    EXPECT_EQ(g->ValueEntryControl(), nullptr);
  }
  // The other controls of the parameter took the new value.
  const IParam* gain = plug->ParamAt(ParamGain);
  EXPECT_NEAR(g->ControlAt(3)->GetValue(), gain->ToNormalized(-15.0), 1e-12);
  EXPECT_NEAR(plug->dynFilter.userGainDb, -15.0, 1e-12);
  EXPECT_EQ(plug->dynFilter.frequencyHz, 20.0);
}

TEST_F(EditorMouse, ValueEntryAppliesAtTheNextTickAndEscapeChangesNothing) {
  Click(65, 93);
  g->OnText("1000");
  g->OnKey(kKeyEnter);
  EXPECT_EQ(Param(ParamFrequency), 400.0) << "nothing before the tick";
  g->Tick();
  EXPECT_EQ(Param(ParamFrequency), 1000.0);

  Click(65, 93);
  g->OnText("5000");
  g->OnKey(kKeyEscape);
  g->Tick();
  EXPECT_EQ(Param(ParamFrequency), 1000.0);
  EXPECT_EQ(plug->dynFilter.frequencyHz, 1000.0);

  // A press elsewhere confirms the typed text.
  Click(65, 93);
  g->OnText("2000");
  Click(20, 470);
  g->Tick();
  EXPECT_EQ(Param(ParamFrequency), 2000.0);
}

TEST_F(EditorMouse, SpeedEntryTakesADecimalPointOnceAutoSpeedIsOff) {
  Click(335, 392);  // Auto speed off: the Speed controls take the mouse again
  ASSERT_FALSE(g->ControlAt(10)->IsGreyed());
  g->Tick();
  Click(289, 461);
  ASSERT_EQ(g->ValueEntryControl(), g->ControlAt(10));
  g->OnText("100.7");
  EXPECT_STREQ(g->ValueEntryField().Text(), "100.7");
  g->OnKey(kKeyEnter);
  g->Tick();
  // 100.7 ms on the whole-millisecond step: 101 ms (not 1007 ms).
  EXPECT_EQ(Param(ParamSpeed), 101.0);
  EXPECT_NEAR(g->ControlAt(9)->GetValue(), (100.7 - 50.0) / 1450.0, 1e-12);
}

TEST_F(EditorMouse, WheelNotchesMoveTheFaderBySmallSteps) {
  IControl* fader = g->ControlAt(kFader);
  struct Case {
    int x, y;  // over the track, the handle, or the read-out riding on it
    bool overReadout;
    IMouseKeys keys;
    int notches;
    double normalized;  // after the notches, from 0.625 (-18 dB) on
  } cases[] = {
      {300, 250, false, IMouseKeys(), 1, 0.635},   // 0.01 up
      {300, 150, false, IMouseKeys(), -2, 0.615},  // 0.01 down, twice
      {342, 145, true, IMouseKeys(), 1, 0.625},    // through the Threshold read-out on the handle
      {300, 60, false, IMouseKeys(false, false, false, true, false, false), 1, 0.626},   // shift: 0.001
      {300, 60, false, IMouseKeys(false, false, false, false, true, false), -3, 0.623},  // control: 0.001
  };
  for (const Case& c : cases) {
    g->Tick();  // the read-out follows the handle
    EXPECT_EQ(g->MouseTargetAt(c.x, c.y), c.overReadout ? kThresholdReadout : kFader);
    EXPECT_EQ(g->WheelTargetAt(c.x, c.y), kFader);
    EXPECT_TRUE(g->OnMouseWheel(c.x, c.y, c.keys, c.notches));
    EXPECT_NEAR(fader->GetValue(), c.normalized, 1e-12) << c.x << "," << c.y;
    // An editor change: the parameter (-48 to 0 dB, linear) and the DSP follow.
    const double db = -48.0 + 48.0 * c.normalized;
    EXPECT_NEAR(Param(ParamThreshold), db, 1e-9);
    EXPECT_NEAR(plug->dynFilter.threshold, std::exp(db * 0.1151292546497), 1e-12);
  }
  // The ends hold.
  Click(300, 52);
  g->OnMouseWheel(300, 52, IMouseKeys(), 1);
  EXPECT_EQ(fader->GetValue(), 1.0);
  EXPECT_EQ(Param(ParamThreshold), 0.0);
  Click(300, 301);
  g->OnMouseWheel(300, 301, IMouseKeys(), -1);
  EXPECT_EQ(fader->GetValue(), 0.0);
  EXPECT_EQ(Param(ParamThreshold), -48.0);
}

TEST_F(EditorMouse, WheelOverAKnobASwitchOrAGreyedFaderChangesNothing) {
  const std::vector<double> before = [&] {
    std::vector<double> v;
    for (int i = 0; i < plug->NParams(); ++i) v.push_back(Param(i));
    return v;
  }();
  // The Frequency knob and read-out, a switch, a meter, the version label.
  for (auto [x, y] : {std::pair{65, 52}, {65, 93}, {112, 337}, {185, 150}, {118, 456}}) {
    EXPECT_EQ(g->WheelTargetAt(x, y), -1) << x << "," << y;
    EXPECT_FALSE(g->OnMouseWheel(x, y, IMouseKeys(), 1));
  }
  for (int i = 0; i < plug->NParams(); ++i) EXPECT_EQ(Param(i), before[static_cast<size_t>(i)]) << i;
  // Auto threshold on greys the fader and its read-out.
  Click(324, 331);
  ASSERT_TRUE(g->ControlAt(kFader)->IsGreyed());
  g->Tick();
  const double shown = Param(ParamThreshold);
  const double value = g->ControlAt(kFader)->GetValue();
  for (int y : {60, 145, 250}) EXPECT_FALSE(g->OnMouseWheel(300, y, IMouseKeys(), 1));
  EXPECT_EQ(Param(ParamThreshold), shown);
  EXPECT_EQ(g->ControlAt(kFader)->GetValue(), value);
}
