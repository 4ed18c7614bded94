// The drawing half of the editor graphics: the bitmap cache, the stock knob
// and fader, and the editor loop (marks, union area, list order, clipping,
// the window-open state, grey and hidden controls).
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingSupport.h"
#include "IBitmapCache.h"
#include "IBitmapControl.h"
#include "IFaderControl.h"
#include "IGraphics.h"
#include "IKnobRotaterControl.h"
#include "ModuleResources.h"
#include "SharedCairoCanvas.h"
#include "TestPlug.h"
#include "ycairo_gui.h"

using namespace iplug_test;
using namespace drawing_test;

namespace {

// Rotation limits given to every editor knob. The sweep test below expects value 0 to turn the
// stored pointer by -135 degrees, value 1 by +135 and 0.5 not at all, so the angle is -135 + 270 x
// value degrees.
constexpr double kKnobMin = -2.356194490192345, kKnobMax = 2.356194490192345;
// Opaque premultiplied colours with alpha in the top byte. Pixel reads them back with the same
// memcpy that MakeStrip and Fill write them with, so whole-word comparisons match.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

// Alpha-weighted centre of the pixels of s inside r, relative to the centre of r.
struct Centroid {
  double x = 0, y = 0, mass = 0;
};
// Adds up each pixel centre's offset (x + 0.5) from the centre of r, weighted by alpha, then
// divides by the total alpha. The offsets shift the reads, so an image stored at (0, 0) is
// measured as if it sat at r. For r = (40, 27, 90, 77) the centre is (65, 52). With no alpha at
// all the result stays (0, 0, 0).
Centroid AlphaCentroid(cairo_surface_t* s, const IRECT& r, int offsetX = 0, int offsetY = 0) {
  Centroid c;
  const double cx = (r.L + r.R) / 2.0, cy = (r.T + r.B) / 2.0;
  for (int y = r.T; y < r.B; ++y)
    for (int x = r.L; x < r.R; ++x) {
      const double a = Alpha(Pixel(s, x - offsetX, y - offsetY));
      c.x += a * (x + 0.5 - cx);
      c.y += a * (y + 0.5 - cy);
      c.mass += a;
    }
  if (c.mass > 0) {
    c.x /= c.mass;
    c.y /= c.mass;
  }
  return c;
}

// The knob sits at (40, 27) and takes resource 101, which the bitmap test shows is 50 x 50, so its
// rectangle is (40, 27, 90, 77). The drag test divides by the last argument, 4.0: a 20 px drag
// moves the value by 20 / (50 x 4) = 0.1.
IKnobRotaterControl* EditorKnob(IPlugBase* plug, IGraphics& g, int paramIdx) {
  return new IKnobRotaterControl(plug, 40, 27, paramIdx,
                                 g.LoadBitmapResource(101, "resources/img/knob.png", 1), kKnobMin, kKnobMax,
                                 0, 0, 4.0);
}

}  // namespace

// --- Bitmap resources ----------------------------------------------------------

TEST(LoadBitmapResource, DecodesEachResourceOnceForTheWholeProcess) {
  IGraphics g(nullptr, 400, 480);
  struct {
    int id;
    const char* name;
    int w, h;
  } bitmaps[] = {{100, "resources/img/bkg.png", 400, 480},
                 {101, "resources/img/knob.png", 50, 50},
                 {104, "resources/img/fader-handle.png", 86, 31}};
  // Each PNG resource must come back as a one-frame ARGB32 strip of its stored size.
  for (const auto& b : bitmaps) {
    const IImageStrip strip = g.LoadBitmapResource(b.id, b.name, 1);
    ASSERT_NE(strip.image, nullptr) << b.name;
    EXPECT_EQ(strip.width, b.w) << b.name;
    EXPECT_EQ(strip.height, b.h) << b.name;
    EXPECT_EQ(strip.frames, 1);
    EXPECT_EQ(cairo_image_surface_get_format(strip.image), CAIRO_FORMAT_ARGB32) << b.name;
  }
  // The cache is process-wide. Loads through a second editor must return the very same surfaces
  // and must not raise the decode count.
  const int decodes = IBitmapCache::Instance().DecodeCount();
  IGraphics second(nullptr, 400, 480);
  for (const auto& b : bitmaps)
    EXPECT_EQ(second.LoadBitmapResource(b.id, b.name, 1).image, g.LoadBitmapResource(b.id, b.name, 1).image);
  EXPECT_EQ(IBitmapCache::Instance().DecodeCount(), decodes);  // served from the cache

  // The extension is checked in any case; the frame count is kept, at least 1.
  const IImageStrip upper = g.LoadBitmapResource(101, "RESOURCES/IMG/KNOB.PNG", 2);
  // The id chooses the resource and the name only has to end in .png, so a different name still
  // reaches the same cached surface.
  EXPECT_EQ(upper.image, second.LoadBitmapResource(101, "x.png", 1).image);
  EXPECT_EQ(upper.frames, 2);
  // Two frames split the 50-pixel-high knob image into 25-pixel frames.
  EXPECT_EQ(upper.FrameHeight(), 25);
  // A frame count of 0 is raised to 1.
  EXPECT_EQ(g.LoadBitmapResource(101, "knob.png", 0).frames, 1);
}

TEST(LoadBitmapResource, WrongNameUnknownIdOrFontGiveAnEmptyStrip) {
  IGraphics g(nullptr, 10, 10);
  // None of these ends in .png, and they include empty and null, so even the valid id 101 gives an
  // empty strip.
  const char* names[] = {"resources/img/knob.jpg", "knob", "png", "", nullptr, "knob.pngx"};
  for (const char* name : names) {
    const IImageStrip s = g.LoadBitmapResource(101, name, 1);
    EXPECT_EQ(s.image, nullptr) << (name ? name : "(null)");
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
  }
  for (int id : {99, 105, -1, kResourceLabelFont}) {  // unknown, or not a PNG resource
    const IImageStrip s = g.LoadBitmapResource(id, "a.png", 1);
    EXPECT_EQ(s.image, nullptr) << id;
    EXPECT_EQ(s.width, 0) << id;
  }
}

TEST(LoadBitmapResource, EmptyStripsDrawNothing) {
  TestPlug plug;
  auto* g = new IGraphics(&plug, 40, 40);
  const IImageStrip none = g->LoadBitmapResource(99, "missing.png", 1);
  // A missing backdrop still returns 0, and it still puts a control with an empty rectangle at
  // index 0.
  EXPECT_EQ(g->PlaceBackdrop(99, "missing.png"), 0);
  EXPECT_TRUE(g->ControlAt(0)->GetRECT().Empty());
  g->AppendControl(new IKnobRotaterControl(&plug, 0, 0, kGain, none, kKnobMin, kKnobMax, 0, 0, 4.0));
  g->AppendControl(new IFaderControl(&plug, 0, 0, 30, kThreshold, none, 0, false));
  g->AppendControl(new IBitmapControl(&plug, 0, 0, -1, none));
  plug.BindEditor(g);
  g->SetWindowOpen(true);
  g->PaintArea(IRECT(0, 0, 40, 40));
  g->Tick();
  // Every third pixel of the backing surface must still be zero: none of the three controls drew
  // anything from an empty strip.
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 40; x += 3) EXPECT_EQ(Pixel(g->BackingSurface(), x, y), 0u);
}

TEST(PlaceBackdrop, LoadsThePngAndCopiesItOpaqueUnderEverything) {
  IGraphics g(nullptr, 400, 480);
  // This control is appended first, so the backdrop has to go in at index 0 and push it to index
  // 1.
  g.AppendControl(new IControl(nullptr, IRECT(10, 10, 20, 20)));
  EXPECT_EQ(g.PlaceBackdrop(100, "resources/img/bkg.png"), 0);
  auto* back = dynamic_cast<IBitmapControl*>(g.ControlAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRECT(), IRECT(0, 0, 400, 480));
  EXPECT_EQ(back->ParamIdx(), -1);
  // The backdrop gets method 1 and the stock knob method 0. The pixel check below shows what
  // method 1 does: it copies.
  EXPECT_EQ(back->Blend().method, 1);
  EXPECT_EQ(g.ControlAt(1)->Index(), 1);

  // Copied, not blended: whatever was under it is replaced by the image's own pixels.
  Fill(g.BackingSurface(), kRed);
  g.SetWindowOpen(true);
  g.PaintArea(IRECT(0, 0, 400, 480));
  cairo_surface_t* img = back->Image().image;
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 400; x += 7)
      ASSERT_EQ(Pixel(g.BackingSurface(), x, y), Pixel(img, x, y)) << x << "," << y;
}

// --- Knob ------------------------------------------------------------------------

TEST(IKnobRotaterControl, RectangleAndTheImageAsStoredAtTheMiddleValue) {
  TestPlug plug;
  auto* g = new IGraphics(&plug, 400, 480);
  IKnobRotaterControl* knob = EditorKnob(&plug, *g, kGain);
  g->AppendControl(knob);
  plug.BindEditor(g);  // Gain 0 dB: normalized 0.5
  EXPECT_EQ(knob->GetRECT(), IRECT(40, 27, 90, 77));
  EXPECT_EQ(knob->Blend().method, 0);
  // This is an ASSERT because the pixel-for-pixel comparison below depends on the knob being drawn
  // unrotated.
  ASSERT_EQ(knob->GetValue(), 0.5);
  EXPECT_EQ(knob->AngleAt(0.5), 0.0);

  knob->Paint(g);
  cairo_surface_t* img = knob->Image().image;
  int differing = 0;
  // At angle 0 the image must land on the backing surface unchanged, with its corner at the knob's
  // (40, 27).
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) differing += Pixel(g->BackingSurface(), 40 + x, 27 + y) != Pixel(img, x, y);
  EXPECT_EQ(differing, 0);
  // Columns 39 and 90 lie just outside the knob's rectangle, so nothing may be drawn there.
  EXPECT_EQ(Pixel(g->BackingSurface(), 39, 50), 0u);
  EXPECT_EQ(Pixel(g->BackingSurface(), 90, 50), 0u);
}

TEST(IKnobRotaterControl, EndsOfTheSweepTurnThePointer135DegreesEachWay) {
  TestPlug plug;
  auto* g = new IGraphics(&plug, 400, 480);
  IKnobRotaterControl* knob = EditorKnob(&plug, *g, kGain);
  g->AppendControl(knob);
  plug.BindEditor(g);
  const IRECT r = knob->GetRECT();
  // The pointer as stored: its weight lies above the centre, on the middle column.
  const Centroid stored = AlphaCentroid(knob->Image().image, r, r.L, r.T);
  ASSERT_GT(stored.mass, 0.0);
  ASSERT_LT(stored.y, -5.0);
  ASSERT_NEAR(stored.x, 0.0, 1.0);

  struct {
    double value, degrees;
  } cases[] = {{0.0, -135.0}, {1.0, 135.0}, {0.25, -67.5}, {0.2669, -62.9}};
  for (const auto& c : cases) {
    // The surface is cleared to transparent so that the centroid sees only what this paint drew.
    Fill(g->BackingSurface(), 0u);
    knob->SetValue(c.value);
    knob->Paint(g);
    // A clockwise turn by t on a y-down screen: (x, y) -> (x cos t - y sin t, x sin t + y cos t).
    const double t = c.degrees * M_PI / 180.0;
    const double ex = stored.x * std::cos(t) - stored.y * std::sin(t);
    const double ey = stored.x * std::sin(t) + stored.y * std::cos(t);
    const Centroid got = AlphaCentroid(g->BackingSurface(), r);
    EXPECT_NEAR(got.x, ex, 0.6) << c.value;
    EXPECT_NEAR(got.y, ey, 0.6) << c.value;
    // The total alpha must stay within 3% of the stored image's, so the rotation neither loses nor
    // adds much of the pointer.
    EXPECT_NEAR(got.mass, stored.mass, stored.mass * 0.03) << c.value;
  }
  // Value 0: the pointer lies left and below the centre; value 1: right and below.
  knob->SetValue(0.0);
  Fill(g->BackingSurface(), 0u);
  knob->Paint(g);
  Centroid low = AlphaCentroid(g->BackingSurface(), r);
  // These sign checks do not use the rotation formula, so they would still catch a sweep that runs
  // the wrong way if that formula were itself mirrored.
  EXPECT_LT(low.x, -3.0);
  EXPECT_GT(low.y, 3.0);
}

TEST(IKnobRotaterControl, GreyedKnobIsDrawnAtAQuarterWeight) {
  TestPlug plug;
  IGraphics g(&plug, 20, 20);
  cairo_surface_t* img = MakeStrip(10, 10, {kRed});
  // The 10 x 10 strip at (5, 5) covers pixels 5 to 14, and (10, 10) is its centre.
  IKnobRotaterControl knob(&plug, 5, 5, kGain, IImageStrip(img, 10, 10, 1), -1.0, 1.0, 0, 0, 4.0);
  knob.SetValue(0.5);
  knob.GreyOut(true);
  knob.Paint(&g);
  const uint32_t p = Pixel(g.BackingSurface(), 10, 10);
  // A quarter weight turns 255 into about 64, for alpha and for the premultiplied red alike.
  EXPECT_NEAR(Alpha(p), 64, 1);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 64, 1);
  cairo_surface_destroy(img);
}

TEST(IKnobRotaterControl, DragGearingFineModifierAndClamp) {
  TestPlug plug;
  auto* g = new IGraphics(&plug, 400, 480);
  IKnobRotaterControl* knob = EditorKnob(&plug, *g, kGain);
  g->AppendControl(knob);
  plug.BindEditor(g);
  g->SetWindowOpen(true);

  struct {
    IMouseKeys keys;
    int dy;
    double expected;
  } cases[] = {
      {IMouseKeys(true, false, false, false, false, false), -20, 0.6},   // 20 px up: 20 / (50 x 4)
      {IMouseKeys(true, false, false, true, false, false), -20, 0.51},   // shift: ten times finer
      {IMouseKeys(true, false, false, false, true, false), -20, 0.51},   // control likewise
      {IMouseKeys(true, false, false, false, false, false), 20, 0.4},    // down lowers
      {IMouseKeys(true, false, false, false, false, false), -150, 1.0},  // stops at 1
      {IMouseKeys(true, false, false, false, false, false), 150, 0.0},   // and at 0
  };
  for (const auto& c : cases) {
    knob->SetValue(0.5);
    // (65, 52) is the knob's centre, so the press lands on the knob.
    g->OnMouseDown(65, 52, c.keys);
    g->OnMouseDrag(65, 52 + c.dy, c.keys);
    g->OnMouseUp(65, 52 + c.dy, c.keys);
    // Each case starts from 0.5. For example, -20 px without a modifier adds 20 / 200 = 0.1, and
    // with shift or control it adds a tenth of that.
    EXPECT_NEAR(knob->GetValue(), c.expected, 1e-12) << c.dy;
    // Sent to the plug-in: Gain is -15..15 dB, linear.
    EXPECT_NEAR(plug.ParamAt(kGain)->Value(), -15.0 + 30.0 * c.expected, 1e-9) << c.dy;
  }
  // A horizontal knob follows dX.
  auto* g2 = new IGraphics(&plug, 100, 100);
  cairo_surface_t* img = MakeStrip(10, 10, {kRed});
  // The knob's rectangle is 10 px and its gearing 2.0, so a 4 px horizontal drag moves the value
  // by 4 / 20 = 0.2.
  IKnobRotaterControl side(&plug, 0, 0, kQ, IImageStrip(img, 10, 10, 1), -1.0, 1.0, 0, 1, 2.0);
  side.SetValue(0.5);
  IMouseKeys left(true, false, false, false, false, false);
  side.HandleMouseDrag(0, 0, 4, -30, &left);
  EXPECT_NEAR(side.GetValue(), 0.7, 1e-12);  // 4 / (10 x 2); the vertical movement is ignored
  cairo_surface_destroy(img);
  delete g2;
}

// --- Fader -----------------------------------------------------------------------

class EditorFader : public ::testing::Test {
 protected:
  // The fader sits at (285, 37) with length 280 and the 86 x 31 handle, giving the rectangle (285,
  // 37, 371, 317). The call log is cleared so that each test sees only the applies it caused.
  void SetUp() override {
    g = new IGraphics(&plug, 400, 480);
    fader = new IFaderControl(&plug, 285, 37, 280, kThreshold,
                              g->LoadBitmapResource(104, "resources/img/fader-handle.png", 1), 0, false);
    g->AppendControl(fader);
    plug.BindEditor(g);
    g->SetWindowOpen(true);
    plug.calls.clear();
  }
  TestPlug plug;
  IGraphics* g = nullptr;
  IFaderControl* fader = nullptr;
};

TEST_F(EditorFader, GeometryAndThumbRect) {
  EXPECT_EQ(fader->GetRECT(), IRECT(285, 37, 371, 317));
  EXPECT_EQ(fader->Length(), 280);
  EXPECT_EQ(fader->HandleSize(), 31);
  EXPECT_EQ(fader->Direction(), 0);
  EXPECT_EQ(fader->GetValue(), 0.625);  // -18 dB on -48..0
  struct {
    double value;
    int top;
  } cases[] = {{1.0, 37}, {0.0, 286}, {0.5, 161}, {0.625, 130}, {0.999, 37}, {0.001, 285}};
  for (const auto& c : cases) {
    // Independent form: top + floor(249 x (1 - v)) for these positive products.
    EXPECT_EQ(37 + static_cast<int>(std::floor(249.0 * (1.0 - c.value))), c.top);
    EXPECT_EQ(fader->ThumbRect(c.value), IRECT(285, c.top, 371, c.top + 31)) << c.value;
  }
  // Horizontal: the travel runs left to right.
  IFaderControl across(&plug, 10, 20, 100, kGain, IImageStrip(nullptr, 8, 12, 1), 1, false);
  EXPECT_EQ(across.GetRECT(), IRECT(10, 20, 110, 32));
  EXPECT_EQ(across.HandleSize(), 8);
  EXPECT_EQ(across.ThumbRect(0.5), IRECT(56, 20, 64, 32));
}

TEST_F(EditorFader, PressesSetTheValueUnderThePointer) {
  struct {
    int row;
    double expected;
  } cases[] = {{52, 1.0}, {301, 0.0}, {40, 1.0}, {316, 0.0}, {100, 1.0 - 48.0 / 249.0}};
  const IMouseKeys left(true, false, false, false, false, false);
  for (const auto& c : cases) {
    fader->SetValue(0.5);
    EXPECT_TRUE(g->OnMouseDown(300, c.row, left));
    g->OnMouseUp(300, c.row, left);
    EXPECT_NEAR(fader->GetValue(), c.expected, 1e-12) << c.row;
    // Threshold runs linearly from -48 to 0 dB, so 0.625 is -18.
    EXPECT_NEAR(plug.ParamAt(kThreshold)->Value(), -48.0 + 48.0 * c.expected, 1e-9) << c.row;
  }
  // A drag follows the pointer.
  g->OnMouseDown(300, 52, left);
  // Dragging to row 301 puts the handle's centre at the bottom of the travel.
  g->OnMouseDrag(300, 301, left);
  EXPECT_EQ(fader->GetValue(), 0.0);
  g->OnMouseUp(300, 301, left);
}

TEST_F(EditorFader, RightButtonPressDoesNothing) {
  const IMouseKeys right(false, true, false, false, false, false);
  // The fader keeps its starting 0.625 because only a left press moves it.
  g->OnMouseDown(300, 52, right);
  g->OnMouseUp(300, 52, right);
  EXPECT_EQ(fader->GetValue(), 0.625);
  EXPECT_EQ(plug.ParamAt(kThreshold)->Value(), -18.0);
  // Because SetUp cleared the log, an empty list means the right-button press sent nothing at all
  // to the plug-in.
  EXPECT_TRUE(plug.ApplyCalls().empty());
}

TEST_F(EditorFader, PaintsTheHandleAtItsThumbRect) {
  fader->SetValue(1.0);
  fader->Paint(g);
  cairo_surface_t* img = fader->HandleImage().image;
  int differing = 0;
  for (int y = 0; y < 31; ++y)
    for (int x = 0; x < 86; ++x) differing += Pixel(g->BackingSurface(), 285 + x, 37 + y) != Pixel(img, x, y);
  EXPECT_EQ(differing, 0);
  // Row 68 = 37 + 31 is the first row under the handle, and no track is drawn beneath it.
  for (int x = 285; x < 371; ++x) EXPECT_EQ(Pixel(g->BackingSurface(), x, 68), 0u);  // nothing below it
}

TEST(IFaderControl, HandleOnlyTakesPressesOnTheHandleAlone) {
  // The last argument true limits hits to the handle. The fader is vertical and 100 long, with a
  // 10 x 20 handle.
  IFaderControl f(nullptr, 0, 0, 100, -1, IImageStrip(nullptr, 10, 20, 1), 0, true);
  f.SetValue(1.0);  // handle rows 0..19
  EXPECT_TRUE(f.IsHit(5, 10));
  // Row 50 is inside the fader but below the handle, so the press is refused. The fader built with
  // false below accepts it.
  EXPECT_FALSE(f.IsHit(5, 50));
  IFaderControl whole(nullptr, 0, 0, 100, -1, IImageStrip(nullptr, 10, 20, 1), 0, false);
  EXPECT_TRUE(whole.IsHit(5, 50));
}

// --- Editor loop ----------------------------------------------------------------

TEST(EditorLoop, AMarkIsPaintedAtTwoTicksThenNot) {
  IGraphics g(nullptr, 100, 100);
  auto* c = new RecordingControl(nullptr, IRECT(10, 10, 20, 20), -1, nullptr);
  g.AppendControl(c);
  // Newly appended controls start marked, so their marks are consumed first. Otherwise the first
  // tick would also report the initial paint.
  ClearMarks(g);
  g.SetWindowOpen(true);
  c->SetDirty();
  // One mark is reported on two ticks in a row and then no longer.
  EXPECT_EQ(g.Tick(), IRECT(10, 10, 20, 20));
  EXPECT_EQ(g.Tick(), IRECT(10, 10, 20, 20));
  EXPECT_TRUE(g.Tick().Empty());
  EXPECT_EQ(c->paints, 2);
  // A mark set again during the second tick's paint would be seen: the mark is simply re-armed.
  c->SetDirty();
  g.Tick();
  c->SetDirty();
  g.Tick();
  g.Tick();
  g.Tick();
  // Trace: the first mark gives 2 paints. Then: mark, tick (3), mark again, tick (4), tick (5),
  // tick (none). The second mark restarts the two-tick count instead of adding to it, which makes
  // 5.
  EXPECT_EQ(c->paints, 5);
}

TEST(EditorLoop, UnionAreaPaintsEveryVisibleControlMeetingItInListOrder) {
  IGraphics g(nullptr, 200, 200);
  std::vector<int> log;
  auto add = [&](IRECT r, int tag) {
    auto* c = new RecordingControl(nullptr, r, -1, &log);
    c->tag = tag;
    g.AppendControl(c);
    return c;
  };
  RecordingControl* under = add(IRECT(0, 0, 200, 200), 0);    // meets everything
  RecordingControl* a = add(IRECT(10, 10, 30, 30), 1);        // marked
  RecordingControl* between = add(IRECT(40, 40, 50, 50), 2);  // inside the union only
  RecordingControl* b = add(IRECT(60, 60, 80, 80), 3);        // marked
  RecordingControl* outside = add(IRECT(100, 100, 120, 120), 4);
  RecordingControl* hidden = add(IRECT(20, 20, 70, 70), 5);
  ClearMarks(g);
  hidden->Hide(true);  // marks its own rectangle, but is not painted
  a->SetDirty();
  b->SetDirty();
  g.SetWindowOpen(true);
  // The union of a (10, 10, 30, 30) and b (60, 60, 80, 80) is (10, 10, 80, 80). The hidden
  // control's own mark, (20, 20, 70, 70), lies inside it and does not widen it.
  EXPECT_EQ(g.Tick(), IRECT(10, 10, 80, 80));
  // Everything that meets the union is painted in list order, even the unmarked control 0 and
  // control 2. Control 4 at (100, 100) lies outside, and the hidden control 5 is skipped.
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(outside->paints, 0);
  EXPECT_EQ(hidden->paints, 0);
  (void)under;
  (void)between;
}

TEST(EditorLoop, LaterControlsPaintOverEarlierOnesAndOnlyInsideTheArea) {
  IGraphics g(nullptr, 40, 40);
  cairo_surface_t* red = MakeStrip(40, 40, {kRed});
  cairo_surface_t* blue = MakeStrip(10, 10, {kBlue});
  cairo_surface_t* green = MakeStrip(10, 10, {kGreen});
  g.PlaceBackdrop(IImageStrip(red, 40, 40, 1));
  auto* first = new IBitmapControl(nullptr, 10, 10, -1, IImageStrip(blue, 10, 10, 1));
  auto* second = new IBitmapControl(nullptr, 15, 15, -1, IImageStrip(green, 10, 10, 1));
  g.AppendControl(first);
  g.AppendControl(second);
  g.SetWindowOpen(true);
  g.Tick();  // everything starts marked
  EXPECT_EQ(Pixel(g.BackingSurface(), 12, 12), kBlue);
  EXPECT_EQ(Pixel(g.BackingSurface(), 17, 17), kGreen);  // the later one on top
  EXPECT_EQ(Pixel(g.BackingSurface(), 30, 30), kRed);

  // Only the marked area is repainted: the background is copied there alone.
  g.Tick();
  ClearMarks(g);
  Fill(g.BackingSurface(), 0u);
  first->SetDirty();
  EXPECT_EQ(g.Tick(), IRECT(10, 10, 20, 20));
  EXPECT_EQ(Pixel(g.BackingSurface(), 12, 12), kBlue);
  EXPECT_EQ(Pixel(g.BackingSurface(), 17, 17), kGreen);  // meets the area: painted over
  // (22, 22) lies inside the green control (15 to 24) but outside the area (10, 10, 20, 20), so
  // the clip keeps it blank.
  EXPECT_EQ(Pixel(g.BackingSurface(), 22, 22), 0u);      // the green control outside the area
  EXPECT_EQ(Pixel(g.BackingSurface(), 9, 9), 0u);        // the background outside the area
  for (cairo_surface_t* s : {red, blue, green}) cairo_surface_destroy(s);
}

TEST(EditorLoop, ClosedWindowPaintsNothingAndKeepsTheMarks) {
  IGraphics g(nullptr, 40, 40);
  cairo_surface_t* red = MakeStrip(40, 40, {kRed});
  g.PlaceBackdrop(IImageStrip(red, 40, 40, 1));
  EXPECT_FALSE(g.IsWindowOpen());
  // While the window is closed, a tick reports nothing and paints nothing.
  EXPECT_TRUE(g.Tick().Empty());
  g.PaintArea(IRECT(0, 0, 40, 40));
  EXPECT_EQ(Pixel(g.BackingSurface(), 5, 5), 0u);
  // The backdrop's starting mark survives both the tick and the exposure.
  EXPECT_TRUE(g.ControlAt(0)->IsDirty());  // still waiting
  g.SetWindowOpen(true);
  // The kept mark is painted on the first tick after opening.
  EXPECT_EQ(g.Tick(), IRECT(0, 0, 40, 40));
  EXPECT_EQ(Pixel(g.BackingSurface(), 5, 5), kRed);
  g.SetWindowOpen(false);
  g.ControlAt(0)->SetDirty();
  Fill(g.BackingSurface(), 0u);
  // Marks set after closing are ignored in the same way, so the blanked surface stays blank.
  g.Tick();
  EXPECT_EQ(Pixel(g.BackingSurface(), 5, 5), 0u);
  cairo_surface_destroy(red);
}

TEST(EditorLoop, ExposurePaintsTheAreaWithoutTakingMarks) {
  IGraphics g(nullptr, 40, 40);
  std::vector<int> log;
  auto* c = new RecordingControl(nullptr, IRECT(0, 0, 10, 10), -1, &log);
  auto* far = new RecordingControl(nullptr, IRECT(30, 30, 40, 40), -1, &log);
  g.AppendControl(c);
  g.AppendControl(far);
  g.SetWindowOpen(true);
  // The area (-5, -5, 5, 5) reaches past the editor's edge. It still meets only c.
  g.PaintArea(IRECT(-5, -5, 5, 5));
  EXPECT_EQ(c->paints, 1);
  EXPECT_EQ(far->paints, 0);
  // An exposure repaints without consuming marks, so c's starting mark is still there.
  EXPECT_TRUE(c->IsDirty());
  g.PaintArea(IRECT(50, 50, 60, 60));  // outside the editor
  EXPECT_EQ(c->paints + far->paints, 1);
}

TEST(EditorLoop, GreyedControlIsPaintedAtAQuarterAndTakesNoClicks) {
  TestPlug plug;
  auto* g = new IGraphics(&plug, 40, 40);
  cairo_surface_t* red = MakeStrip(10, 10, {kRed});
  auto* beneath = new RecordingControl(&plug, IRECT(0, 0, 40, 40), -1, nullptr);
  auto* bmp = new IBitmapControl(&plug, 5, 5, kGain, IImageStrip(red, 10, 10, 1));
  g->AppendControl(beneath);
  g->AppendControl(bmp);
  plug.BindEditor(g);
  // Dimming applies to every control bound to kGain, which here is only the bitmap.
  g->DimParamControls(kGain, true);
  g->SetWindowOpen(true);
  g->Tick();
  // (8, 8) lies inside the greyed bitmap (5 to 14), and the recording control beneath draws
  // nothing, so the quarter-weight red is all that shows there.
  const uint32_t p = Pixel(g->BackingSurface(), 8, 8);
  EXPECT_NEAR(Alpha(p), 64, 1);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 64, 1);

  // Hit testing skips the greyed control at index 1 and returns the index of the one beneath.
  EXPECT_EQ(g->MouseTargetAt(8, 8), 0);  // passes to the control beneath
  g->OnMouseDown(8, 8, IMouseKeys(true, false, false, false, false, false));
  EXPECT_EQ(beneath->downs, 1);
  g->DimParamControls(kGain, false);
  // Once it is no longer dimmed, the bitmap takes the hit again.
  EXPECT_EQ(g->MouseTargetAt(8, 8), 1);
  cairo_surface_destroy(red);
}

// A control that draws through the shared canvas the way the cairo-drawn
// controls do: clip to itself, fill, then reset every clip on the context.
class CanvasFill : public IControl, private ycairo_gui {
 public:
  // The canvas helper is given a pointer to the control's own rectangle, so its clip follows
  // mRECT.
  CanvasFill(IPlugBase* plug, SharedCairoCanvas* canvas, IRECT r)
      : IControl(plug, r), ycairo_gui(canvas, &mRECT) {}
  bool Paint(IGraphics*) override {
    // If the clip cannot be set, nothing is drawn, but the paint still reports success.
    if (!ClipToControl()) return true;
    cairo_set_source_rgb(Context(), 0.0, 0.0, 1.0);
    cairo_paint(Context());
    ReleaseClip();
    return true;
  }
};

TEST(EditorLoop, DrawsThroughTheAttachedCanvasAndKeepsTheAreaClipAfterACanvasControl) {
  TestPlug plug;
  auto* canvas = new SharedCairoCanvas(&plug);
  plug.SetCairoCanvas(canvas);
  auto* g = new IGraphics(&plug, 40, 40);
  EXPECT_NE(g->DrawContext(), nullptr);  // its own context before the canvas is attached
  cairo_surface_t* red = MakeStrip(40, 40, {kRed});
  g->AppendControl(new CanvasFill(&plug, canvas, IRECT(0, 0, 10, 10)));
  g->AppendControl(new IBitmapControl(&plug, 0, 0, -1, IImageStrip(red, 40, 40, 1)));
  plug.BindEditor(g);
  // Binding the editor to a plug-in that holds a canvas makes the editor draw into that canvas's
  // context.
  EXPECT_EQ(g->DrawContext(), canvas->Context());
  g->SetWindowOpen(true);
  ClearMarks(*g);
  g->ControlAt(0)->SetDirty();
  // The area is (0, 0, 10, 10). CanvasFill paints blue and then clears every clip. The red bitmap
  // after it must still be held to the area, so (5, 5) turns red and (20, 20) stays blank.
  g->Tick();
  // The bitmap after the canvas control is still held to the marked area.
  EXPECT_EQ(Pixel(g->BackingSurface(), 5, 5), kRed);
  EXPECT_EQ(Pixel(g->BackingSurface(), 20, 20), 0u);
  cairo_surface_destroy(red);
}
