// The value entry: the text field (pre-fill, accepted keys, length limit,
// confirm, cancel, applied at the next tick) and the pop-up list of display
// texts, driven through the editor graphics' input calls.
#include <gtest/gtest.h>

#include <string>

#include "DrawingSupport.h"
#include "IGraphics.h"
#include "TestPlug.h"

using namespace iplug_test;
using namespace drawing_test;

namespace {

const IMouseKeys kLeft(true, false, false, false, false, false);
constexpr uint32_t kGrey = 0xFF404040u;

// Opens the value entry on a press, as the value read-outs do.
class EntryControl : public RecordingControl {
 public:
  EntryControl(IPlugBase* plug, IRECT r, int paramIdx) : RecordingControl(plug, r, paramIdx, nullptr) {
    DisableValueEntry(false);
  }
  void HandleMouseDown(int x, int y, IMouseKeys* keys) override {
    RecordingControl::HandleMouseDown(x, y, keys);
    OpenValueEntry();
  }
};

class ValueEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    g = new IGraphics(&plug, 400, 480);
    backdrop = MakeStrip(400, 480, {kGrey});
    g->PlaceBackdrop(IImageStrip(backdrop, 400, 480, 1));
    knob = new RecordingControl(&plug, IRECT(40, 27, 90, 77), kFreq, nullptr);
    g->AppendControl(knob);
    freq = Add(IRECT(40, 82, 90, 104), kFreq);
    gain = Add(IRECT(77, 183, 127, 205), kGain);
    threshold = Add(IRECT(322, 42, 367, 64), kThreshold);
    q = Add(IRECT(40, 284, 90, 306), kQ);
    setMode = Add(IRECT(200, 300, 214, 314), kSetMode);
    plug.BindEditor(g);
    g->SetWindowOpen(true);
    g->Tick();
    g->Tick();
    plug.calls.clear();
  }
  // The plug-in owns the graphics; the backdrop image is the test's.
  void TearDown() override { cairo_surface_destroy(backdrop); }
  EntryControl* Add(IRECT r, int paramIdx) {
    auto* c = new EntryControl(&plug, r, paramIdx);
    g->AppendControl(c);
    return c;
  }
  void Open(EntryControl* c) {
    const IRECT& r = c->GetRECT();
    g->OnMouseDown(r.L + 2, r.T + 2, kLeft);
    g->OnMouseUp(r.L + 2, r.T + 2, kLeft);
  }
  std::string Text() const { return g->ValueEntryField().Text(); }

  TestPlug plug;
  IGraphics* g = nullptr;
  cairo_surface_t* backdrop = nullptr;
  RecordingControl* knob = nullptr;
  EntryControl *freq = nullptr, *gain = nullptr, *threshold = nullptr, *q = nullptr, *setMode = nullptr;
};

}  // namespace

TEST_F(ValueEntry, FieldIsPrefilledWithThePlainValueAndSelected) {
  struct {
    EntryControl* control;
    const char* text;
  } cases[] = {{freq, "400"}, {gain, "0.0"}, {threshold, "-18.0"}, {q, "1.0"}};
  for (const auto& c : cases) {
    EntryControl* control = c.control;
    Open(control);
    ASSERT_EQ(g->ValueEntryControl(), control);
    EXPECT_EQ(g->ValueEntryField().GetMode(), IValueEntryField::kText);
    EXPECT_EQ(g->ValueEntryField().Rect(), control->GetRECT());
    EXPECT_EQ(Text(), c.text);
    EXPECT_TRUE(g->ValueEntryField().IsSelected());
    g->OnKey(kKeyEscape);
    g->Tick();
  }
  // A parameter without decimals is truncated, as its read-out shows it.
  plug.ParamAt(kFreq)->StoreValue(1234.9);
  Open(freq);
  EXPECT_EQ(Text(), "1234");
}

TEST_F(ValueEntry, TypedValueIsLimitedToTheRangeAndAppliedAtTheNextTick) {
  Open(freq);
  EXPECT_TRUE(g->OnText("30000"));
  EXPECT_EQ(Text(), "30000");  // typing replaced the selection
  EXPECT_TRUE(g->OnKey(kKeyEnter));
  EXPECT_EQ(g->ValueEntryField().GetMode(), IValueEntryField::kClosed);
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 400.0);  // not before the tick
  g->Tick();
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 20000.0);
  EXPECT_EQ(freq->GetValue(), 1.0);
  EXPECT_EQ(knob->GetValue(), 1.0);  // the parameter's other control follows
  EXPECT_EQ(plug.ApplyCalls(), (std::vector<Call>{{Call::kApply, kFreq, kOriginEditor, 0, false}}));
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
}

TEST_F(ValueEntry, EmptyEntryGivesTheRangeLimitedZero) {
  struct {
    EntryControl* control;
    int param;
    double expected;
  } cases[] = {{freq, kFreq, 20.0}, {gain, kGain, 0.0}, {threshold, kThreshold, 0.0}};
  for (const auto& c : cases) {
    plug.ParamAt(c.param)->StoreValue(plug.ParamAt(c.param)->Min() + 1.0);
    Open(c.control);
    g->OnKey(kKeyBackspace);  // removes the whole selection
    EXPECT_EQ(Text(), "");
    g->OnKey(kKeyEnter);
    g->Tick();
    EXPECT_EQ(plug.ParamAt(c.param)->Value(), c.expected) << c.param;
  }
}

TEST_F(ValueEntry, EscapeChangesNothing) {
  Open(gain);
  g->OnText("12");
  g->OnKey(kKeyEscape);
  EXPECT_FALSE(g->OnKey('3'));  // closed: keys go nowhere
  g->Tick();
  g->Tick();
  EXPECT_EQ(plug.ParamAt(kGain)->Value(), 0.0);
  EXPECT_EQ(gain->GetValue(), 0.5);
  EXPECT_TRUE(plug.ApplyCalls().empty());
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
}

TEST_F(ValueEntry, AcceptedCharactersAndLength) {
  struct {
    EntryControl* control;
    const char* typed;
    const char* shown;
  } cases[] = {
      {freq, "12345678", "1234567"},                         // at most 7 characters
      {freq, "1.5", "1.5"},                                  // every number takes a dot, whole steps too
      {gain, "-1.5", "-1.5"},        {gain, "+2a b", "+2"},  // letters and spaces refused
      {q, "0.25", "0.25"},
  };
  for (const auto& c : cases) {
    Open(c.control);
    g->OnText(c.typed);
    EXPECT_EQ(Text(), c.shown) << c.typed;
    g->OnKey(kKeyEscape);
    g->Tick();
  }
  // Backspace removes the last character once the selection is gone; Left drops the selection.
  Open(threshold);
  g->OnKey(kKeyLeft);
  EXPECT_FALSE(g->ValueEntryField().IsSelected());
  g->OnKey(kKeyBackspace);
  g->OnText("5");
  EXPECT_EQ(Text(), "-18.5");
  g->OnKey(kKeyEnter);
  g->Tick();
  EXPECT_EQ(plug.ParamAt(kThreshold)->Value(), -18.5);
}

TEST_F(ValueEntry, PressElsewhereConfirmsAndPressInsideKeepsEditing) {
  Open(gain);
  g->OnText("-6");
  g->OnMouseDown(80, 190, kLeft);  // inside the field
  g->OnMouseUp(80, 190, kLeft);
  EXPECT_EQ(g->ValueEntryField().GetMode(), IValueEntryField::kText);
  const int kDownsBefore = freq->downs;
  EXPECT_TRUE(g->OnMouseDown(45, 85, kLeft));  // on another control: confirms, and the press ends there
  g->OnMouseUp(45, 85, kLeft);
  EXPECT_EQ(freq->downs, kDownsBefore);
  g->Tick();
  EXPECT_EQ(plug.ParamAt(kGain)->Value(), -6.0);
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
}

TEST_F(ValueEntry, OpeningAnotherEntryFirstAppliesAConfirmedOne) {
  Open(gain);
  g->OnText("3");
  g->OnKey(kKeyEnter);
  Open(threshold);  // before any tick
  EXPECT_EQ(plug.ParamAt(kGain)->Value(), 3.0);
  EXPECT_EQ(g->ValueEntryControl(), threshold);
  EXPECT_EQ(Text(), "-18.0");
}

TEST_F(ValueEntry, FieldIsDrawnOverTheControlAndRemovedAfterwards) {
  Open(threshold);
  g->Tick();
  // Inside the frame the field is white; the editor beside it is untouched.
  EXPECT_EQ(Pixel(g->BackingSurface(), 324, 44), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(g->BackingSurface(), 320, 50), kGrey);
  // Selected text: blue highlight somewhere across the middle row.
  bool blue = false;
  for (int x = 322; x < 367; ++x) {
    const uint32_t p = Pixel(g->BackingSurface(), x, 53);
    blue |= (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x60;
  }
  EXPECT_TRUE(blue);
  g->OnKey(kKeyEscape);
  g->Tick();
  for (int y = 42; y < 64; y += 3)
    for (int x = 322; x < 367; x += 3) ASSERT_EQ(Pixel(g->BackingSurface(), x, y), kGrey) << x << "," << y;
}

TEST_F(ValueEntry, DisplayTextsOpenAPopUpListWithTheCurrentOneTicked) {
  Open(setMode);
  const IValueEntryField& list = g->ValueEntryField();
  ASSERT_EQ(list.GetMode(), IValueEntryField::kPopup);
  ASSERT_EQ(list.NItems(), 2);
  EXPECT_STREQ(list.ItemText(0), "off");
  EXPECT_STREQ(list.ItemText(1), "on");
  EXPECT_EQ(list.Ticked(), 0);  // Set mode is off
  EXPECT_EQ(list.Highlighted(), 0);
  EXPECT_EQ(list.Rect().L, 200);
  EXPECT_EQ(list.Rect().T, 314);  // below the control
  EXPECT_EQ(list.Rect().H(), 2 * IValueEntryField::kRowHeight + 2);

  // Keys: down to "on", Enter chooses it; applied at the tick.
  g->OnKey(kKeyDown);
  g->OnKey(kKeyDown);  // stays on the last row
  EXPECT_EQ(list.Highlighted(), 1);
  g->OnKey(kKeyEnter);
  EXPECT_EQ(plug.ParamAt(kSetMode)->Value(), 0.0);
  g->Tick();
  EXPECT_EQ(plug.ParamAt(kSetMode)->Value(), 1.0);
  EXPECT_EQ(setMode->GetValue(), 1.0);

  // A click on a row chooses it; now "on" is ticked.
  Open(setMode);
  EXPECT_EQ(g->ValueEntryField().Ticked(), 1);
  const IRECT r = g->ValueEntryField().Rect();
  g->OnMouseDown(r.L + 5, r.T + 1 + IValueEntryField::kRowHeight / 2, kLeft);  // row 0, "off"
  g->OnMouseUp(r.L + 5, r.T + 1 + IValueEntryField::kRowHeight / 2, kLeft);
  g->Tick();
  EXPECT_EQ(plug.ParamAt(kSetMode)->Value(), 0.0);

  // A press beside the list, or Escape, closes it without a change.
  plug.calls.clear();
  Open(setMode);
  g->OnMouseDown(5, 5, kLeft);
  g->Tick();
  Open(setMode);
  g->OnKey(kKeyEscape);
  g->Tick();
  EXPECT_EQ(plug.ParamAt(kSetMode)->Value(), 0.0);
  EXPECT_TRUE(plug.ApplyCalls().empty());
}

TEST_F(ValueEntry, PopUpListStaysInsideTheEditor) {
  auto* low = Add(IRECT(390, 470, 400, 480), kAutoSpeed);
  Open(low);
  const IRECT r = g->ValueEntryField().Rect();
  EXPECT_EQ(r.B, 470);  // above the control when there is no room below
  EXPECT_LE(r.R, 400);
  EXPECT_GE(r.L, 0);
  g->Tick();  // drawn without trouble
}
