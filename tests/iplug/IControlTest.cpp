/*
 * Tests IControl's values, redraw marks, greying and value entry, both alone and inside an editor
 * bound to the test plug-in. Redraw marks are counted by draining them with TakeDirtyMark, and a
 * fresh mark counts as two ticks. The BoundEditor fixture builds its controls before BindEditor.
 * It then drains every mark and clears the plug-in's recorded calls, so each test sees only the
 * marks and calls its own steps cause.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "IControl.h"
#include "IGraphics.h"
#include "TestPlug.h"

using namespace iplug_test;

namespace {

// Drains a control's redraw marks; answers how many ticks it stayed marked.
int DrainMarks(IControl* c) {
  // Each true answer from TakeDirtyMark uses up one tick of the mark. The loop ends once no tick
  // is left, so an unmarked control gives 0.
  int ticks = 0;
  while (c->TakeDirtyMark()) ++ticks;
  return ticks;
}

// An editor bound to the test plug-in: two Frequency controls, one Threshold
// control and one unbound control, all marks drained.
class BoundEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics = new IGraphics(&plug, 400, 480);
    freqA = Add(kFreq);
    freqB = Add(kFreq);
    thr = Add(kThreshold);
    unbound = Add(-1);
    plug.BindEditor(graphics);
    // Drained after binding, so marks left by construction, appending or binding do not make
    // controls look dirty in the tests.
    for (int i = 0; i < graphics->NControls(); ++i) DrainMarks(graphics->ControlAt(i));
    // Calls the plug-in recorded while binding are dropped, so tests compare plug.calls against
    // only the calls their own steps make.
    plug.calls.clear();
  }
  IControl* Add(int paramIdx) {
    // The blend weight 0.8 differs from the default 1.0. That lets the greying test see the
    // constructor's weight come back after un-greying.
    auto* c = new IControl(&plug, IRECT(10, 20, 60, 40), paramIdx, IChannelBlend(0, 0.8f));
    graphics->AppendControl(c);
    return c;
  }

  TestPlug plug;
  IGraphics* graphics = nullptr;
  IControl *freqA = nullptr, *freqB = nullptr, *thr = nullptr, *unbound = nullptr;
};

}  // namespace

TEST(IControl, StartsMarkedUnboundAndWithoutDefault) {
  TestPlug plug;
  IControl c(&plug, IRECT(1, 2, 3, 4), 5);
  EXPECT_EQ(c.GetValue(), 0.0);
  EXPECT_FALSE(c.HasDefaultValue());
  EXPECT_TRUE(c.IsValueEntryDisabled());
  EXPECT_FALSE(c.IsGreyed());
  EXPECT_FALSE(c.IsHidden());
  EXPECT_EQ(c.ParamIdx(), 5);
  EXPECT_EQ(c.Index(), -1);
  EXPECT_EQ(c.GetTargetRECT(), IRECT(1, 2, 3, 4));
  EXPECT_EQ(c.Blend().method, 0);
  EXPECT_EQ(c.Blend().weight, 1.0f);
  EXPECT_EQ(DrainMarks(&c), 2);  // painted at the next tick and the one after
}

TEST(IControl, RelocateKeepsTheSizeMovesTheTargetAndDoesNotMark) {
  // Width 45 and height 22 are kept by Relocate: moving the top-left to (320, 134) gives (320,
  // 134, 365, 156).
  IControl c(nullptr, IRECT(322, 42, 367, 64));
  DrainMarks(&c);
  c.Relocate(320, 134);
  EXPECT_EQ(c.GetRECT(), IRECT(320, 134, 365, 156));
  EXPECT_EQ(c.GetTargetRECT(), c.GetRECT());
  EXPECT_TRUE(c.IsHit(320, 134));
  EXPECT_FALSE(c.IsHit(322, 42 - 1));
  EXPECT_FALSE(c.IsDirty());
}

TEST(IControl, ReceiveValueMarksOnlyOnAChange) {
  IControl c(nullptr, IRECT(0, 0, 1, 1));
  DrainMarks(&c);
  c.ReceiveValue(0.0);
  EXPECT_FALSE(c.IsDirty());
  c.ReceiveValue(0.4);
  EXPECT_EQ(c.GetValue(), 0.4);
  EXPECT_EQ(DrainMarks(&c), 2);
  // A mark set again while one tick of it is left lasts two full ticks.
  c.SetDirty();
  EXPECT_TRUE(c.TakeDirtyMark());
  c.SetDirty();
  EXPECT_EQ(DrainMarks(&c), 2);
}

TEST_F(BoundEditor, MarkForRedrawSendsAndReachesEveryControlOfTheParameter) {
  freqA->SetValue(0.5);
  freqA->MarkForRedraw(true);
  // Going by the mapping the double-click test uses, normalized = cbrt((v − 20) / 19980), 0.5
  // gives 0.125 * 19980 + 20 = 2517.5. The parameter then holds 2518.
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 2518);
  ASSERT_EQ(plug.calls.size(), 2u);
  EXPECT_EQ(plug.calls[0].what, Call::kInform);
  EXPECT_EQ(plug.calls[1], (Call{Call::kApply, kFreq, kOriginEditor, 0, false}));
  EXPECT_EQ(freqB->GetValue(), 0.5);
  EXPECT_TRUE(freqA->IsDirty());
  EXPECT_TRUE(freqB->IsDirty());
  EXPECT_FALSE(thr->IsDirty());
  EXPECT_FALSE(unbound->IsDirty());
}

TEST_F(BoundEditor, MarkForRedrawWithoutSendingStillUpdatesTheSiblings) {
  freqA->SetValue(1.7);  // clamped to 1.0
  freqA->MarkForRedraw(false);
  EXPECT_EQ(freqA->GetValue(), 1.0);
  EXPECT_EQ(freqB->GetValue(), 1.0);
  EXPECT_TRUE(plug.calls.empty());
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 400);
}

TEST_F(BoundEditor, UnboundControlTouchesOnlyItsOwnMarks) {
  // −3 is clamped to 0, as 1.7 is clamped to 1.0 above. With no parameter, MarkForRedraw(true)
  // sends nothing to the plug-in.
  unbound->SetValue(-3);
  unbound->MarkForRedraw(true);
  unbound->MarkForRedraw(false);
  EXPECT_EQ(unbound->GetValue(), 0.0);
  EXPECT_TRUE(unbound->IsDirty());
  EXPECT_TRUE(plug.calls.empty());
  for (IControl* c : {freqA, freqB, thr}) EXPECT_FALSE(c->IsDirty());
}

TEST_F(BoundEditor, DoubleClickRestoresTheDefaultAndSendsIt) {
  freqA->SetValue(0.9);
  freqA->MarkForRedraw(true);
  plug.calls.clear();
  freqA->HandleDoubleClick(0, 0, nullptr);
  // 400 is the Frequency default, and cbrt((400 − 20) / 19980) is its normalized position.
  EXPECT_NEAR(freqA->GetValue(), std::cbrt(380.0 / 19980.0), 1e-12);
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 400);
  EXPECT_EQ(plug.ApplyCalls(), (std::vector<Call>{{Call::kApply, kFreq, kOriginEditor, 0, false}}));

  // Without a default value nothing happens.
  plug.calls.clear();
  unbound->SetValue(0.3);
  unbound->HandleDoubleClick(0, 0, nullptr);
  EXPECT_EQ(unbound->GetValue(), 0.3);
}

TEST_F(BoundEditor, GreyingDimsTheBlendAndMarks) {
  graphics->DimParamControls(kFreq, true);
  for (IControl* c : {freqA, freqB}) {
    EXPECT_TRUE(c->IsGreyed());
    // The greyed weight is 0.25 itself, not 0.25 times the constructor's 0.8.
    EXPECT_EQ(c->Blend().weight, 0.25f);
    EXPECT_TRUE(c->IsDirty());
  }
  EXPECT_FALSE(thr->IsGreyed());
  EXPECT_FALSE(thr->IsDirty());
  DrainMarks(freqA);
  graphics->DimParamControls(kFreq, false);
  EXPECT_FALSE(freqA->IsGreyed());
  EXPECT_EQ(freqA->Blend().weight, 0.8f);  // back to the constructor's weight
  EXPECT_TRUE(freqA->IsDirty());
  graphics->DimParamControls(-1, true);  // the unbound control is never greyed
  EXPECT_FALSE(unbound->IsGreyed());
}

TEST_F(BoundEditor, HideMarks) {
  unbound->Hide(true);
  EXPECT_TRUE(unbound->IsHidden());
  EXPECT_TRUE(unbound->IsDirty());
}

TEST_F(BoundEditor, ValueEntryOpensOnlyWhereEnabledAndBound) {
  IMouseKeys left(true, false, false, false, false, false), right(false, true, false, false, false, false);
  thr->HandleMouseDown(0, 0, &right);  // entry disabled by default
  EXPECT_EQ(graphics->ValueEntryControl(), nullptr);
  unbound->DisableValueEntry(false);
  unbound->HandleMouseDown(0, 0, &right);  // no parameter
  EXPECT_EQ(graphics->ValueEntryControl(), nullptr);
  thr->DisableValueEntry(false);
  thr->HandleMouseDown(0, 0, &left);  // the base opens it on a right press only
  EXPECT_EQ(graphics->ValueEntryControl(), nullptr);
  thr->HandleMouseDown(0, 0, &right);
  EXPECT_EQ(graphics->ValueEntryControl(), thr);
  EXPECT_TRUE(thr->IsDirty());
}
