#include "AAX_CEffectGUI_IPLUG.h"

#include <cstdint>
#include <new>

#include "IGraphics.h"
#if defined(__linux__)
#include "IGraphicsLinux.h"
#endif
#include "IParam.h"
#include "IPlugAAX.h"

IACFUnknown* AAX_CALLBACK CreateAaxGui() {
  // Nothing may leave the module as an exception: a failed construction is a null object.
  try {
    return static_cast<AAX_IACFEffectGUI_V2*>(new AAX_CEffectGUI_IPLUG());
  } catch (...) {
    return nullptr;
  }
}

AAX_CEffectGUI_IPLUG::~AAX_CEffectGUI_IPLUG() { Uninitialize(); }

IPlugAAX* AAX_CEffectGUI_IPLUG::Plug() const { return dynamic_cast<IPlugAAX*>(EffectParameters()); }

void AAX_CEffectGUI_IPLUG::CreateView() {
  IPlugAAX* plug = Plug();
  if (!plug) return;
  plug->AttachViewContainer(ViewContainer());
  IGraphics* graphics = plug->EditorGraphics();
  if (!graphics) return;
#if defined(__linux__)
  // Our host's convention on Linux: the container's pointer is the parent X11 window's ID.
  if (auto* window = dynamic_cast<IGraphicsLinux*>(graphics)) {
    const auto parent = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ViewContainer()->GetPtr()));
    mViewOpen = window->OpenWindow(parent);
    return;
  }
#endif
  graphics->SetWindowOpen(true);
  mViewOpen = true;
}

void AAX_CEffectGUI_IPLUG::DeleteView() {
  const bool wasOpen = mViewOpen;
  mViewOpen = false;
  IPlugAAX* plug = Plug();
  if (!plug) return;
  plug->AttachViewContainer(nullptr);
  IGraphics* graphics = plug->EditorGraphics();
  if (!wasOpen || !graphics) return;
#if defined(__linux__)
  if (auto* window = dynamic_cast<IGraphicsLinux*>(graphics)) {
    window->CloseWindow();
    return;
  }
#endif
  graphics->SetWindowOpen(false);
}

void AAX_CEffectGUI_IPLUG::ViewSize(float* width, float* height) const {
  const IPlugAAX* plug = Plug();
  const IGraphics* graphics = plug ? plug->EditorGraphics() : nullptr;
  *width = graphics ? static_cast<float>(graphics->Width()) : 0.0f;
  *height = graphics ? static_cast<float>(graphics->Height()) : 0.0f;
}

AAX_Result AAX_CEffectGUI_IPLUG::TimerWakeup() {
  IPlugAAX* plug = Plug();
  IGraphics* graphics = plug && mViewOpen ? plug->EditorGraphics() : nullptr;
  if (!graphics) return AAX_SUCCESS;
#if defined(__linux__)
  // The window's events and one tick of the editor loop, shown in the window.
  if (auto* window = dynamic_cast<IGraphicsLinux*>(graphics)) {
    window->TimerTick();
    return AAX_SUCCESS;
  }
#endif
  graphics->Tick();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI_IPLUG::ParameterUpdated(AAX_CParamID id) {
  IPlugAAX* plug = Plug();
  if (!plug) return AAX_SUCCESS;
  const int index = plug->ParamIndexOfIdentifier(id);
  IGraphics* graphics = plug->EditorGraphics();
  if (index >= 0 && graphics) graphics->PushParamValue(index, plug->ParamAt(index)->Value(), false);
  return AAX_SUCCESS;
}
