// The Windows AAX module's editor as a Windows AAX host shows it: the GUI
// object of create procedure 1, given a view container that holds a window of
// the host's (an HWND), drawn by the host's message loop, read back from the
// screen and clicked with synthetic input. Everything goes through the
// module's exports and the interfaces they hand out. Wheel turns and typed
// keys go through the system's input queue as well. Runs under wine with a
// (virtual) X server.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "AaxModuleHost.h"
#include "WinHostWindow.h"

namespace {

using namespace tp_test::aaxhost;
using namespace tp_test::winhost;

// The Set mode switch (parameter 5, host identifier "6") and its centre, in editor pixels.
constexpr int kSetModeX = 112, kSetModeY = 337;

// The GUI object from the module's create procedure 1, with the host's reference.
AAX_IACFEffectGUI_V2* MakeGui() {
  using CreateProc = IACFUnknown* (*)();
  auto create = reinterpret_cast<CreateProc>(Module().Effect()->ProcPtr(kAAX_ProcPtrID_Create_EffectGUI));
  IACFUnknown* object = create ? create() : nullptr;
  void* out = nullptr;
  if (!object || object->QueryInterface(IID_IAAXEffectGUIV2, &out) != ACF_OK) return nullptr;
  return static_cast<AAX_IACFEffectGUI_V2*>(out);
}

TEST(AaxEditorWindows, OpensInTheHostsWindowShowsTheEditorAndTakesAClick) {
  // wine draws windows on an X server; without one (and unless one is required) there is nothing to test.
  if (!std::getenv("DISPLAY") && !std::getenv("TP_REQUIRE_DISPLAY")) GTEST_SKIP() << "no X server for wine";
  ASSERT_NE(Module().Effect(), nullptr);
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  AAX_IACFEffectGUI_V2* gui = MakeGui();
  ASSERT_NE(gui, nullptr);
  // The host's idle timer: the GUI's TimerWakeup.
  const auto wakeup = [gui] { gui->TimerWakeup(); };
  ASSERT_EQ(gui->Initialize(instance.Controller()), AAX_SUCCESS);
  AAX_Point size{0.0f, 0.0f};
  ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
  EXPECT_EQ(size.horz, static_cast<float>(kWidth));
  EXPECT_EQ(size.vert, static_cast<float>(kHeight));

  // A container without a window shows nothing.
  auto* empty = new HostViewContainer(nullptr);
  EXPECT_EQ(gui->SetViewContainer(empty), AAX_SUCCESS);
  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  empty->Release();

  HWND host = HostWindow();
  ASSERT_NE(host, nullptr);
  auto* container = new HostViewContainer(host);
  ASSERT_EQ(gui->SetViewContainer(container), AAX_SUCCESS);
  HWND editor = GetWindow(host, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, kWidth);
  EXPECT_EQ(client.bottom, kHeight);
  Pump(300, wakeup);

  // What the window shows is the editor drawn off-screen, pixel for pixel.
  const std::vector<uint32_t> shown = ReadWindow(editor);
  const std::vector<uint32_t> expected = OffscreenSnapshot(false);
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_EQ(CountDifferent(shown, expected), 0);

  // A click on the Set mode switch, left to the plug-in by the host: the
  // switch turns on and asks the host to set "6" to 1 as one touched gesture.
  HostAutomationDelegate* automation = instance.Controller()->Automation();
  automation->TakeRequests();
  const int touches = automation->Touches(), releases = automation->Releases();
  ClickAt(editor, kSetModeX, kSetModeY, wakeup);
  Pump(200, wakeup);
  ASSERT_EQ(container->Presses().size(), 1u);
  EXPECT_EQ(container->Presses()[0].id, "6");
  EXPECT_EQ(automation->Touches(), touches + 1);
  EXPECT_EQ(automation->Releases(), releases + 1);
  const auto requests = automation->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, "6");
  EXPECT_EQ(requests[0].normalized, 1.0);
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
  // The host's answer reaches the plug-in's parameter.
  ASSERT_EQ(instance.Update("6", 1.0), AAX_SUCCESS);
  double normalized = 0.0;
  ASSERT_EQ(instance.Effect()->GetParameterNormalizedValue("6", &normalized), AAX_SUCCESS);
  EXPECT_EQ(normalized, 1.0);

  // A null container closes the window.
  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
  container->Release();
  EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
  gui->Release();
  DestroyWindow(host);
}

TEST(AaxEditorWindows, WheelNotchesAndATypedDecimalReachTheHostAsRequests) {
  if (!std::getenv("DISPLAY") && !std::getenv("TP_REQUIRE_DISPLAY")) GTEST_SKIP() << "no X server for wine";
  ASSERT_NE(Module().Effect(), nullptr);
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  AAX_IACFEffectGUI_V2* gui = MakeGui();
  ASSERT_NE(gui, nullptr);
  const auto wakeup = [gui] { gui->TimerWakeup(); };
  ASSERT_EQ(gui->Initialize(instance.Controller()), AAX_SUCCESS);
  HWND host = HostWindow();
  ASSERT_NE(host, nullptr);
  auto* container = new HostViewContainer(host);
  ASSERT_EQ(gui->SetViewContainer(container), AAX_SUCCESS);
  HWND editor = GetWindow(host, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  Pump(300, wakeup);
  HostAutomationDelegate* automation = instance.Controller()->Automation();
  automation->TakeRequests();

  // Two notches up over the Threshold fader ("5", -18 dB at 0.625): each one
  // touched, set 0.01 higher and released; the wheel is no press to offer the host.
  const int touches = automation->Touches(), releases = automation->Releases();
  WheelAt(editor, 300, 250, 2 * WHEEL_DELTA, wakeup);
  Pump(200, wakeup);
  auto requests = automation->TakeRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].id, "5");
  EXPECT_NEAR(requests[0].normalized, 0.635, 1e-12);
  EXPECT_EQ(requests[1].id, "5");
  EXPECT_NEAR(requests[1].normalized, 0.645, 1e-12);
  EXPECT_EQ(automation->Touches(), touches + 2);
  EXPECT_EQ(automation->Releases(), releases + 2);
  EXPECT_TRUE(container->Presses().empty());

  // "1000.7" in the Frequency read-out ("1"): the host is asked for the typed
  // value, and the plug-in holds it on the whole-hertz step, 1001 Hz, before
  // and after the host's answer.
  ClickAt(editor, 65, 93, wakeup);
  Pump(200, wakeup);
  automation->TakeRequests();
  TypeAndEnter("1000.7");
  Pump(300, wakeup);
  requests = automation->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, "1");
  EXPECT_NEAR(requests[0].normalized, std::cbrt(980.7 / 19980.0), 1e-12);
  for (int answered = 0; answered < 2; ++answered) {
    AAX_CTypeID id = 0;
    std::vector<uint8_t> chunk;
    ASSERT_EQ(instance.SaveChunk(id, chunk), AAX_SUCCESS);
    EXPECT_EQ(ChunkValue(chunk, 0), 1001.0);
    EXPECT_NEAR(ChunkValue(chunk, 4), -48.0 + 48.0 * 0.645, 1e-9);
    ASSERT_EQ(instance.Update("1", requests[0].normalized), AAX_SUCCESS);
  }

  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  container->Release();
  EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
  gui->Release();
  DestroyWindow(host);
}

}  // namespace
