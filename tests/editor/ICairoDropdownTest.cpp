#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "ICairoDropdown.h"
#include "ICairoLabel.h"
#include "IGraphicsStructs.h"
#include "ModuleResources.h"

using namespace editor_test;

namespace {

constexpr int kFrequencyReadout = 2, kGainReadout = 4, kQReadout = 6, kInputGainReadout = 8;
constexpr int kSpeedReadout = 10, kThresholdReadout = 15;

ICairoDropdown* Readout(TarlixPlumo& plug, int index) {
  return static_cast<ICairoDropdown*>(plug.EditorGraphics()->ControlAt(index));
}

// Repaints the backdrop under a control's rectangle, keeps a copy, then paints the control.
cairo_surface_t* PaintOverBackdrop(IGraphics* g, IControl* c) {
  g->ControlAt(0)->Paint(g);
  cairo_surface_t* before = CopySurface(g->BackingSurface());
  c->Paint(g);
  return before;
}

}  // namespace

TEST(ICairoDropdown, ValueTextIsDisplayValueAndUnit) {
  PlugPtr plug = MakePlug();
  struct Case {
    int readout, param;
    double plain;
    const char* text;
  } cases[] = {
      // The defaults.
      {kFrequencyReadout, ParamFrequency, 400.0, "400Hz"},
      {kGainReadout, ParamGain, 0.0, "0.0dB"},
      {kQReadout, ParamQ, 1.0, "1.0"},  // Q has no unit
      {kSpeedReadout, ParamSpeed, 400.0, "400ms"},
      {kThresholdReadout, ParamThreshold, -18.0, "-18.0dB"},
      {kInputGainReadout, ParamInputGain, 0.0, "0.0dB"},
      // Without decimals the value is truncated toward zero, not rounded.
      {kFrequencyReadout, ParamFrequency, 400.9, "400Hz"},
      {kFrequencyReadout, ParamFrequency, 1234.9, "1234Hz"},
      {kSpeedReadout, ParamSpeed, 99.9, "99ms"},
      // With decimals printf rounds, and a negative value rounding to zero keeps its sign.
      {kGainReadout, ParamGain, 0.26, "0.3dB"},
      {kGainReadout, ParamGain, -0.04, "-0.0dB"},
      {kInputGainReadout, ParamInputGain, -1e-9, "-0.0dB"},
      {kQReadout, ParamQ, 7.96, "8.0"},
      // The widest texts of the ranges.
      {kFrequencyReadout, ParamFrequency, 20000.0, "20000Hz"},
      {kThresholdReadout, ParamThreshold, -48.0, "-48.0dB"},
      {kGainReadout, ParamGain, -15.0, "-15.0dB"},
  };
  IGraphics* g = plug->EditorGraphics();
  for (const Case& c : cases) {
    plug->ParamAt(c.param)->StoreValue(c.plain);
    ICairoDropdown* readout = Readout(*plug, c.readout);
    readout->Paint(g);
    EXPECT_STREQ(readout->Text(), c.text) << "plain value " << c.plain;
  }
}

TEST(ICairoDropdown, ShowsTheParameterNotTheControlValue) {
  PlugPtr plug = MakePlug();
  ICairoDropdown* readout = Readout(*plug, kThresholdReadout);
  // A value pushed into the control alone does not change the text...
  readout->SetValue(0.0);
  readout->Paint(plug->EditorGraphics());
  EXPECT_STREQ(readout->Text(), "-18.0dB");
  // ...the parameter's stored value does (the automatic threshold is shown this way).
  plug->ParamAt(ParamThreshold)->StoreValue(-7.31);
  readout->Paint(plug->EditorGraphics());
  EXPECT_STREQ(readout->Text(), "-7.3dB");
}

TEST(ICairoDropdown, TextIsCentredInTheRectangle) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  for (int index : {kFrequencyReadout, kGainReadout, kQReadout, kSpeedReadout}) {
    ICairoDropdown* readout = Readout(*plug, index);
    cairo_surface_t* before = PaintOverBackdrop(g, readout);
    const IRECT r = readout->GetRECT();
    const IRECT ink = InkBox(g->BackingSurface(), before, r);
    cairo_surface_destroy(before);
    SCOPED_TRACE(readout->Text());
    ASSERT_FALSE(ink.Empty());
    // Horizontally: equal margins, give or take the glyphs' side bearing and antialiasing.
    EXPECT_NEAR(ink.L - r.L, r.R - ink.R, 2);
    // Vertically the line box is centred; the ink of digits and lower-case
    // letters sits about half a cap height above the baseline, near the middle.
    EXPECT_NEAR((ink.T + ink.B) / 2.0, (r.T + r.B) / 2.0, 2.0);
    // The font size is half the 22-pixel height: cap height of Open Sans at 11 px is about 8 pixels.
    EXPECT_GE(ink.H(), 7);
    EXPECT_LE(ink.H(), 11);
  }
}

TEST(ICairoDropdown, GreyedLooksTheSameAndMovedDrawsAtTheNewPlace) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  ICairoDropdown* readout = Readout(*plug, kGainReadout);
  cairo_surface_t* before = PaintOverBackdrop(g, readout);
  cairo_surface_t* active = CopySurface(g->BackingSurface());
  readout->GreyOut(true);
  g->ControlAt(0)->Paint(g);
  readout->Paint(g);
  EXPECT_TRUE(InkBox(g->BackingSurface(), active, readout->GetRECT(), 0).Empty())
      << "greyed must look the same";
  readout->GreyOut(false);

  readout->Relocate(150, 360);
  EXPECT_EQ(readout->GetRECT(), IRECT(150, 360, 200, 382));
  g->ControlAt(0)->Paint(g);
  readout->Paint(g);
  const IRECT ink = InkBox(g->BackingSurface(), before, IRECT(140, 350, 210, 392));
  EXPECT_FALSE(ink.Empty());
  EXPECT_GE(ink.L, 150);
  EXPECT_LE(ink.R, 200);
  EXPECT_GE(ink.T, 360);
  EXPECT_LE(ink.B, 382);
  cairo_surface_destroy(before);
  cairo_surface_destroy(active);
}

TEST(ICairoDropdown, WideTextIsCutAtBothEdges) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  // A narrow read-out of its own on the real canvas: "20000Hz" at 11 px is wider than 20 pixels.
  ICairoDropdown narrow(plug.get(), plug->CairoCanvas(), IRECT(150, 360, 170, 382), ParamFrequency,
                        IColor(255, 255, 255, 255), 0.5);
  plug->ParamAt(ParamFrequency)->StoreValue(20000.0);
  cairo_surface_t* before = PaintOverBackdrop(g, &narrow);
  const IRECT ink = InkBox(g->BackingSurface(), before, IRECT(130, 350, 190, 392));
  cairo_surface_destroy(before);
  // Ink reaches both edges (give or take a gap between glyphs) and nothing passes them.
  EXPECT_GE(ink.L, 150);
  EXPECT_LE(ink.L, 152);
  EXPECT_LE(ink.R, 170);
  EXPECT_GE(ink.R, 168);
}

TEST(ICairoLabel, DrawsItsTextAndNothingWithoutOne) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  auto* label = static_cast<ICairoLabel*>(g->ControlAt(19));
  cairo_surface_t* before = PaintOverBackdrop(g, label);
  const IRECT ink = InkBox(g->BackingSurface(), before, label->GetRECT(), 12);
  EXPECT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.L - label->GetRECT().L, label->GetRECT().R - ink.R, 2);
  cairo_surface_destroy(before);

  const IRECT r(20, 300, 90, 320);
  ICairoLabel none(plug.get(), plug->CairoCanvas(), r, IColor(255, 255, 255, 255), nullptr,
                   kResourceLabelFont, "resources/OpenSans-Regular.ttf", 1.0);
  EXPECT_STREQ(none.Text(), "");
  EXPECT_EQ(none.ParamIdx(), -1);
  before = PaintOverBackdrop(g, &none);
  EXPECT_TRUE(InkBox(g->BackingSurface(), before, r, 0).Empty());
  cairo_surface_destroy(before);
  // A click on it does nothing (no parameter), and painting again still works.
  IMouseKeys left(true, false, false, false, false, false);
  none.HandleMouseDown(30, 305, &left);
  none.HandleDoubleClick(30, 305, &left);
  EXPECT_TRUE(none.Paint(g));

  // A font that is not among the resources leaves the label without text, not crashed.
  ICairoLabel noFont(plug.get(), plug->CairoCanvas(), r, IColor(255, 255, 255, 255), "1.0.0", 999, "none.ttf",
                     1.0);
  before = PaintOverBackdrop(g, &noFont);
  EXPECT_TRUE(InkBox(g->BackingSurface(), before, r, 0).Empty());
  cairo_surface_destroy(before);
}
