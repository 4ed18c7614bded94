#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "IBitmapControl.h"
#include "ICairoDropdown.h"
#include "IFaderWithCaption.h"
#include "IKnobRotaterControl.h"
#include "SharedCairoCanvas.h"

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

// The box of the pixels of rect whose alpha reaches minAlpha; empty when none does.
IRECT AlphaBox(cairo_surface_t* s, const IRECT& rect, int minAlpha) {
  IRECT box;
  for (int y = rect.T; y < rect.B; ++y)
    for (int x = rect.L; x < rect.R; ++x)
      if (PixelAt(s, x, y).a >= minAlpha) box = box.Union(IRECT(x, y, x + 1, y + 1));
  return box;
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

// Every text the Threshold caption can show, drawn by the fader's own paint,
// stands on the handle's dark window with 2 pixels of dark all round its ink:
// a sign or digit on the gold is as good as unreadable.
TEST(IFaderWithCaption, EveryThresholdCaptionStandsInTheDarkWindowOfTheHandle) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  g->SetWindowOpen(true);
  auto* fader = static_cast<IFaderWithCaption*>(g->ControlAt(kFader));
  auto* caption = static_cast<ICairoDropdown*>(g->ControlAt(kCaption));
  // The handle as the module loaded it from its resources.
  cairo_surface_t* handle = fader->HandleImage().image;
  ASSERT_NE(handle, nullptr);
  const int hw = cairo_image_surface_get_width(handle), hh = cairo_image_surface_get_height(handle);
  // Fully dark: the window's black at its full alpha, no gold mixed in by an edge.
  auto dark = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= hw || y >= hh) return false;
    const Rgb p = PixelAt(handle, x, y);
    return p.a == 179 && p.r == 0 && p.g == 0 && p.b == 0;
  };

  // The caption draws through the shared canvas; on a clear sheet in place of
  // the editor bitmap its alpha is the text's coverage alone, whatever the
  // handle and backdrop under it. Any coverage of 2% or more counts as ink.
  constexpr int kInkAlpha = 4;  // of the accent's 178
  constexpr int kMargin = 2;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 480);
  plug->CairoCanvas()->Attach(sheet);

  // Every tenth of a decibel over the whole range, and a value just below 0
  // that keeps its minus sign ("-0.0dB").
  std::vector<double> values;
  for (int tenths = -480; tenths <= 0; ++tenths) values.push_back(tenths / 10.0);
  values.push_back(-0.04);

  std::set<std::string> texts;
  IRECT all;  // all ink boxes together, in handle pixels
  int misplaced = 0;
  for (double db : values) {
    cairo_t* cr = cairo_create(sheet);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    SetParamFromHost(*plug, ParamThreshold, db);
    fader->Paint(g);
    const IRECT thumb = fader->ThumbRect(fader->GetValue());
    texts.insert(caption->Text());

    const IRECT ink = AlphaBox(sheet, thumb, kInkAlpha);
    if (ink.Empty()) {
      ADD_FAILURE() << "no ink for " << caption->Text();
      continue;
    }
    const IRECT box(ink.L - thumb.L, ink.T - thumb.T, ink.R - thumb.L, ink.B - thumb.T);
    all = all.Union(box);
    int badX = -1, badY = -1;
    for (int y = box.T - kMargin; y < box.B + kMargin && badX < 0; ++y)
      for (int x = box.L - kMargin; x < box.R + kMargin && badX < 0; ++x)
        if (!dark(x, y)) badX = x, badY = y;
    if (badX >= 0 && ++misplaced <= 5) {
      ADD_FAILURE() << caption->Text() << ": ink x " << box.L << " to " << box.R - 1 << ", y " << box.T
                    << " to " << box.B - 1 << " (handle pixels); not dark at " << badX << "," << badY;
    }
  }
  plug->CairoCanvas()->Attach(g->BackingSurface());
  cairo_surface_destroy(sheet);

  EXPECT_EQ(misplaced, 0) << "captions not inside the window with a " << kMargin
                          << "-pixel margin; all ink: x " << all.L << " to " << all.R - 1 << ", y " << all.T
                          << " to " << all.B - 1;
  // The table reached every text the caption shows over the range.
  EXPECT_EQ(texts.size(), 482u);
  for (const char* t : {"-48.0dB", "-18.0dB", "-0.1dB", "-0.0dB", "0.0dB"})
    EXPECT_EQ(texts.count(t), 1u) << t;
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
