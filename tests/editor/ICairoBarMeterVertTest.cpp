#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "AllocationCounter.h"
#include "EditorFixture.h"
#include "ICairoBarMeterVert.h"

using namespace editor_test;

namespace {

// Where the editor's left input meter sits: 14 x 256 pixels.
const IRECT kMeterRect(178, 50, 192, 306);

// 0.7 of full scale, as the zones are drawn, and under the band (black at alpha 0.7 over it).
constexpr int kZone = 179;      // 0.7 x 255 = 178.5
constexpr int kUnderBand = 54;  // 0.3 x 178.5 = 53.6

// The number of rows of the meter, from its top, that the dark band covers,
// read from the middle column of the backing bitmap; -1 when the dark rows
// are not one run starting at the top.
int DarkRowsFromTop(cairo_surface_t* s, const IRECT& r) {
  const int x = (r.L + r.R) / 2;
  int dark = 0;
  bool ended = false;
  for (int y = r.T; y < r.B; ++y) {
    const Rgb p = PixelAt(s, x, y);
    const bool isDark = std::max({p.r, p.g, p.b}) < 100;
    if (isDark && ended) return -1;
    if (isDark)
      ++dark;
    else
      ended = true;
  }
  return dark;
}

}  // namespace

TEST(ICairoBarMeterVert, HoldsTheHighestMagnitude) {
  PlugPtr plug = MakePlug();
  ICairoBarMeterVert meter(plug.get(), plug->CairoCanvas(), kMeterRect, -48.0);
  EXPECT_EQ(meter.ParamIdx(), -1);
  EXPECT_EQ(meter.HeldPeak(), 0.0);
  EXPECT_TRUE(meter.GetTargetRECT().Empty());
  meter.TakeDirtyMark();
  meter.TakeDirtyMark();
  ASSERT_FALSE(meter.IsDirty());

  meter.ReceiveValue(0.3);
  EXPECT_EQ(meter.HeldPeak(), 0.3);
  EXPECT_TRUE(meter.IsDirty());
  meter.ReceiveValue(-0.5);  // the magnitude counts
  EXPECT_EQ(meter.HeldPeak(), 0.5);
  meter.ReceiveValue(0.2);
  EXPECT_EQ(meter.HeldPeak(), 0.5);
  meter.ReceiveValue(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(meter.HeldPeak(), 0.5);
  meter.ReceiveValue(2.0);  // above full scale is kept as it is
  EXPECT_EQ(meter.HeldPeak(), 2.0);
  // Nothing reaches the plug-in: the parameters keep their values.
  EXPECT_EQ(plug->ParamAt(ParamFrequency)->Value(), 400.0);
}

TEST(ICairoBarMeterVert, FallsByAFixedStepPerPaint) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  struct Case {
    double start;
    std::vector<double> after;
  } cases[] = {
      {0.05, {0.0}},
      {0.12, {0.07, 0.02, 0.0, 0.0}},
      {1.0, {0.95, 0.90, 0.85}},
  };
  for (const Case& c : cases) {
    ICairoBarMeterVert meter(plug.get(), plug->CairoCanvas(), kMeterRect, -48.0);
    meter.ReceiveValue(c.start);
    for (double expected : c.after) {
      meter.Paint(g);
      EXPECT_NEAR(meter.HeldPeak(), expected, 1e-12) << "from " << c.start;
    }
  }
  // Full scale to 0 in 20 paints.
  ICairoBarMeterVert meter(plug.get(), plug->CairoCanvas(), kMeterRect, -48.0);
  meter.ReceiveValue(1.0);
  for (int i = 0; i < 19; ++i) meter.Paint(g);
  EXPECT_GT(meter.HeldPeak(), 0.0);
  meter.Paint(g);
  EXPECT_NEAR(meter.HeldPeak(), 0.0, 1e-12);
}

TEST(ICairoBarMeterVert, DarkBandDepthFollowsTheHeldPeakInDecibels) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  struct Case {
    double peak;
    int rows;  // trunc(|20 log10(peak)| x 256 / 48), at most 256
  } cases[] = {
      {1.0, 0},     {0.5, 32},   {0.25, 64},
      {0.1, 106},   {0.0, 256},  {2.0, 32},  // +6.02 dB covers like -6.02 dB
      {0.001, 256}, {0.01, 213},             // -40 dB: 213.3 rows
  };
  for (const Case& c : cases) {
    ICairoBarMeterVert meter(plug.get(), plug->CairoCanvas(), kMeterRect, -48.0);
    meter.ReceiveValue(c.peak);
    meter.Paint(g);
    EXPECT_EQ(DarkRowsFromTop(g->BackingSurface(), kMeterRect), c.rows) << "peak " << c.peak;
  }
}

TEST(ICairoBarMeterVert, ZonesRedYellowGreenAndTheBandDarkensThem) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  ICairoBarMeterVert meter(plug.get(), plug->CairoCanvas(), kMeterRect, -48.0);
  meter.ReceiveValue(1.0);
  meter.Paint(g);
  cairo_surface_t* s = g->BackingSurface();
  struct Zone {
    int firstRow, lastRow;
    Rgb colour;
  } zones[] = {
      {50, 81, {255, kZone, 0, 0}},       // top 6 dB: 32 rows
      {82, 113, {255, kZone, kZone, 0}},  // next 6 dB
      {114, 305, {255, 0, kZone, 0}},     // the rest
  };
  for (const Zone& z : zones)
    for (int y : {z.firstRow, z.lastRow})
      for (int x : {kMeterRect.L, kMeterRect.R - 1}) {
        EXPECT_LE(PixelAt(s, x, y).MaxDiff(z.colour), 1) << x << "," << y;
      }
  // Nothing outside the rectangle.
  const IRECT outside[] = {IRECT(177, 50, 178, 306), IRECT(192, 50, 193, 306), IRECT(178, 49, 192, 50),
                           IRECT(178, 306, 192, 307)};
  for (const IRECT& o : outside) {
    const Rgb p = PixelAt(s, o.L, o.T);
    EXPECT_FALSE(p.MaxDiff(zones[0].colour) <= 2 || p.MaxDiff(zones[2].colour) <= 2) << o.L << "," << o.T;
  }

  // A held peak of 0.25 (-12 dB): red and yellow under the band, green free.
  ICairoBarMeterVert twelve(plug.get(), plug->CairoCanvas(), kMeterRect, -48.0);
  twelve.ReceiveValue(0.25);
  twelve.Paint(g);
  EXPECT_LE(PixelAt(s, 185, 60).MaxDiff(Rgb{255, kUnderBand, 0, 0}), 2);
  EXPECT_LE(PixelAt(s, 185, 100).MaxDiff(Rgb{255, kUnderBand, kUnderBand, 0}), 2);
  EXPECT_LE(PixelAt(s, 185, 113).MaxDiff(Rgb{255, kUnderBand, kUnderBand, 0}), 2);  // the band's last row
  EXPECT_LE(PixelAt(s, 185, 114).MaxDiff(Rgb{255, 0, kZone, 0}), 1);
}

// What the audio callback does to the editor each block (meter values, the
// automatic threshold pushed into its controls, grey states) stays free of
// heap allocation with the real controls.
TEST(ICairoBarMeterVert, AudioThreadPathsAllocateNothing) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  long count = 0;
  {
    tp_test::AllocationScope scope;
    for (int block = 0; block < 8; ++block) {
      for (int index : {plug->inputMeterLIndex, plug->inputMeterRIndex, plug->detectorMeterIndex})
        g->ControlAt(index)->ReceiveValue(0.1 * block);
      g->PushParamValue(ParamThreshold, -20.0 - block, false);
      g->PushParamValue(ParamSpeed, 250.0 + block, false);
      g->DimParamControls(ParamSpeed, block % 2 == 0);
    }
    count = scope.Count();
  }
  EXPECT_EQ(count, 0);
}
