// The Windows module's editor as a Windows host shows it: the view attached
// to a window of the host's (the "HWND" platform type), drawn by the host's
// message loop, read back from the screen, and clicked, wheeled and typed into
// with synthetic input.
// Runs under wine with a (virtual) X server.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EditChecks.h"
#include "Vst3ModuleHost.h"
#include "WinHostWindow.h"
#include "vst3/IPlugView.h"
#include "vst3/hosting/RecordingComponentHandler.h"

namespace {

using namespace tp_test::vst3host;
using namespace tp_test::winhost;

// The Set mode switch (parameter 5) and its centre, in editor pixels.
constexpr int kSetModeX = 112, kSetModeY = 337;

// Wheel messages that reached the host's window, which a host would scroll by.
int gHostWheels = 0;
LRESULT CALLBACK CountingHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEWHEEL) ++gHostWheels;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(Vst3EditorWindows, AttachesShowsTheEditorAndTakesAClickAndATypedValue) {
  // wine draws windows on an X server; without one (and unless one is required) there is nothing to test.
  if (!std::getenv("DISPLAY") && !std::getenv("TP_REQUIRE_DISPLAY")) GTEST_SKIP() << "no X server for wine";
  Instance plug;
  ASSERT_TRUE(plug.ok());
  auto* handler = new RecordingComponentHandler();
  ASSERT_EQ(plug.controller->setComponentHandler(handler), kResultOk);

  IPlugView* view = plug.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), kWidth);
  EXPECT_EQ(size.getHeight(), kHeight);

  HWND host = HostWindow();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(view->attached(nullptr, "HWND"), kInvalidArgument);
  EXPECT_EQ(view->attached(host, "X11EmbedWindowID"), kResultFalse);
  ASSERT_EQ(view->attached(host, "HWND"), kResultOk);
  EXPECT_EQ(view->attached(host, "HWND"), kResultFalse) << "one window per view";
  HWND editor = GetWindow(host, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, kWidth);
  EXPECT_EQ(client.bottom, kHeight);
  Pump(300);

  // What the window shows is the editor drawn off-screen, pixel for pixel.
  const std::vector<uint32_t> shown = ReadWindow(editor);
  const std::vector<uint32_t> expected = OffscreenSnapshot(true);
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_EQ(CountDifferent(shown, expected), 0);

  // A click on the Set mode switch turns it on and tells the host, as one gesture.
  ASSERT_NEAR(plug.controller->getParamNormalized(5), 0.0, 1e-12);
  handler->clear();
  ClickAt(editor, kSetModeX, kSetModeY);
  Pump(200);
  EXPECT_NEAR(plug.controller->getParamNormalized(5), 1.0, 1e-12);
  const auto calls = handler->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, RecordingComponentHandler::Kind::kBeginEdit);
  EXPECT_EQ(calls[1].kind, RecordingComponentHandler::Kind::kPerformEdit);
  EXPECT_EQ(calls[1].id, 5u);
  EXPECT_NEAR(calls[1].value, 1.0, 1e-12);
  EXPECT_EQ(calls[2].kind, RecordingComponentHandler::Kind::kEndEdit);
  // The switch is redrawn, and only around the switch.
  const std::vector<uint32_t> after = ReadWindow(editor);
  int changed = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t i = static_cast<size_t>(y * kWidth + x);
      if (after[i] == shown[i]) continue;
      ++changed;
      if (x < 105 || x >= 119 || y < 330 || y >= 344) ++outside;
    }
  EXPECT_GT(changed, 10);
  EXPECT_EQ(outside, 0);

  // A click on the Frequency read-out opens the value entry; typed digits and
  // Enter set the parameter, as an edit of its own that the host is told of.
  handler->clear();
  ClickAt(editor, 65, 93);
  Pump(200);
  TypeAndEnter("1000");
  Pump(300);
  const double expectedFrequency = std::cbrt((1000.0 - 20.0) / 19980.0);  // the curve of power 3
  EXPECT_NEAR(plug.controller->getParamNormalized(0), expectedFrequency, 1e-12);
  bool performed = false;
  for (const auto& call : handler->calls())
    if (call.kind == RecordingComponentHandler::Kind::kPerformEdit && call.id == 0u) {
      EXPECT_NEAR(call.value, expectedFrequency, 1e-12);
      performed = true;
    }
  EXPECT_TRUE(performed);

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
  EXPECT_EQ(view->removed(), kResultFalse);
  view->release();
  DestroyWindow(host);
  plug.controller->setComponentHandler(nullptr);
  handler->release();
}

TEST(Vst3EditorWindows, WheelNotchesAndTypedDecimalsReachTheHostAsEdits) {
  if (!std::getenv("DISPLAY") && !std::getenv("TP_REQUIRE_DISPLAY")) GTEST_SKIP() << "no X server for wine";
  Instance plug;
  ASSERT_TRUE(plug.ok());
  auto* handler = new RecordingComponentHandler();
  ASSERT_EQ(plug.controller->setComponentHandler(handler), kResultOk);
  IPlugView* view = plug.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  HWND host = HostWindow();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(view->attached(host, "HWND"), kResultOk);
  HWND editor = GetWindow(host, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  Pump(300);
  using Kind = RecordingComponentHandler::Kind;
  constexpr Steinberg::Vst::ParamID kThreshold = 4;

  // Each notch over the Threshold fader is an edit of its own: 0.01 of the
  // normalized range (0.48 dB), 0.001 with Shift held.
  auto expectNotches = [&](const std::vector<double>& values) {
    ExpectOneEditPerNotch(*handler, *plug.controller, kThreshold, values);
  };
  ASSERT_NEAR(plug.controller->getParamNormalized(kThreshold), 0.625, 1e-12);  // -18 dB
  handler->clear();
  WheelAt(editor, 300, 250, 2 * WHEEL_DELTA);  // one message of two notches, over the track
  Pump(200);
  expectNotches({0.635, 0.645});
  // A fine wheel's parts of a notch add up: three times 40 make one notch down.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(handler->calls().empty());
    WheelAt(editor, 300, 250, -40);
    Pump(100);
  }
  expectNotches({0.635});
  // Over the Threshold read-out on the handle (from row 37 + trunc(249 x 0.365) + 4 = 131), Shift held.
  WheelAt(editor, 342, 140, WHEEL_DELTA, {}, VK_SHIFT);
  Pump(200);
  expectNotches({0.636});
  WheelAt(editor, 342, 140, -2 * WHEEL_DELTA, {}, VK_CONTROL);  // Ctrl: 0.001 too
  Pump(200);
  expectNotches({0.635, 0.634});
  // Over the Gain knob nothing moves, and the turn goes on to the host's window.
  EXPECT_EQ(gHostWheels, 0);
  SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingHostProc));
  WheelAt(editor, 102, 153, WHEEL_DELTA);
  Pump(200);
  EXPECT_TRUE(handler->calls().empty());
  EXPECT_NEAR(plug.controller->getParamNormalized(1), 0.5, 1e-12);
  EXPECT_EQ(gHostWheels, 1);
  WheelAt(editor, 300, 250, WHEEL_DELTA);  // the fader keeps its own
  Pump(200);
  EXPECT_EQ(gHostWheels, 1);
  expectNotches({0.644});

  // Typed decimals in whole-step fields: the host is sent the typed value,
  // the plug-in holds it rounded to the step (halves away from zero).
  ClickAt(editor, 335, 392);  // Auto speed off: the Speed read-out takes clicks again
  Pump(200);
  struct Case {
    int x, y;
    Steinberg::Vst::ParamID id;
    const char* typed;
    double sent;   // normalized: Frequency ((f - 20) / 19980)^(1/3), Speed (s - 50) / 1450
    double plain;  // in the saved state
  } cases[] = {
      {65, 93, 0, "1000.7", std::cbrt(980.7 / 19980.0), 1001.0},
      {289, 461, 3, "100.7", 50.7 / 1450.0, 101.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ClickAt(editor, c.x, c.y);
    Pump(200);
    handler->clear();  // the press's own gesture
    TypeAndEnter(c.typed);
    Pump(300);
    const auto calls = handler->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::kBeginEdit);
    EXPECT_EQ(calls[1].kind, Kind::kPerformEdit);
    EXPECT_NEAR(calls[1].value, c.sent, 1e-12);
    EXPECT_EQ(calls[2].kind, Kind::kEndEdit);
    for (const auto& call : calls) EXPECT_EQ(call.id, c.id);
    const std::vector<Steinberg::uint8> state = plug.SaveState();
    ASSERT_GE(state.size(), 4u + 8u * 9u);
    double plain = 0.0;
    std::memcpy(&plain, state.data() + 4 + 8 * c.id, sizeof plain);
    EXPECT_EQ(plain, c.plain);
  }

  EXPECT_EQ(view->removed(), kResultOk);
  view->release();
  DestroyWindow(host);
  plug.controller->setComponentHandler(nullptr);
  handler->release();
}

}  // namespace
