// The Windows module's editor as a Windows host shows it: the view attached
// to a window of the host's (the "HWND" platform type), drawn by the host's
// message loop, read back from the screen, and clicked with synthetic input.
// Runs under wine with a (virtual) X server.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Vst3ModuleHost.h"
#include "WinHostWindow.h"
#include "vst3/IPlugView.h"
#include "vst3/hosting/RecordingComponentHandler.h"

namespace {

using namespace tp_test::vst3host;
using namespace tp_test::winhost;

// The Set mode switch (parameter 5) and its centre, in editor pixels.
constexpr int kSetModeX = 112, kSetModeY = 337;

// Types text (digits, '.', '-') and then Enter through the system's input queue.
void TypeAndEnter(const char* text) {
  std::vector<INPUT> input;
  auto key = [&input](WORD vk) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = vk;
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    input.push_back(down);
    input.push_back(up);
  };
  for (const char* c = text; *c; ++c)
    key(*c == '.' ? VK_DECIMAL : *c == '-' ? VK_SUBTRACT : static_cast<WORD>(*c));
  key(VK_RETURN);
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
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

}  // namespace
