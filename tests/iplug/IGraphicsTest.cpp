/*
 * Tests IGraphics: its frame-rate default, its Cairo ARGB32 backing surface, the control list and
 * its indices, how pushed parameter values are mapped and clamped, the value entry and
 * IBitmapControl painting. A value entry is staged by ConfirmValueEntry or ConfirmValueEntryValue
 * and reaches the parameter only when ApplyValueEntry runs. Pixel checks read the backing surface
 * directly after a control's Paint.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DrawingSupport.h"
#include "IBitmapControl.h"
#include "IControl.h"
#include "IGraphics.h"
#include "TestPlug.h"

using namespace iplug_test;
using drawing_test::MakeStrip;
using drawing_test::Pixel;

namespace {}  // namespace

TEST(IGraphics, SizeFrameRateAndBackingBitmap) {
  struct {
    int fps, expected;
  } rates[] = {{0, 60}, {-5, 60}, {30, 30}};
  for (const auto& r : rates) {
    IGraphics g(nullptr, 400, 480, r.fps);
    EXPECT_EQ(g.FPS(), r.expected);
  }
  IGraphics g(nullptr, 400, 480);
  EXPECT_EQ(g.Width(), 400);
  cairo_surface_t* s = g.BackingSurface();
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_format(s), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(cairo_image_surface_get_width(s), 400);
  EXPECT_EQ(cairo_image_surface_get_height(s), 480);
}

TEST(IGraphics, ControlListIndices) {
  IGraphics g(nullptr, 100, 100);
  auto* a = new IControl(nullptr, IRECT(0, 0, 1, 1));
  auto* b = new IControl(nullptr, IRECT(0, 0, 1, 1));
  EXPECT_EQ(g.AppendControl(a), 0);
  EXPECT_EQ(g.AppendControl(b), 1);
  // A null control is refused with −1 and is not added, which is why the count below is 3 and not
  // 4.
  EXPECT_EQ(g.AppendControl(nullptr), -1);
  cairo_surface_t* img = MakeStrip(100, 80, {0xFF000000u});
  // The backdrop is inserted at index 0, so a and b each move up one: 0 to 1 and 1 to 2.
  EXPECT_EQ(g.PlaceBackdrop(IImageStrip(img, 100, 80, 1)), 0);  // goes under everything
  ASSERT_EQ(g.NControls(), 3);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(b->Index(), 2);
  EXPECT_EQ(g.ControlAt(1), a);
  EXPECT_EQ(g.ControlAt(3), nullptr);
  EXPECT_EQ(g.ControlAt(-1), nullptr);
  IControl* back = g.ControlAt(0);
  EXPECT_EQ(back->Index(), 0);
  // The backdrop's rectangle is the strip's frame size, 100 by 80, placed at the origin.
  EXPECT_EQ(back->GetRECT(), IRECT(0, 0, 100, 80));
  EXPECT_EQ(back->ParamIdx(), -1);
  EXPECT_EQ(back->Blend().method, 1);
  EXPECT_EQ(back->Blend().weight, 1.0f);
  cairo_surface_destroy(img);
}

TEST(IGraphics, PushParamValueMapsPlainValuesAndReachesOnlyThatParameter) {
  TestPlug plug;
  IGraphics g(&plug, 100, 100);
  auto* thrA = new IControl(&plug, IRECT(0, 0, 1, 1), kThreshold);
  auto* thrB = new IControl(&plug, IRECT(0, 0, 1, 1), kThreshold);
  auto* speed = new IControl(&plug, IRECT(0, 0, 1, 1), kSpeed);
  for (IControl* c : {thrA, thrB, speed}) {
    g.AppendControl(c);
    // Marks are drained so the checks below can tell which controls the push reached.
    while (c->TakeDirtyMark()) {
    }
  }
  g.PushParamValue(kThreshold, -12, false);  // (−12 + 48) / 48
  EXPECT_EQ(thrA->GetValue(), 0.75);
  EXPECT_EQ(thrB->GetValue(), 0.75);
  EXPECT_TRUE(thrA->IsDirty());
  // Later pushes do not move this default, as the check on thrB after two more pushes shows.
  EXPECT_EQ(thrA->GetDefaultValue(), 0.75);  // the first value pushed
  EXPECT_EQ(speed->GetValue(), 0.0);
  EXPECT_FALSE(speed->IsDirty());

  // 6.02 is limited to the top of −48..0, that is 0, which maps to 1.0. Below, −1e9 is limited to
  // −48 and maps to 0.0.
  g.PushParamValue(kThreshold, 6.02, false);  // above the range: limited first
  EXPECT_EQ(thrA->GetValue(), 1.0);
  g.PushParamValue(kThreshold, -1e9, false);
  EXPECT_EQ(thrB->GetValue(), 0.0);
  EXPECT_EQ(thrB->GetDefaultValue(), 0.75);
  g.PushParamValue(kFreq, 400, false);  // plain through the curve
  g.PushParamValue(kSpeed, 0.3, true);  // normalized as it is
  EXPECT_EQ(speed->GetValue(), 0.3);
  g.PushParamValue(42, 0.5, false);  // no such parameter: nothing
  g.PushParamValue(-1, 0.5, true);
}

TEST(IGraphics, ValueEntryAppliesAtTheTick) {
  TestPlug plug;
  auto* g = new IGraphics(&plug, 100, 100);
  auto* freq = new IControl(&plug, IRECT(0, 0, 1, 1), kFreq);
  auto* gain = new IControl(&plug, IRECT(0, 0, 1, 1), kGain);
  g->AppendControl(freq);
  g->AppendControl(gain);
  plug.BindEditor(g);
  freq->DisableValueEntry(false);
  gain->DisableValueEntry(false);

  EXPECT_FALSE(g->ApplyValueEntry());  // nothing open
  freq->OpenValueEntry();
  g->ConfirmValueEntry("30000");
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 400);  // not before the tick
  EXPECT_TRUE(g->ApplyValueEntry());
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
  // 30000 is above the Frequency range and is stored as its top, 20000, so the control shows 1.0.
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 20000);
  EXPECT_EQ(freq->GetValue(), 1.0);
  EXPECT_EQ(plug.ApplyCalls(), (std::vector<Call>{{Call::kApply, kFreq, kOriginEditor, 0, false}}));

  gain->OpenValueEntry();
  g->ConfirmValueEntry("");  // atof reads 0
  // A value stored between confirm and apply is overwritten by the entry's 0.
  plug.ParamAt(kGain)->StoreValue(4);
  EXPECT_TRUE(g->ApplyValueEntry());
  EXPECT_EQ(plug.ParamAt(kGain)->Value(), 0.0);

  gain->OpenValueEntry();
  g->ConfirmValueEntry("-7.5dB");  // the leading number
  EXPECT_TRUE(g->ApplyValueEntry());
  EXPECT_EQ(plug.ParamAt(kGain)->Value(), -7.5);

  plug.calls.clear();
  freq->OpenValueEntry();
  g->CancelValueEntry();
  // After a cancel there is nothing left to apply, no call reaches the plug-in and Frequency keeps
  // 20000.
  EXPECT_FALSE(g->ApplyValueEntry());
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 20000);
  EXPECT_TRUE(plug.calls.empty());

  freq->OpenValueEntry();
  g->ConfirmValueEntryValue(1000);  // a value picked from a list
  EXPECT_TRUE(g->ApplyValueEntry());
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 1000);
}

TEST(IBitmapControl, PaintsItsFrameWithTheBlendWeight) {
  IGraphics g(nullptr, 8, 8);
  // Red frame 0, blue frame 1 (premultiplied ARGB32 words).
  cairo_surface_t* img = MakeStrip(4, 2, {0xFFFF0000u, 0xFF0000FFu});
  // The strip holds two 4-by-2 frames one above the other, so the control's rectangle is one
  // frame: (2, 3, 6, 5).
  auto* bmp = new IBitmapControl(nullptr, 2, 3, -1, IImageStrip(img, 4, 4, 2));
  g.AppendControl(bmp);
  EXPECT_EQ(bmp->GetRECT(), IRECT(2, 3, 6, 5));

  bmp->Paint(&g);
  EXPECT_EQ(Pixel(g.BackingSurface(), 2, 3), 0xFFFF0000u);
  EXPECT_EQ(Pixel(g.BackingSurface(), 5, 4), 0xFFFF0000u);
  EXPECT_EQ(Pixel(g.BackingSurface(), 1, 3), 0u);  // outside the rectangle
  EXPECT_EQ(Pixel(g.BackingSurface(), 2, 5), 0u);  // the second frame is not drawn below

  bmp->SetValue(1.0);
  bmp->Paint(&g);
  EXPECT_EQ(Pixel(g.BackingSurface(), 3, 4), 0xFF0000FFu);

  // Greyed over a cleared bitmap: a quarter of the colour and alpha.
  cairo_t* cr = cairo_create(g.BackingSurface());
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  bmp->GreyOut(true);
  bmp->Paint(&g);
  const uint32_t p = Pixel(g.BackingSurface(), 3, 4);
  // 0.25 of 255 is about 64 for alpha, and also for blue in the low byte, since the pixels are
  // premultiplied.
  EXPECT_NEAR(static_cast<int>(p >> 24), 64, 1);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 64, 1);
  cairo_surface_destroy(img);
}
