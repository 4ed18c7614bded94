// The AAX module's editor as a Linux host of our own shows it: the GUI object
// of create procedure 1, given a view container that holds an X11 window of
// the test's X server, driven by the host's TimerWakeup, with every
// allocation of a call that reaches the window refused in turn. Everything
// goes through the module's exports and the interfaces they hand out.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "AaxModuleHost.h"
#include "AllocationCounter.h"
#include "XTestDisplay.h"

namespace {

using namespace tp_test::aaxhost;
using tp_test::XTestDisplay;

constexpr int kW = 400, kH = 480;
constexpr long kMaxAllocations = 3000;

// The GUI object from the module's create procedure 1, with the host's reference.
AAX_IACFEffectGUI_V2* MakeGui() {
  using CreateProc = IACFUnknown* (*)();
  auto create = reinterpret_cast<CreateProc>(Module().Effect()->ProcPtr(kAAX_ProcPtrID_Create_EffectGUI));
  IACFUnknown* object = create ? create() : nullptr;
  void* out = nullptr;
  if (!object || object->QueryInterface(IID_IAAXEffectGUIV2, &out) != ACF_OK) return nullptr;
  return static_cast<AAX_IACFEffectGUI_V2*>(out);
}

// The host's idle timer for ms milliseconds: TimerWakeup every 16 ms.
void Pump(AAX_IACFEffectGUI_V2* gui, int ms) {
  for (int t = 0; t < ms; t += 16) {
    gui->TimerWakeup();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
}

class AaxEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XTestDisplay::Usable(x)) GTEST_SKIP() << "no X server";
    ASSERT_NE(Module().Effect(), nullptr) << "module: " << TP_AAX_BUNDLE;
    parent = x.MakeParent(kW, kH);
    XTestDisplay::errors = 0;
  }
  void TearDown() override { EXPECT_EQ(XTestDisplay::errors, 0); }

  // The editor window in the host's window, or 0.
  Window Child() {
    const auto children = x.Children(parent);
    return children.size() == 1 ? children[0] : 0;
  }
  void* ParentPtr() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent)); }

  XTestDisplay x;
  Window parent = 0;
};

using Attempt = tp_test::Attempt<AAX_Result>;
using tp_test::Refusing;

// Each call that reaches the editor's window, with its k-th allocation
// refused for k = 0, 1, ... until a run needs no more than k: no exception
// reaches the host, a refusal is answered AAX_ERROR_UNKNOWN_EXCEPTION, no
// window is left behind that the GUI no longer knows of, and the editor then
// opens, paints and closes as it does when nothing failed.
TEST_F(AaxEditor, CallsThatReachTheWindowAnswerAnErrorForEachRefusedAllocationAndKeepWorking) {
  enum Call { kOpen, kWakeup, kPress, kUpdated, kClose, kUninitialize, kRelease };
  const struct {
    const char* name;
    Call call;
  } cases[] = {{"SetViewContainer", kOpen},
               {"TimerWakeup", kWakeup},
               {"TimerWakeup with a right press", kPress},
               {"ParameterUpdated", kUpdated},
               {"SetViewContainer(null)", kClose},
               {"Uninitialize", kUninitialize},
               {"Release", kRelease}};
  std::vector<uint32_t> recovered;  // what the editor shows after the first recovery
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool done = false;
    for (long k = 0; k < kMaxAllocations && !done; ++k) {
      SCOPED_TRACE(testing::Message() << "allocation " << k << " refused");
      AaxInstance instance;
      ASSERT_TRUE(MakeInstance(instance));
      AAX_IACFEffectGUI_V2* gui = MakeGui();
      ASSERT_NE(gui, nullptr);
      ASSERT_EQ(gui->Initialize(instance.Controller()), AAX_SUCCESS);
      auto* container = new HostViewContainer(ParentPtr());
      if (c.call != kOpen) {
        ASSERT_EQ(gui->SetViewContainer(container), AAX_SUCCESS);
        ASSERT_NE(Child(), 0u);
        Pump(gui, 48);
        // A new value for the controls to show at the next wakeup.
        ASSERT_EQ(instance.Update("2", 0.9), AAX_SUCCESS);
      }
      // A right press on the Gain knob, for the wakeup to handle: it opens the value entry.
      if (c.call == kPress) {
        x.Click(102, 153, 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      const Attempt a = Refusing(k, [&]() -> AAX_Result {
        switch (c.call) {
          case kOpen:
            return gui->SetViewContainer(container);
          case kWakeup:
          case kPress:
            return gui->TimerWakeup();
          case kUpdated:
            return gui->ParameterUpdated("2");
          case kClose:
            return gui->SetViewContainer(nullptr);
          case kUninitialize:
            return gui->Uninitialize();
          case kRelease:
            gui->Release();
            gui = nullptr;
            return AAX_SUCCESS;
        }
        return AAX_SUCCESS;
      });
      EXPECT_FALSE(a.escaped) << "an exception left the module";
      done = !a.refused;
      if (a.refused) {
        // The window that could not be had may be refused by the window itself,
        // which shows no editor then, as for a container that names no window.
        if (c.call == kOpen && a.result == AAX_SUCCESS) {
          EXPECT_EQ(Child(), 0u);
        } else if (c.call != kRelease) {
          EXPECT_EQ(a.result, AAX_ERROR_UNKNOWN_EXCEPTION);
        }
      } else {
        EXPECT_EQ(a.result, AAX_SUCCESS);
      }
      // Closing, uninitialising and the last release leave no window, failed or not.
      if (c.call == kClose || c.call == kUninitialize || c.call == kRelease) {
        EXPECT_EQ(Child(), 0u);
      }
      if (!gui) {
        container->Release();
        continue;
      }
      // Still working: the editor opens afresh and paints what a window that
      // never failed paints.
      EXPECT_EQ(gui->Initialize(instance.Controller()), AAX_SUCCESS);
      EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
      EXPECT_EQ(Child(), 0u);
      Pump(gui, 32);
      if (c.call == kOpen) {
        ASSERT_EQ(instance.Update("2", 0.9), AAX_SUCCESS);
      }
      ASSERT_EQ(gui->SetViewContainer(container), AAX_SUCCESS);
      ASSERT_NE(Child(), 0u);
      Pump(gui, 96);
      const std::vector<uint32_t> shown = x.ReadPixels(Child(), kW, kH);
      ASSERT_EQ(shown.size(), static_cast<size_t>(kW * kH));
      if (!recovered.empty()) {
        EXPECT_TRUE(shown == recovered) << "the editor shows otherwise than it did after the first recovery";
      }
      recovered = shown;
      EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
      EXPECT_EQ(Child(), 0u);
      EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
      gui->Release();
      container->Release();
    }
    EXPECT_TRUE(done) << "still allocating after " << kMaxAllocations << " refusals";
  }
}

}  // namespace
