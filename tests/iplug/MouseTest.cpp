// Mouse dispatch of the editor graphics: which control a press reaches, the
// host's edit gesture around it, drags, releases and double-clicks; which
// control a wheel notch reaches, and the edit around each notch.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "DrawingSupport.h"
#include "IGraphics.h"
#include "TestPlug.h"

using namespace iplug_test;
using namespace drawing_test;

namespace {

const IMouseKeys kLeft(true, false, false, false, false, false);

// Sends a new value on every press, and notes how many plug-in calls came before.
class SendingControl : public RecordingControl {
 public:
  SendingControl(TestPlug* plug, IRECT r, int paramIdx)
      : RecordingControl(plug, r, paramIdx, nullptr), mPlug(plug) {}
  void HandleMouseDown(int x, int y, IMouseKeys* keys) override {
    callsBeforeDown = mPlug->calls.size();
    RecordingControl::HandleMouseDown(x, y, keys);
    SetValue(0.25);
    MarkForRedraw(true);
  }
  size_t callsBeforeDown = 0;

 private:
  TestPlug* mPlug;
};

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    g = new IGraphics(&plug, 100, 100);
    background = new RecordingControl(&plug, IRECT(0, 0, 100, 100), -1, nullptr);
    lower = new SendingControl(&plug, IRECT(10, 10, 60, 60), kGain);
    upper = new SendingControl(&plug, IRECT(40, 40, 80, 80), kQ);
    for (IControl* c :
         {static_cast<IControl*>(background), static_cast<IControl*>(lower), static_cast<IControl*>(upper)})
      g->AppendControl(c);
    plug.BindEditor(g);
    g->SetWindowOpen(true);
    plug.calls.clear();
  }
  TestPlug plug;
  IGraphics* g = nullptr;
  RecordingControl* background = nullptr;
  SendingControl* lower = nullptr;
  SendingControl* upper = nullptr;
};

}  // namespace

TEST_F(Mouse, PressGoesToTheLastVisibleUngreyedControlHit) {
  struct {
    int x, y, target;
  } cases[] = {{20, 20, 1}, {50, 50, 2}, {70, 70, 2}, {90, 5, 0}, {-1, 5, -1}, {100, 5, -1}};
  for (const auto& c : cases) EXPECT_EQ(g->MouseTargetAt(c.x, c.y), c.target) << c.x << "," << c.y;

  EXPECT_TRUE(g->OnMouseDown(50, 50, kLeft));
  g->OnMouseUp(50, 50, kLeft);
  EXPECT_EQ(upper->downs, 1);
  EXPECT_EQ(upper->ups, 1);
  EXPECT_EQ(lower->downs, 0);
  EXPECT_EQ(upper->lastX, 50);

  upper->Hide(true);
  EXPECT_EQ(g->MouseTargetAt(50, 50), 1);
  upper->Hide(false);
  g->DimParamControls(kQ, true);
  EXPECT_EQ(g->MouseTargetAt(50, 50), 1);
  g->DimParamControls(kGain, true);
  EXPECT_EQ(g->MouseTargetAt(50, 50), 0);
  EXPECT_FALSE(g->OnMouseDown(150, 150, kLeft));  // nothing there
}

TEST_F(Mouse, HostIsToldTheEditBeginsBeforeThePressAndEndsAtTheRelease) {
  g->OnMouseDown(20, 20, kLeft);
  EXPECT_EQ(lower->callsBeforeDown, 1u);  // only the begin came before the control's handler
  g->OnMouseDrag(25, 22, kLeft);
  g->OnMouseUp(25, 22, kLeft);
  const std::vector<Call> expected = {{Call::kBegin, kGain, 0, 0, false},
                                      {Call::kInform, kGain, 0, 0, false},
                                      {Call::kApply, kGain, kOriginEditor, 0, false},
                                      {Call::kEnd, kGain, 0, 0, false}};
  EXPECT_EQ(plug.calls, expected);

  // An unbound control: no gesture.
  plug.calls.clear();
  g->OnMouseDown(90, 5, kLeft);
  g->OnMouseUp(90, 5, kLeft);
  EXPECT_TRUE(plug.calls.empty());
  EXPECT_EQ(background->downs, 1);

  // A release without a press, or a second release, tells the host nothing.
  g->OnMouseUp(20, 20, kLeft);
  EXPECT_TRUE(plug.calls.empty());
}

TEST_F(Mouse, AGestureIsClosedWhenTheReleaseNeverCameOrTheWindowCloses) {
  g->OnMouseDown(20, 20, kLeft);
  g->OnMouseDown(50, 50, kLeft);  // no release in between
  g->SetWindowOpen(false);
  std::vector<Call> gestures;
  for (const Call& c : plug.calls)
    if (c.what == Call::kBegin || c.what == Call::kEnd) gestures.push_back(c);
  const std::vector<Call> expected = {{Call::kBegin, kGain, 0, 0, false},
                                      {Call::kEnd, kGain, 0, 0, false},
                                      {Call::kBegin, kQ, 0, 0, false},
                                      {Call::kEnd, kQ, 0, 0, false}};
  EXPECT_EQ(gestures, expected);
}

TEST_F(Mouse, DragsReachThePressedControlWithTheMovementSinceTheLastEvent) {
  g->OnMouseDown(20, 20, kLeft);
  g->OnMouseDrag(23, 18, kLeft);
  g->OnMouseDrag(90, 90, kLeft);  // leaves the control: still its drag
  g->OnMouseUp(90, 90, kLeft);
  g->OnMouseDrag(95, 95, kLeft);  // no button held: nobody
  EXPECT_EQ(lower->drags, (std::vector<int>{3, -2, 67, 72}));
  EXPECT_TRUE(upper->drags.empty());
}

TEST_F(Mouse, DoubleClickRestoresTheDefaultInsideAGesture) {
  // Gain's default (0 dB, normalized 0.5) came with the editor attach.
  g->OnMouseDown(20, 20, kLeft);
  g->OnMouseUp(20, 20, kLeft);
  EXPECT_EQ(lower->GetValue(), 0.25);
  plug.calls.clear();
  EXPECT_TRUE(g->OnMouseDblClick(20, 20, kLeft));
  g->OnMouseUp(20, 20, kLeft);
  EXPECT_EQ(lower->doubles, 1);
  EXPECT_EQ(lower->GetValue(), 0.5);
  EXPECT_EQ(plug.ParamAt(kGain)->Value(), 0.0);
  ASSERT_GE(plug.calls.size(), 2u);
  EXPECT_EQ(plug.calls.front(), (Call{Call::kBegin, kGain, 0, 0, false}));
  EXPECT_EQ(plug.calls.back(), (Call{Call::kEnd, kGain, 0, 0, false}));
  g->DimParamControls(kGain, true);
  g->DimParamControls(kQ, true);
  EXPECT_TRUE(g->OnMouseDblClick(20, 20, kLeft));  // the background takes it
  EXPECT_EQ(lower->doubles, 1);
  EXPECT_EQ(background->doubles, 1);
}

namespace {

// Takes the wheel: each call notes its notches and sends a value, as a fader does.
class WheelControl : public RecordingControl {
 public:
  WheelControl(IPlugBase* plug, IRECT r, int paramIdx) : RecordingControl(plug, r, paramIdx, nullptr) {}
  bool TakesMouseWheel() const override { return true; }
  void HandleMouseWheel(int, int, IMouseKeys* keys, int d) override {
    notches.push_back(d);
    fine.push_back(keys && keys->S);
    SetValue(GetValue() + 0.125 * d);
    MarkForRedraw(true);
  }
  std::vector<int> notches;
  std::vector<bool> fine;
};

// A background, a control that takes the wheel (10..60, Gain), and over it
// two that do not: lower (10..60, Gain) and upper (40..80, Q).
class Wheel : public ::testing::Test {
 protected:
  void SetUp() override {
    g = new IGraphics(&plug, 100, 100);
    background = new RecordingControl(&plug, IRECT(0, 0, 100, 100), -1, nullptr);
    wheel = new WheelControl(&plug, IRECT(10, 10, 60, 60), kGain);
    lower = new RecordingControl(&plug, IRECT(10, 10, 60, 60), kGain, nullptr);
    upper = new RecordingControl(&plug, IRECT(40, 40, 80, 80), kQ, nullptr);
    for (IControl* c : std::initializer_list<IControl*>{background, wheel, lower, upper}) g->AppendControl(c);
    plug.BindEditor(g);
    g->SetWindowOpen(true);
    plug.calls.clear();
  }
  TestPlug plug;
  IGraphics* g = nullptr;
  RecordingControl* background = nullptr;
  WheelControl* wheel = nullptr;
  RecordingControl *lower = nullptr, *upper = nullptr;
};

const IMouseKeys kNone(false, false, false, false, false, false);
const IMouseKeys kShift(false, false, false, true, false, false);

}  // namespace

TEST_F(Wheel, FallsThroughControlsThatDoNotTakeItToTheTopmostOneThatDoes) {
  struct {
    int x, y, target;
  } cases[] = {{20, 20, 1}, {50, 50, 1}, {70, 70, -1}, {90, 5, -1}, {-1, 20, -1}};
  for (const auto& c : cases) EXPECT_EQ(g->WheelTargetAt(c.x, c.y), c.target) << c.x << "," << c.y;

  // Through the upper and lower controls to the wheel control, with the modifiers.
  EXPECT_TRUE(g->OnMouseWheel(50, 50, kShift, 1));
  EXPECT_EQ(wheel->notches, std::vector<int>{1});
  EXPECT_EQ(wheel->fine, std::vector<bool>{true});
  EXPECT_EQ(lower->downs + upper->downs + background->downs, 0);
  // Nothing beneath the pointer takes it: nobody hears of it.
  plug.calls.clear();
  EXPECT_FALSE(g->OnMouseWheel(70, 70, kNone, 1));
  EXPECT_FALSE(g->OnMouseWheel(90, 5, kNone, -1));
  EXPECT_TRUE(plug.calls.empty());
  EXPECT_EQ(wheel->notches.size(), 1u);

  // Hidden or greyed, the wheel control takes nothing.
  wheel->Hide(true);
  EXPECT_FALSE(g->OnMouseWheel(20, 20, kNone, 1));
  wheel->Hide(false);
  g->DimParamControls(kGain, true);
  EXPECT_FALSE(g->OnMouseWheel(20, 20, kNone, 1));
  g->DimParamControls(kGain, false);
  EXPECT_EQ(wheel->notches.size(), 1u);
  EXPECT_TRUE(plug.calls.empty());
}

TEST_F(Wheel, EveryNotchIsAnEditOfItsOwn) {
  // Gain starts at normalized 0.5; three notches down, one at a time.
  EXPECT_TRUE(g->OnMouseWheel(20, 20, kNone, -3));
  EXPECT_EQ(wheel->notches, (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(wheel->GetValue(), 0.125);
  EXPECT_EQ(lower->GetValue(), 0.125);  // the parameter's other control follows
  EXPECT_EQ(plug.ParamAt(kGain)->Value(), -15.0 + 30.0 * 0.125);
  std::vector<Call> expected;
  for (int i = 0; i < 3; ++i) {
    expected.push_back({Call::kBegin, kGain, 0, 0, false});
    expected.push_back({Call::kInform, kGain, 0, 0, false});
    expected.push_back({Call::kApply, kGain, kOriginEditor, 0, false});
    expected.push_back({Call::kEnd, kGain, 0, 0, false});
  }
  EXPECT_EQ(plug.calls, expected);
  EXPECT_FALSE(g->OnMouseWheel(20, 20, kNone, 0));  // no notch, no edit
  EXPECT_EQ(plug.calls.size(), expected.size());
}

TEST_F(Wheel, MovesNothingWhileAPressIsHeldOrAValueEntryIsOpen) {
  // A press in progress keeps its gesture to itself.
  g->OnMouseDown(20, 20, kLeft);
  EXPECT_FALSE(g->OnMouseWheel(20, 20, kNone, 1));
  g->OnMouseUp(20, 20, kLeft);
  EXPECT_TRUE(wheel->notches.empty());
  // An open value entry holds the input until it is confirmed or cancelled.
  upper->DisableValueEntry(false);
  upper->OpenValueEntry();
  ASSERT_TRUE(g->ValueEntryField().IsOpen());
  EXPECT_FALSE(g->OnMouseWheel(20, 20, kNone, 1));
  g->OnKey(kKeyEscape);
  g->Tick();
  EXPECT_TRUE(wheel->notches.empty());
  EXPECT_TRUE(g->OnMouseWheel(20, 20, kNone, 1));
  EXPECT_EQ(wheel->notches, std::vector<int>{1});
}
