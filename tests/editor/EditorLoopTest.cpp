#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "ICairoBarMeterVert.h"

using namespace editor_test;

namespace {

class EditorLoop : public testing::Test {
 protected:
  void SetUp() override {
    plug = MakePlug();
    g = plug->EditorGraphics();
    g->SetWindowOpen(true);
    // Every control starts marked: two ticks paint the whole editor, the third nothing.
    EXPECT_EQ(g->Tick(), IRECT(0, 0, 400, 480));
    EXPECT_EQ(g->Tick(), IRECT(0, 0, 400, 480));
    EXPECT_TRUE(g->Tick().Empty());
  }
  ICairoBarMeterVert* Meter(int index) { return static_cast<ICairoBarMeterVert*>(g->ControlAt(index)); }

  PlugPtr plug;
  IGraphics* g = nullptr;
};

}  // namespace

TEST_F(EditorLoop, AMeterValueIsPaintedAtTwoTicksFallingEachTime) {
  ICairoBarMeterVert* meter = Meter(plug->inputMeterLIndex);
  meter->ReceiveValue(1.0);
  EXPECT_EQ(g->Tick(), meter->GetRECT());
  EXPECT_NEAR(meter->HeldPeak(), 0.95, 1e-12);
  EXPECT_EQ(g->Tick(), meter->GetRECT());
  EXPECT_NEAR(meter->HeldPeak(), 0.90, 1e-12);
  EXPECT_TRUE(g->Tick().Empty());
  EXPECT_NEAR(meter->HeldPeak(), 0.90, 1e-12);

  // Values arriving before every tick keep it painted: the held peak is the
  // highest value since the last paint, falling by 0.05 per paint in between.
  meter->ReceiveValue(0.5);  // below the held 0.9: stays 0.9, falls
  g->Tick();
  EXPECT_NEAR(meter->HeldPeak(), 0.85, 1e-12);
}

TEST_F(EditorLoop, ClosedWindowPaintsNothingAndTheMeterKeepsItsPeak) {
  ICairoBarMeterVert* meter = Meter(plug->detectorMeterIndex);
  g->SetWindowOpen(false);
  meter->ReceiveValue(0.3);
  meter->ReceiveValue(0.6);
  meter->ReceiveValue(0.2);
  EXPECT_TRUE(g->Tick().Empty());
  EXPECT_EQ(meter->HeldPeak(), 0.6);
  g->SetWindowOpen(true);
  EXPECT_FALSE(g->Tick().Empty());
  EXPECT_NEAR(meter->HeldPeak(), 0.55, 1e-12);
}

TEST_F(EditorLoop, AControlUnderTheMarkedAreaIsPaintedToo) {
  // The Threshold read-out lies on the fader: a new Threshold value marks both,
  // and the fader's paint moves the caption with the handle.
  SetParamFromHost(*plug, ParamThreshold, 0.0);
  EXPECT_EQ(g->Tick(), IRECT(285, 37, 371, 317));
  EXPECT_EQ(g->ControlAt(15)->GetRECT(), IRECT(320, 41, 365, 63));
  // A meter lying in the area of another marked control falls although no value reached it.
  ICairoBarMeterVert* meter = Meter(plug->inputMeterLIndex);
  meter->ReceiveValue(0.8);
  g->Tick();
  g->Tick();
  EXPECT_TRUE(g->Tick().Empty());
  const double held = meter->HeldPeak();
  g->ControlAt(0)->SetDirty();  // the backdrop covers everything
  g->Tick();
  EXPECT_NEAR(meter->HeldPeak(), held - 0.05, 1e-12);
}

TEST_F(EditorLoop, ExposurePaintsWithoutTakingMarks) {
  ICairoBarMeterVert* meter = Meter(plug->inputMeterRIndex);
  meter->ReceiveValue(0.7);
  g->PaintArea(IRECT(0, 0, 400, 480));
  EXPECT_NEAR(meter->HeldPeak(), 0.65, 1e-12);
  EXPECT_EQ(g->Tick(), meter->GetRECT()) << "the mark is still there";
}
