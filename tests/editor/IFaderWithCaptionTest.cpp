#include <gtest/gtest.h>

#include <cmath>

#include "EditorFixture.h"
#include "IBitmapControl.h"
#include "IFaderWithCaption.h"
#include "IKnobRotaterControl.h"

using namespace editor_test;

namespace {

constexpr int kFader = 14, kCaption = 15;

cairo_surface_t* Backdrop(IGraphics* g) {
  return static_cast<IBitmapControl*>(g->ControlAt(0))->Image().image;
}

// The rows of an image strip holding any pixel with an alpha of at least minAlpha.
void OpaqueRows(cairo_surface_t* img, int minAlpha, int* first, int* last) {
  *first = -1;
  *last = -1;
  for (int y = 0; y < cairo_image_surface_get_height(img); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(img); ++x)
      if (PixelAt(img, x, y).a >= minAlpha) {
        if (*first < 0) *first = y;
        *last = y;
        break;
      }
}

}  // namespace

TEST(IFaderWithCaption, HandleAndCaptionAtTheDefault) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  auto* fader = static_cast<IFaderWithCaption*>(g->ControlAt(kFader));
  // -18 dB on -48 to 0 dB is 0.625; the handle's top lies 249 x 0.375 = 93.4 rows down the track.
  EXPECT_NEAR(fader->GetValue(), 0.625, 1e-12);
  EXPECT_EQ(fader->ThumbRect(fader->GetValue()), IRECT(285, 130, 371, 161));
  // Before the first paint the caption stands where the layout put it.
  EXPECT_EQ(g->ControlAt(kCaption)->GetRECT(), IRECT(322, 42, 367, 64));

  g->SetWindowOpen(true);
  g->Tick();
  EXPECT_EQ(g->ControlAt(kCaption)->GetRECT(), IRECT(320, 134, 365, 156));
  EXPECT_EQ(g->ControlAt(kCaption)->GetTargetRECT(), IRECT(320, 134, 365, 156));

  // In the bitmap: the rows of the fader's column that differ from the backdrop are the handle's.
  int first, last;
  OpaqueRows(fader->HandleImage().image, 128, &first, &last);
  ASSERT_GE(first, 0);
  int drawnFirst = -1, drawnLast = -1;
  for (int y = 37; y < 317; ++y)
    for (int x = 285; x < 371; ++x)
      if (PixelAt(g->BackingSurface(), x, y).MaxDiff(PixelAt(Backdrop(g), x, y)) > 40) {
        if (drawnFirst < 0) drawnFirst = y;
        drawnLast = y;
        break;
      }
  EXPECT_EQ(drawnFirst, 130 + first);
  EXPECT_EQ(drawnLast, 130 + last);
}

TEST(IFaderWithCaption, CaptionRidesOnTheHandle) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  g->SetWindowOpen(true);
  struct Case {
    double thresholdDb;
    int handleTop;
  } cases[] = {
      {0.0, 37}, {-24.0, 161}, {-48.0, 286}, {-18.0, 130}, {-0.1, 37}  // trunc(249 x 0.0021) = 0
  };
  for (const Case& c : cases) {
    SetParamFromHost(*plug, ParamThreshold, c.thresholdDb);
    g->Tick();
    EXPECT_EQ(g->ControlAt(kCaption)->GetRECT(), IRECT(320, c.handleTop + 4, 365, c.handleTop + 26))
        << c.thresholdDb;
  }
}

TEST(IKnobRotaterControl, PointerAnglesAtTheDefaults) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  g->SetWindowOpen(true);
  g->Tick();
  auto normalized = [&](int param) {
    const IParam* p = plug->ParamAt(param);
    return std::pow((p->Default() - p->Min()) / (p->Max() - p->Min()), 1.0 / p->CurvePower());
  };
  struct Case {
    int knob, param;
    double degrees;  // the Frequency, Q and Speed angles as worked out for the defaults
  } cases[] = {
      {1, ParamFrequency, -62.9}, {3, ParamGain, 0.0},    {5, ParamQ, -104.2},
      {7, ParamInputGain, 0.0},   {9, ParamSpeed, -69.8},
  };
  for (const Case& c : cases) {
    // -135 degrees plus 270 x the normalized default, from the parameter's own range and taper.
    EXPECT_NEAR(-135.0 + 270.0 * normalized(c.param), c.degrees, 0.05);
    // The pointer's ink, weighted by how much it changes the backdrop, around the knob's centre.
    const IRECT r = g->ControlAt(c.knob)->GetRECT();
    const double cx = (r.L + r.R) / 2.0, cy = (r.T + r.B) / 2.0;
    double sx = 0, sy = 0, sw = 0;
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x) {
        const int d = PixelAt(g->BackingSurface(), x, y).MaxDiff(PixelAt(Backdrop(g), x, y));
        if (d < 8) continue;
        sx += d * (x + 0.5 - cx);
        sy += d * (y + 0.5 - cy);
        sw += d;
      }
    ASSERT_GT(sw, 0.0) << c.knob;
    const double degrees = std::atan2(sx / sw, -sy / sw) * 180.0 / 3.141592653589793;
    EXPECT_NEAR(degrees, c.degrees, 2.0) << "knob " << c.knob;
    EXPECT_GT(std::hypot(sx / sw, sy / sw), 10.0) << "the pointer lies towards the rim";
  }
}
