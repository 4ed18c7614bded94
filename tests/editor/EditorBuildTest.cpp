/*
 * Tests the editor the plug-in builds. It checks the control list entry by entry against kLayout
 * for exact class, bound parameter and rectangle, then the settings of each kind of control. It
 * also checks the meter indices stored on the plug-in, that bound controls start at their
 * parameter defaults, and that a second instance gets its own editor and canvas while sharing the
 * decoded images. Last, it checks CreateEditor's frame-rate fallback and canvas state before any
 * control is added.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "EditorBuild.h"
#include "EditorFixture.h"
#include "IBitmapControl.h"
#include "ICairoBarMeterVert.h"
#include "ICairoDropdown.h"
#include "ICairoLabel.h"
#include "ICairoSwitch.h"
#include "IFaderWithCaption.h"
#include "IKnobRotaterControl.h"
#include "SharedCairoCanvas.h"

using namespace editor_test;

namespace {

// KindName indexes its string array by these values, so both lists must keep the same order.
enum Kind { kBackdrop, kKnob, kReadout, kSwitch, kFader, kMeter, kLabel };

const char* KindName(Kind k) {
  static const char* names[] = {"backdrop", "knob", "read-out", "switch", "fader", "meter", "label"};
  return names[k];
}

// Exact class of a control (the fader is also an IFaderControl, a read-out also an IControl).
Kind KindOf(IControl* c) {
  // typeid on the dereferenced pointer gives the exact dynamic class, so a subclass never matches
  // its base here. An unknown class is recorded as a non-fatal failure and mapped to kBackdrop, so
  // the caller's comparisons still run.
  if (typeid(*c) == typeid(IBitmapControl)) return kBackdrop;
  if (typeid(*c) == typeid(IKnobRotaterControl)) return kKnob;
  if (typeid(*c) == typeid(ICairoDropdown)) return kReadout;
  if (typeid(*c) == typeid(ICairoSwitch)) return kSwitch;
  if (typeid(*c) == typeid(IFaderWithCaption)) return kFader;
  if (typeid(*c) == typeid(ICairoBarMeterVert)) return kMeter;
  if (typeid(*c) == typeid(ICairoLabel)) return kLabel;
  ADD_FAILURE() << "unexpected class " << typeid(*c).name();
  return kBackdrop;
}

// A param of -1 marks a control bound to no parameter.
struct Row {
  Kind kind;
  int param;
  IRECT rect;
};

// The editor as it must be laid out, index by index.
const Row kLayout[] = {
    {kBackdrop, -1, IRECT(0, 0, 400, 480)},
    {kKnob, ParamFrequency, IRECT(40, 27, 90, 77)},
    {kReadout, ParamFrequency, IRECT(40, 82, 90, 104)},
    {kKnob, ParamGain, IRECT(77, 128, 127, 178)},
    {kReadout, ParamGain, IRECT(77, 183, 127, 205)},
    {kKnob, ParamQ, IRECT(40, 229, 90, 279)},
    {kReadout, ParamQ, IRECT(40, 284, 90, 306)},
    {kKnob, ParamInputGain, IRECT(174, 395, 224, 445)},
    {kReadout, ParamInputGain, IRECT(174, 450, 224, 472)},
    {kKnob, ParamSpeed, IRECT(264, 395, 314, 445)},
    {kReadout, ParamSpeed, IRECT(264, 450, 314, 472)},
    {kSwitch, ParamAutoThreshold, IRECT(317, 324, 331, 338)},
    {kSwitch, ParamSetMode, IRECT(105, 330, 119, 344)},
    {kSwitch, ParamAutoSpeed, IRECT(328, 385, 342, 399)},
    {kFader, ParamThreshold, IRECT(285, 37, 371, 317)},
    {kReadout, ParamThreshold, IRECT(322, 42, 367, 64)},
    {kMeter, -1, IRECT(178, 50, 192, 306)},
    {kMeter, -1, IRECT(201, 50, 215, 306)},
    {kMeter, -1, IRECT(266, 50, 280, 306)},
    {kLabel, -1, IRECT(97, 450, 139, 462)},
};

// The accent colour that every read-out and switch must carry.
const IColor kAccent(178, 255, 205, 67);

}  // namespace

TEST(EditorBuild, ControlListMatchesTheLayout) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Width(), 400);
  EXPECT_EQ(g->Height(), 480);
  EXPECT_EQ(g->FPS(), 60);
  // Twenty controls, one per row of kLayout.
  ASSERT_EQ(g->NControls(), 20);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(testing::Message() << "index " << i);
    IControl* c = g->ControlAt(i);
    const Row& row = kLayout[i];
    EXPECT_EQ(c->Index(), i);
    EXPECT_STREQ(KindName(KindOf(c)), KindName(row.kind));
    EXPECT_EQ(c->ParamIdx(), row.param);
    EXPECT_EQ(c->GetRECT(), row.rect);
  }
}

TEST(EditorBuild, ControlSettings) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  SharedCairoCanvas* canvas = plug->CairoCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(canvas->ResourceHandle(), nullptr);
  EXPECT_EQ(canvas->Surface(), g->BackingSurface());

  auto* back = static_cast<IBitmapControl*>(g->ControlAt(0));
  EXPECT_EQ(back->Blend().method, 1);
  EXPECT_EQ(back->Blend().weight, 1.0f);

  for (int i : {1, 3, 5, 7, 9}) {
    auto* knob = static_cast<IKnobRotaterControl*>(g->ControlAt(i));
    // Each knob sweeps from -0.75π to 0.75π, 1.5π in all.
    EXPECT_DOUBLE_EQ(knob->MinAngle(), -0.75 * 3.141592653589793);
    EXPECT_DOUBLE_EQ(knob->MaxAngle(), 0.75 * 3.141592653589793);
    EXPECT_EQ(knob->Direction(), 0);
    EXPECT_EQ(knob->Gearing(), 4.0);
    EXPECT_EQ(knob->Image().width, 50);
    EXPECT_EQ(knob->Image().height, 50);
    EXPECT_EQ(knob->Blend().method, 0);
  }
  // Index 15 is the threshold read-out that serves as the fader's caption.
  for (int i : {2, 4, 6, 8, 10, 15}) {
    auto* readout = static_cast<ICairoDropdown*>(g->ControlAt(i));
    EXPECT_EQ(readout->Color(), kAccent);
    EXPECT_EQ(readout->TextScale(), 0.5);
    EXPECT_FALSE(readout->IsValueEntryDisabled()) << i;
  }
  for (int i : {11, 12, 13}) EXPECT_EQ(static_cast<ICairoSwitch*>(g->ControlAt(i))->Color(), kAccent);

  auto* fader = static_cast<IFaderWithCaption*>(g->ControlAt(14));
  EXPECT_EQ(fader->captionIndex, 15);
  // The length of 280 equals the fader rectangle's height (317 - 37), and the handle image width
  // of 86 equals its width (371 - 285).
  EXPECT_EQ(fader->Length(), 280);
  EXPECT_EQ(fader->HandleSize(), 31);
  EXPECT_EQ(fader->Direction(), 0);
  EXPECT_FALSE(fader->HandleOnly());
  EXPECT_EQ(fader->HandleImage().width, 86);

  for (int i : {16, 17, 18}) {
    auto* meter = static_cast<ICairoBarMeterVert*>(g->ControlAt(i));
    EXPECT_EQ(meter->RangeDb(), -48.0);
    EXPECT_EQ(meter->HeldPeak(), 0.0);
    // An empty target rectangle means the meters take no clicks.
    EXPECT_TRUE(meter->GetTargetRECT().Empty()) << "meters take no clicks";
  }

  auto* label = static_cast<ICairoLabel*>(g->ControlAt(19));
  EXPECT_STREQ(label->Text(), "1.0.0");
  EXPECT_EQ(label->Color(), IColor(255, 116, 116, 116));
  EXPECT_EQ(label->TextScale(), 1.0);
  // Value entry is enabled on the six read-outs only.
  for (int i = 0; i < 20; ++i) {
    const bool readout = i == 2 || i == 4 || i == 6 || i == 8 || i == 10 || i == 15;
    EXPECT_EQ(g->ControlAt(i)->IsValueEntryDisabled(), !readout) << i;
  }
}

TEST(EditorBuild, MeterIndicesReachThePlugin) {
  PlugPtr plug = MakePlug();
  EXPECT_EQ(plug->inputMeterLIndex, 16);
  EXPECT_EQ(plug->inputMeterRIndex, 17);
  EXPECT_EQ(plug->detectorMeterIndex, 18);
  IGraphics* g = plug->EditorGraphics();
  // The left edges 178, 201 and 266 tie each stored index to its meter row in kLayout.
  EXPECT_EQ(g->ControlAt(plug->inputMeterLIndex)->GetRECT().L, 178);
  EXPECT_EQ(g->ControlAt(plug->inputMeterRIndex)->GetRECT().L, 201);
  EXPECT_EQ(g->ControlAt(plug->detectorMeterIndex)->GetRECT().L, 266);
}

TEST(EditorBuild, BoundControlsStartAtTheParameterDefaults) {
  PlugPtr plug = MakePlug();
  IGraphics* g = plug->EditorGraphics();
  // Starts at 1, past the backdrop, and skips unbound controls.
  for (int i = 1; i < g->NControls(); ++i) {
    IControl* c = g->ControlAt(i);
    if (c->ParamIdx() < 0) continue;
    const IParam* p = plug->ParamAt(c->ParamIdx());
    EXPECT_NEAR(c->GetValue(), p->ToNormalized(p->Default()), 1e-12) << i;
    EXPECT_NEAR(c->GetDefaultValue(), c->GetValue(), 1e-12) << i;
  }
  // Auto speed is on by default, so the Speed knob and read-out start greyed.
  EXPECT_TRUE(g->ControlAt(9)->IsGreyed());
  EXPECT_TRUE(g->ControlAt(10)->IsGreyed());
  EXPECT_FALSE(g->ControlAt(14)->IsGreyed());
}

TEST(EditorBuild, SecondPluginHasItsOwnEditorAndSharesTheBitmaps) {
  PlugPtr a = MakePlug();
  PlugPtr b = MakePlug();
  IGraphics* ga = a->EditorGraphics();
  IGraphics* gb = b->EditorGraphics();
  ASSERT_NE(ga, gb);
  EXPECT_NE(a->CairoCanvas(), b->CairoCanvas());
  ASSERT_EQ(gb->NControls(), 20);
  EXPECT_EQ(b->inputMeterLIndex, 16);
  EXPECT_EQ(b->detectorMeterIndex, 18);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(typeid(*ga->ControlAt(i)), typeid(*gb->ControlAt(i))) << i;
    EXPECT_EQ(gb->ControlAt(i)->GetPlug(), b.get()) << i;
  }
  // The same decoded images, not second copies.
  EXPECT_EQ(static_cast<IBitmapControl*>(ga->ControlAt(0))->Image().image,
            static_cast<IBitmapControl*>(gb->ControlAt(0))->Image().image);
  // Knob 1 of the first editor and knob 9 of the second must share one image, across both
  // instances and both knobs.
  EXPECT_EQ(static_cast<IKnobRotaterControl*>(ga->ControlAt(1))->Image().image,
            static_cast<IKnobRotaterControl*>(gb->ControlAt(9))->Image().image);
  EXPECT_EQ(static_cast<IFaderControl*>(ga->ControlAt(14))->HandleImage().image,
            static_cast<IFaderControl*>(gb->ControlAt(14))->HandleImage().image);
  // Destroying one leaves the other's images intact.
  a.reset();
  auto* knob = static_cast<IKnobRotaterControl*>(gb->ControlAt(1));
  ASSERT_NE(knob->Image().image, nullptr);
  EXPECT_EQ(cairo_surface_status(knob->Image().image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(knob->Image().image), 50);
}

TEST(EditorBuild, CreateEditorFrameRatesAndCanvas) {
  struct {
    int fps, expected;
  } rates[] = {{0, 60}, {-5, 60}, {30, 30}};
  for (const auto& r : rates) {
    // Built directly instead of through MakePlug, so CreateEditor alone is tested: it must add no
    // controls.
    IPlugBase plug(kNumParams, "1-1 2-2", 1, "TarlixPlumo", "", "Tarlix", 0x00010000, 1, 2);
    std::unique_ptr<IGraphics> g(CreateEditor(&plug, 400, 480, r.fps));
    EXPECT_EQ(g->FPS(), r.expected);
    EXPECT_EQ(g->Width(), 400);
    EXPECT_EQ(g->NControls(), 0);
    // The canvas is the plug-in's, not yet attached, and knows where the font lives.
    SharedCairoCanvas* canvas = plug.CairoCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Owner(), &plug);
    // The canvas has no surface until it is attached.
    EXPECT_EQ(canvas->Surface(), nullptr);
    EXPECT_NE(canvas->ResourceHandle(), nullptr);
  }
}
