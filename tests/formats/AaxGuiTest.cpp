// The AAX GUI object (create procedure 1) over an instance of the AAX build
// of the plug-in, in process with our own host's controller and view
// container: its size, the view container's life, parameter announcements,
// and the kit's rule that a press on a control of a parameter is offered to
// the host first.

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "AAX_CEffectGUI_IPLUG.h"
#include "AaxBinding.h"
#include "HostObjects.h"
#include "IControl.h"
#include "IGraphics.h"
#include "IGraphicsLinux.h"
#include "IParam.h"
#include "IPlugAAX.h"
#include "XTestDisplay.h"

namespace {

using namespace aax_host;

// An initialised plug-in instance (AAX build) and its controller, released at scope end.
struct Instance {
  AAX_IACFEffectParameters_V4* effect = nullptr;
  HostRenderTransport transport;
  HostController* controller = nullptr;
  Instance() {
    IACFUnknown* object = tarlix_aax::CreateAaxParameters();
    void* out = nullptr;
    if (!object || object->QueryInterface(IID_IAAXEffectParametersV4, &out) != ACF_OK) return;
    effect = static_cast<AAX_IACFEffectParameters_V4*>(out);
    controller = new HostController(48000.0f, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo, &transport);
    controller->SetEffectParameters(effect);
    effect->Initialize(controller);
  }
  ~Instance() {
    if (effect) {
      effect->Uninitialize();
      effect->Release();
    }
    if (controller) controller->Release();
  }
  IPlugAAX* Plug() const { return dynamic_cast<IPlugAAX*>(effect); }
};

// A GUI object from the create procedure, with the host's reference.
AAX_IACFEffectGUI_V2* MakeGui() {
  IACFUnknown* object = CreateAaxGui();
  void* out = nullptr;
  if (!object || object->QueryInterface(IID_IAAXEffectGUIV2, &out) != ACF_OK) return nullptr;
  return static_cast<AAX_IACFEffectGUI_V2*>(out);
}

// The centre of the topmost control bound to paramIdx.
bool CentreOf(IGraphics* graphics, int paramIdx, int& x, int& y) {
  for (int i = graphics->NControls() - 1; i >= 0; --i) {
    IControl* c = graphics->ControlAt(i);
    if (c && c->ParamIdx() == paramIdx && !c->IsHidden()) {
      x = (c->GetRECT().L + c->GetRECT().R) / 2;
      y = (c->GetRECT().T + c->GetRECT().B) / 2;
      if (graphics->MouseTargetAt(x, y) == i) return true;
    }
  }
  return false;
}

TEST(AaxGui, SizeAndViewContainer) {
  Instance instance;
  ASSERT_NE(instance.effect, nullptr);
  AAX_IACFEffectGUI_V2* gui = MakeGui();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(gui->Initialize(nullptr), AAX_ERROR_NOT_INITIALIZED);
  ASSERT_EQ(gui->Initialize(instance.controller), AAX_SUCCESS);
  AAX_Point size{0.0f, 0.0f};
  EXPECT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
  EXPECT_EQ(size.horz, 400.0f);
  EXPECT_EQ(size.vert, 480.0f);

  IGraphics* graphics = instance.Plug()->EditorGraphics();
  ASSERT_NE(graphics, nullptr);
  EXPECT_FALSE(graphics->IsWindowOpen());
  // A container whose pointer names no window: the editor stays closed, the container is kept.
  auto* container = new HostViewContainer(nullptr);
  EXPECT_EQ(gui->SetViewContainer(container), AAX_SUCCESS);
  EXPECT_FALSE(graphics->IsWindowOpen());
  EXPECT_EQ(instance.Plug()->AttachedViewContainer(), static_cast<AAX_IACFViewContainer*>(container));
  EXPECT_EQ(gui->TimerWakeup(), AAX_SUCCESS);
  // A host update is shown by the parameter's controls.
  ASSERT_EQ(instance.effect->UpdateParameterNormalizedValue("2", 1.0, 0), AAX_SUCCESS);
  EXPECT_EQ(gui->ParameterUpdated("2"), AAX_SUCCESS);
  EXPECT_EQ(gui->ParameterUpdated("nope"), AAX_SUCCESS);
  // Null container: the view goes, and the plug-in keeps no container.
  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  EXPECT_FALSE(graphics->IsWindowOpen());
  EXPECT_EQ(instance.Plug()->AttachedViewContainer(), nullptr);
  container->Release();
  EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
  gui->Release();
}

TEST(AaxGui, PressOnAParameterControlIsOfferedToTheHostFirst) {
  for (bool hostTakes : {true, false}) {
    SCOPED_TRACE(hostTakes ? "host takes the press" : "host leaves it");
    Instance instance;
    ASSERT_NE(instance.effect, nullptr);
    AAX_IACFEffectGUI_V2* gui = MakeGui();
    ASSERT_EQ(gui->Initialize(instance.controller), AAX_SUCCESS);
    auto* container = new HostViewContainer();
    container->takePresses = hostTakes;
    ASSERT_EQ(gui->SetViewContainer(container), AAX_SUCCESS);
    IGraphics* graphics = instance.Plug()->EditorGraphics();
    int x = 0, y = 0;
    ASSERT_TRUE(CentreOf(graphics, 1, x, y));  // a Gain control
    IMouseKeys keys;
    keys.L = true;
    keys.S = true;
    const int touchesBefore = instance.controller->Automation()->Touches();
    EXPECT_TRUE(graphics->OnMouseDown(x, y, keys));
    // Left to the plug-in, the control's edit begins with a touch of "2"; taken by the host, nothing.
    EXPECT_EQ(instance.controller->Automation()->Touches(), touchesBefore + (hostTakes ? 0 : 1));
    ASSERT_EQ(container->Presses().size(), 1u);
    EXPECT_EQ(container->Presses()[0].id, "2");
    EXPECT_EQ(container->Presses()[0].modifiers, static_cast<uint32_t>(AAX_eModifiers_Shift));
    const int releasesBefore = instance.controller->Automation()->Releases();
    graphics->OnMouseUp(x, y, keys);
    EXPECT_EQ(instance.controller->Automation()->Releases(), releasesBefore + (hostTakes ? 0 : 1));
    ASSERT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    // Without a view container nothing is offered.
    graphics->OnMouseDown(x, y, keys);
    graphics->OnMouseUp(x, y, keys);
    EXPECT_EQ(container->Presses().size(), 1u);
    container->Release();
    gui->Uninitialize();
    gui->Release();
  }
}

// The host's timer for ms milliseconds: TimerWakeup every 16 ms.
void Pump(AAX_IACFEffectGUI_V2* gui, int ms) {
  for (int t = 0; t < ms; t += 16) {
    gui->TimerWakeup();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
}

TEST(AaxGuiWindow, TheEditorInTheHostsX11WindowAndTheHostsClaimOnPresses) {
  tp_test::XTestDisplay x;
  if (!tp_test::XTestDisplay::Usable(x)) GTEST_SKIP() << "no X server";
  tp_test::XTestDisplay::errors = 0;
  Instance instance;
  ASSERT_NE(instance.effect, nullptr);
  AAX_IACFEffectGUI_V2* gui = MakeGui();
  ASSERT_EQ(gui->Initialize(instance.controller), AAX_SUCCESS);
  const Window parent = x.MakeParent(400, 480);
  auto* container = new HostViewContainer(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)));
  container->takePresses = true;
  ASSERT_EQ(gui->SetViewContainer(container), AAX_SUCCESS);
  auto* window = dynamic_cast<IGraphicsLinux*>(instance.Plug()->EditorGraphics());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->HasWindow());
  const auto children = x.Children(parent);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], window->WindowId());
  Pump(gui, 200);
  // The window shows the editor's drawing, pixel for pixel.
  {
    cairo_surface_t* backing = window->BackingSurface();
    cairo_surface_flush(backing);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(backing));
    const int stride = cairo_image_surface_get_stride(backing) / 4;
    const auto shown = x.ReadPixels(window->WindowId(), 400, 480);
    ASSERT_EQ(shown.size(), 400u * 480u);
    int differing = 0;
    for (int py = 0; py < 480; ++py)
      for (int px = 0; px < 400; ++px)
        differing += (data[py * stride + px] & 0xFFFFFFu) != shown[static_cast<size_t>(py * 400 + px)];
    EXPECT_EQ(differing, 0);
  }

  // The Gain knob (77, 128, 127, 178): 40 pixels up raise it from 0 dB to +6 dB.
  const int kx = 102, ky = 153;
  ASSERT_EQ(window->ControlAt(window->MouseTargetAt(kx, ky))->ParamIdx(), 1);
  IPlugAAX* plug = instance.Plug();
  const double gainBefore = plug->ParamAt(1)->Value();
  // The host takes the press: its view container gets "2", the knob does not move.
  x.Drag(kx, ky, kx, ky - 40);
  Pump(gui, 150);
  ASSERT_FALSE(container->Presses().empty());
  EXPECT_EQ(container->Presses()[0].id, "2");
  EXPECT_EQ(plug->ParamAt(1)->Value(), gainBefore);
  // The host leaves presses to the plug-in: the same drag moves Gain and asks the host to follow.
  container->takePresses = false;
  std::this_thread::sleep_for(std::chrono::milliseconds(IGraphicsLinux::kDoubleClickMs + 50));
  x.Drag(kx, ky, kx, ky - 40);
  Pump(gui, 150);
  EXPECT_NEAR(plug->ParamAt(1)->Value(), 6.0, 1e-9);
  EXPECT_EQ(container->Presses().size(), 2u);
  instance.controller->Automation()->TakeRequests();

  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  EXPECT_FALSE(window->HasWindow());
  EXPECT_TRUE(x.Children(parent).empty());
  container->Release();
  gui->Uninitialize();
  gui->Release();
  EXPECT_EQ(tp_test::XTestDisplay::errors, 0);
}

}  // namespace
