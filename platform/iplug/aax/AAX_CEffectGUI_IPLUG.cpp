/*
 * Connects the AAX host's editor object to the plug-in: creating and deleting the view attach or
 * detach the host's view container and open or close the editor over the plug-in's graphics, the
 * timer drives the editor's idle step, and host parameter updates push the new value into the
 * controls. The plug-in is found anew in every call by casting the effect parameters, and each
 * method copes with a failed cast.
 */
#include "AAX_CEffectGUI_IPLUG.h"

#include <new>

#include "AaxEditorView.h"
#include "IGraphics.h"
#include "IParam.h"
#include "IPlugAAX.h"
#include "aax/AAX_Guarded.h"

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
  mViewOpen = OpenAaxEditorView(graphics, ViewContainer());
}

void AAX_CEffectGUI_IPLUG::DeleteView() {
  // Cleared first so the timer stops idling; the editor is closed only when the open had
  // succeeded.
  const bool wasOpen = mViewOpen;
  mViewOpen = false;
  IPlugAAX* plug = Plug();
  if (!plug) return;
  plug->AttachViewContainer(nullptr);
  IGraphics* graphics = plug->EditorGraphics();
  if (!wasOpen || !graphics) return;
  CloseAaxEditorView(graphics);
}

void AAX_CEffectGUI_IPLUG::ViewSize(float* width, float* height) const {
  const IPlugAAX* plug = Plug();
  const IGraphics* graphics = plug ? plug->EditorGraphics() : nullptr;
  *width = graphics ? static_cast<float>(graphics->Width()) : 0.0f;
  *height = graphics ? static_cast<float>(graphics->Height()) : 0.0f;
}

AAX_Result AAX_CEffectGUI_IPLUG::TimerWakeup() {
  return AAX_Guarded([&] {
    IPlugAAX* plug = Plug();
    // Idles only while the view opened successfully.
    IGraphics* graphics = plug && mViewOpen ? plug->EditorGraphics() : nullptr;
    if (graphics) AaxEditorViewIdle(graphics);
    return AAX_SUCCESS;
  });
}

AAX_Result AAX_CEffectGUI_IPLUG::ParameterUpdated(AAX_CParamID id) {
  return AAX_Guarded([&] {
    IPlugAAX* plug = Plug();
    if (!plug) return AAX_SUCCESS;
    const int index = plug->ParamIndexOfIdentifier(id);
    IGraphics* graphics = plug->EditorGraphics();
    // Identifiers without a parameter, a negative index, are ignored.
    if (index >= 0 && graphics) graphics->PushParamValue(index, plug->ParamAt(index)->Value(), false);
    return AAX_SUCCESS;
  });
}
