// The editor in a real X11 window (IGraphicsLinux) under the test's X server:
// what the window shows, read back from the server, and what synthetic input
// through XTest does to the plug-in's parameters.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EditorFixture.h"
#include "IGraphicsLinux.h"
#include "TarlixPlumoParams.h"
#include "XTestDisplay.h"

namespace {

using editor_test::MakePlug;
using editor_test::PlugPtr;
using tp_test::XTestDisplay;

constexpr int kW = 400, kH = 480;

// The backing bitmap's pixels as 0x00RRGGBB (the editor is opaque).
std::vector<uint32_t> BackingPixels(IGraphics* g) {
  cairo_surface_t* s = g->BackingSurface();
  cairo_surface_flush(s);
  std::vector<uint32_t> out;
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint32_t p;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      out.push_back(p & 0xFFFFFFu);
    }
  return out;
}

// How many pixels differ.
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

double Plain(const PlugPtr& plug, int index) { return plug->ParamAt(index)->Value(); }

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XTestDisplay::Usable(x)) GTEST_SKIP() << "no X server";
    XTestDisplay::errors = 0;
    plug = MakePlug();
    g = dynamic_cast<IGraphicsLinux*>(plug->EditorGraphics());
    ASSERT_NE(g, nullptr);
    parent = x.MakeParent(kW, kH);
    ASSERT_TRUE(g->OpenWindow(parent));
    Pump(200);
  }
  void TearDown() override {
    if (g) g->CloseWindow();
    EXPECT_EQ(XTestDisplay::errors, 0);
  }

  // The host's loop: the window's events and its timer, for ms milliseconds.
  void Pump(int ms) {
    std::vector<IGraphicsLinux*> windows{g};
    if (other) windows.push_back(other);
    std::vector<int> fds;
    for (auto* w : windows)
      if (w->HasWindow()) fds.push_back(w->ConnectionFd());
    XTestDisplay::RunLoop(
        ms, fds,
        [&](int fd) {
          for (auto* w : windows)
            if (w->ConnectionFd() == fd) w->ProcessPendingEvents();
        },
        [&] {
          for (auto* w : windows) w->TimerTick();
        });
  }
  // Waits out the double-click time, so that the next press is a press of its own.
  static void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(IGraphicsLinux::kDoubleClickMs + 50));
  }

  XTestDisplay x;
  PlugPtr plug;
  IGraphicsLinux* g = nullptr;
  IGraphicsLinux* other = nullptr;
  Window parent = 0;
};

TEST_F(EditorWindow, IsAChildOfTheParentAndShowsExactlyTheOffScreenDrawing) {
  const auto children = x.Children(parent);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], g->WindowId());
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x.display, g->WindowId(), &a));
  EXPECT_EQ(a.width, kW);
  EXPECT_EQ(a.height, kH);
  EXPECT_EQ(a.map_state, IsViewable);

  const std::vector<uint32_t> shown = x.ReadPixels(g->WindowId(), kW, kH);
  EXPECT_EQ(Differences(shown, BackingPixels(g)), 0);
  // A second plug-in drawn off-screen the way the snapshot tool draws it.
  PlugPtr offscreen = MakePlug();
  IGraphics* og = offscreen->EditorGraphics();
  og->SetWindowOpen(true);
  for (int t = 0; t < 3; ++t) og->Tick();
  EXPECT_EQ(Differences(shown, BackingPixels(og)), 0);
  // Not an empty window: the background is there.
  EXPECT_NE(shown[static_cast<size_t>(5 * kW + 5)], 0u);
}

TEST_F(EditorWindow, RefusesANullOrMissingParentAndASecondOpen) {
  EXPECT_FALSE(g->OpenWindow(parent));  // open already
  g->CloseWindow();
  EXPECT_FALSE(g->HasWindow());
  EXPECT_EQ(g->ConnectionFd(), -1);
  EXPECT_FALSE(g->OpenWindow(0));
  EXPECT_FALSE(g->OpenWindow(0x3FFFFFFF));  // no such window: refused, no X error escapes
  EXPECT_FALSE(g->HasWindow());
  EXPECT_FALSE(g->IsWindowOpen());
  EXPECT_TRUE(g->OpenWindow(parent));
}

TEST_F(EditorWindow, MouseMovesKnobSwitchAndFaderAsTheEditorSays) {
  // Gain knob (77, 128, 127, 178): 40 pixels up raise it by 0.2, from 0 dB (0.5) to +6 dB.
  x.Drag(102, 153, 102, 113);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamGain), 6.0, 1e-9);
  // With Shift held, ten times finer: 40 pixels down lower it by 0.02 (0.6 dB).
  Pause();
  x.Move(102, 153);
  XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, XK_Shift_L), True, CurrentTime);
  x.Drag(102, 153, 102, 193);
  XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, XK_Shift_L), False, CurrentTime);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamGain), 5.4, 1e-9);

  // Set mode switch (105, 330, 119, 344): one click turns it on.
  x.Click(112, 337);
  Pump(100);
  EXPECT_EQ(Plain(plug, ParamSetMode), 1.0);

  // Threshold fader: a press at row 52 sets 0 dB, at row 301 -48 dB.
  x.Click(300, 52);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamThreshold), 0.0, 1e-9);
  x.Click(300, 301);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamThreshold), -48.0, 1e-9);

  // The window follows: it shows the backing bitmap after the ticks.
  EXPECT_EQ(Differences(x.ReadPixels(g->WindowId(), kW, kH), BackingPixels(g)), 0);
}

TEST_F(EditorWindow, DoubleClickRestoresTheDefault) {
  x.Drag(102, 153, 102, 113);
  Pump(100);
  ASSERT_NEAR(Plain(plug, ParamGain), 6.0, 1e-9);
  Pause();
  x.Click(102, 153);
  x.Click(102, 153);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamGain), 0.0, 1e-9);
  // Two clicks farther apart in time are two presses: nothing restored.
  x.Drag(102, 153, 102, 113);
  Pump(100);
  Pause();
  x.Click(102, 153);
  Pause();
  x.Click(102, 153);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamGain), 6.0, 1e-9);
}

TEST_F(EditorWindow, ValueEntryTakesTypedDigitsEnterEscapeBackspaceAndLeaving) {
  // A click on the Frequency read-out opens its entry, with the keyboard focus.
  x.Click(65, 93);
  Pump(100);
  ASSERT_TRUE(g->ValueEntryField().IsOpen());
  EXPECT_EQ(x.FocusWindow(), g->WindowId());
  x.Type("1000");
  x.Key(XK_Return);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamFrequency), 1000.0, 1e-9);
  EXPECT_FALSE(g->ValueEntryField().IsOpen());
  EXPECT_NE(x.FocusWindow(), g->WindowId());  // given back

  // Escape leaves the value alone.
  Pause();
  x.Click(65, 93);
  Pump(100);
  x.Type("50");
  x.Key(XK_Escape);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamFrequency), 1000.0, 1e-9);

  // Backspace removes the last character: "2509" becomes "250".
  Pause();
  x.Click(65, 93);
  Pump(100);
  x.Type("2509");
  x.Key(XK_BackSpace);
  x.Key(XK_KP_Enter);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamFrequency), 250.0, 1e-9);

  // Leaving the field (the host takes the focus back) confirms it.
  Pause();
  x.Click(65, 93);
  Pump(100);
  x.Type("800");
  x.Focus(parent);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamFrequency), 800.0, 1e-9);
  EXPECT_FALSE(g->ValueEntryField().IsOpen());

  // So does an XEmbed embedder's focus-out message.
  Pause();
  x.Click(65, 93);
  Pump(100);
  x.Type("700");
  XEvent focusOut{};
  focusOut.xclient.type = ClientMessage;
  focusOut.xclient.window = g->WindowId();
  focusOut.xclient.message_type = XInternAtom(x.display, "_XEMBED", False);
  focusOut.xclient.format = 32;
  focusOut.xclient.data.l[1] = 5;  // XEMBED_FOCUS_OUT
  XSendEvent(x.display, g->WindowId(), False, NoEventMask, &focusOut);
  XSync(x.display, False);
  Pump(100);
  EXPECT_NEAR(Plain(plug, ParamFrequency), 700.0, 1e-9);

  // So does closing the window.
  Pause();
  x.Click(65, 93);
  Pump(100);
  x.Type("600");
  Pump(50);
  g->CloseWindow();
  EXPECT_NEAR(Plain(plug, ParamFrequency), 600.0, 1e-9);
}

TEST_F(EditorWindow, NothingIsPaintedWhileClosedAndReopeningShowsTheHeldPeak) {
  g->CloseWindow();
  const std::vector<uint32_t> before = BackingPixels(g);
  IControl* meter = g->ControlAt(plug->inputMeterLIndex);
  meter->ReceiveValue(1.0);
  plug->SetParameterFromGUI(ParamGain, 0.75);
  g->PushParamValue(ParamGain, 0.75, true);
  for (int t = 0; t < 5; ++t) g->TimerTick();
  EXPECT_EQ(Differences(BackingPixels(g), before), 0);

  ASSERT_TRUE(g->OpenWindow(parent));
  Pump(50);
  const std::vector<uint32_t> shown = x.ReadPixels(g->WindowId(), kW, kH);
  EXPECT_EQ(Differences(shown, BackingPixels(g)), 0);
  EXPECT_GT(Differences(shown, before), 0);
  // The left input meter shows full scale falling from there: its top row is lit, not the dark cover.
  PlugPtr quiet = MakePlug();
  IGraphics* qg = quiet->EditorGraphics();
  qg->SetWindowOpen(true);
  qg->Tick();
  EXPECT_NE(shown[static_cast<size_t>(300 * kW + 185)],
            BackingPixels(qg)[static_cast<size_t>(300 * kW + 185)]);
}

TEST_F(EditorWindow, AParentDestroyedBeforeTheWindowClosesRaisesNoError) {
  XDestroyWindow(x.display, parent);
  x.parent = 0;
  XSync(x.display, False);
  // Drawing goes on meanwhile: a meter moves.
  g->ControlAt(plug->inputMeterLIndex)->ReceiveValue(1.0);
  Pump(100);
  EXPECT_TRUE(g->HasWindow());
  g->CloseWindow();
  EXPECT_FALSE(g->HasWindow());
  // The editor opens again in a new parent and shows itself whole.
  parent = x.MakeParent(kW, kH);
  ASSERT_TRUE(g->OpenWindow(parent));
  Pump(100);
  EXPECT_EQ(Differences(x.ReadPixels(g->WindowId(), kW, kH), BackingPixels(g)), 0);
}

TEST_F(EditorWindow, TwoWindowsAtOnceEachShowTheirOwnEditor) {
  PlugPtr second = MakePlug();
  other = dynamic_cast<IGraphicsLinux*>(second->EditorGraphics());
  ASSERT_NE(other, nullptr);
  second->SetParameterFromGUI(ParamGain, 1.0);
  other->PushParamValue(ParamGain, 1.0, true);
  XTestDisplay x2;
  const Window parent2 = x2.MakeParent(kW, kH, 440, 20);
  ASSERT_TRUE(other->OpenWindow(parent2));
  Pump(200);
  const auto a = x.ReadPixels(g->WindowId(), kW, kH);
  const auto b = x.ReadPixels(other->WindowId(), kW, kH);
  EXPECT_EQ(Differences(a, BackingPixels(g)), 0);
  EXPECT_EQ(Differences(b, BackingPixels(other)), 0);
  EXPECT_GT(Differences(a, b), 0);
  // A drag in the second window moves only the second plug-in.
  x2.Drag(102, 153, 102, 173);
  Pump(100);
  EXPECT_NEAR(Plain(second, ParamGain), 12.0, 1e-9);
  EXPECT_NEAR(Plain(plug, ParamGain), 0.0, 1e-9);
  other->CloseWindow();
  other = nullptr;
}

}  // namespace
