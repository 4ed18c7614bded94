#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "ICairoSwitch.h"

using namespace editor_test;

namespace {

constexpr int kAutoThresholdSwitch = 11, kSetModeSwitch = 12;
const Rgb kAccentOpaque{255, 255, 205, 67};

struct SwitchPixels {
  Rgb centre, insideDot, ringTop, ringLeft, outside;
};

// The switch at (317, 324, 331, 338) has its centre at the pixel corner (324, 331).
SwitchPixels Sample(cairo_surface_t* s) {
  return SwitchPixels{
      PixelAt(s, 324, 331),  // covers 0 to 1.4 from the centre: the dot
      PixelAt(s, 324, 327),  // 3 to 4.1: the dot
      PixelAt(s, 323, 324),  // 6 to 7.1 above: half in the ring (5.5 to 6.5)
      PixelAt(s, 318, 330),  // 5 to 6.1 left: half in the ring
      PixelAt(s, 324, 323),  // 7 to 8.1 above: beyond the ring
  };
}

}  // namespace

TEST(ICairoSwitch, RingWhenOffRingAndDotWhenOn) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  IControl* sw = g->ControlAt(kAutoThresholdSwitch);
  g->ControlAt(0)->Paint(g);
  const SwitchPixels bg = Sample(g->BackingSurface());

  ASSERT_EQ(sw->GetValue(), 0.0);
  sw->Paint(g);
  SwitchPixels off = Sample(g->BackingSurface());
  EXPECT_EQ(off.centre.MaxDiff(bg.centre), 0);
  EXPECT_EQ(off.insideDot.MaxDiff(bg.insideDot), 0);
  EXPECT_GT(off.ringTop.r - bg.ringTop.r, 60);
  EXPECT_GT(off.ringLeft.r - bg.ringLeft.r, 60);
  EXPECT_LE(off.outside.MaxDiff(bg.outside), 2);

  for (double on : {1.0, 0.5, 0.0005}) {  // anything above 0 shows the dot
    g->ControlAt(0)->Paint(g);
    sw->SetValue(on);
    sw->Paint(g);
    SwitchPixels p = Sample(g->BackingSurface());
    EXPECT_LE(p.centre.MaxDiff(kAccentOpaque), 1) << on;
    EXPECT_LE(p.insideDot.MaxDiff(kAccentOpaque), 1) << on;
    EXPECT_GT(p.ringTop.r - bg.ringTop.r, 60) << on;
    EXPECT_LE(p.outside.MaxDiff(bg.outside), 2) << on;
  }
}

TEST(ICairoSwitch, LineWidthAndRadiiScaleWithTheWidth) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  // 20 pixels wide: line width 2, ring 7 to 9 from the centre, dot radius 6, a clear gap from 6 to 7.
  ICairoSwitch wide(plug.get(), ParamSetMode, plug->CairoCanvas(), IRECT(100, 360, 120, 380),
                    IColor(255, 255, 205, 67));
  wide.SetValue(1.0);
  g->ControlAt(0)->Paint(g);
  cairo_surface_t* before = CopySurface(g->BackingSurface());
  wide.Paint(g);
  cairo_surface_t* s = g->BackingSurface();
  const int cx = 110, cy = 370;
  EXPECT_LE(PixelAt(s, cx + 4, cy).MaxDiff(kAccentOpaque), 1);                 // 4 to 5.1: dot
  EXPECT_LE(PixelAt(s, cx + 6, cy).MaxDiff(PixelAt(before, cx + 6, cy)), 16);  // 6 to 7.1: gap
  EXPECT_LE(PixelAt(s, cx + 7, cy).MaxDiff(kAccentOpaque), 1);                 // 7 to 8.1: ring
  EXPECT_LE(PixelAt(s, cx - 8, cy).MaxDiff(kAccentOpaque), 1);                 // 7 to 8 left: ring
  EXPECT_LE(PixelAt(s, cx + 9, cy).MaxDiff(PixelAt(before, cx + 9, cy)), 16);  // 9 to 10: outside
  cairo_surface_destroy(before);
}

TEST(ICairoSwitch, PressTogglesTheParameterAsAnEditorChange) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  g->SetWindowOpen(true);
  const IMouseKeys left(true, false, false, false, false, false);
  const IMouseKeys right(false, true, false, false, false, false);

  // Auto threshold: on, then off, with the DSP following and the Threshold controls greyed meanwhile.
  ASSERT_TRUE(g->OnMouseDown(324, 331, left));
  g->OnMouseUp(324, 331, left);
  EXPECT_EQ(g->ControlAt(kAutoThresholdSwitch)->GetValue(), 1.0);
  EXPECT_EQ(plug->ParamAt(ParamAutoThreshold)->Value(), 1.0);
  EXPECT_TRUE(plug->dynFilter.autoThreshold);
  EXPECT_TRUE(g->ControlAt(14)->IsGreyed());
  EXPECT_TRUE(g->ControlAt(15)->IsGreyed());
  ASSERT_TRUE(g->OnMouseDown(320, 327, right));  // any button, anywhere on it
  g->OnMouseUp(320, 327, right);
  EXPECT_EQ(g->ControlAt(kAutoThresholdSwitch)->GetValue(), 0.0);
  EXPECT_EQ(plug->ParamAt(ParamAutoThreshold)->Value(), 0.0);
  EXPECT_FALSE(plug->dynFilter.autoThreshold);
  EXPECT_FALSE(g->ControlAt(14)->IsGreyed());

  // Set mode; a value strictly between 0 and 1 goes off, one of at most 0.001 goes on.
  IControl* setMode = g->ControlAt(kSetModeSwitch);
  setMode->HandleMouseDown(0, 0, nullptr);
  EXPECT_TRUE(plug->dynFilter.setMode);
  setMode->SetValue(0.5);
  setMode->HandleMouseDown(0, 0, nullptr);
  EXPECT_EQ(setMode->GetValue(), 0.0);
  EXPECT_FALSE(plug->dynFilter.setMode);
  setMode->SetValue(0.0005);
  setMode->HandleMouseDown(0, 0, nullptr);
  EXPECT_EQ(setMode->GetValue(), 1.0);
  EXPECT_TRUE(plug->dynFilter.setMode);
}

TEST(ICairoSwitch, DoubleClickRestoresTheDefault) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  g->SetWindowOpen(true);
  const IMouseKeys left(true, false, false, false, false, false);
  // Auto speed starts on: the first press turns it off, the double-click restores on.
  ASSERT_EQ(plug->ParamAt(ParamAutoSpeed)->Value(), 1.0);
  g->OnMouseDown(335, 392, left);
  g->OnMouseUp(335, 392, left);
  EXPECT_EQ(plug->ParamAt(ParamAutoSpeed)->Value(), 0.0);
  EXPECT_FALSE(g->ControlAt(10)->IsGreyed());
  g->OnMouseDblClick(335, 392, left);
  g->OnMouseUp(335, 392, left);
  EXPECT_EQ(plug->ParamAt(ParamAutoSpeed)->Value(), 1.0);
  EXPECT_TRUE(g->ControlAt(10)->IsGreyed());
}
