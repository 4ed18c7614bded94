#pragma once

#include "aax/AAX_CEffectGUI.h"

class IPlugAAX;

// The framework's AAX GUI object (create procedure 1): shows the plug-in's
// editor for the host. With a view container the editor opens inside it and
// the plug-in offers parameter presses to the container first; a null
// container closes it. The view is the editor's size. The window is the
// platform's (AaxEditorView.h): on Windows the IGraphicsWin child of the
// container's HWND, whose own timer runs the editor loop; on Linux the
// IGraphicsLinux child of the X11 window whose ID is the container's GetPtr
// (the convention of our own host, since AAX names no Linux view type), whose
// events and editor loop TimerWakeup runs. A container without a usable
// window shows no editor. User-interface thread.
class AAX_CEffectGUI_IPLUG : public AAX_CEffectGUI {
 public:
  AAX_CEffectGUI_IPLUG() = default;
  ~AAX_CEffectGUI_IPLUG() override;

  AAX_Result TimerWakeup() override;
  // The host says a value changed: the parameter's controls show it.
  AAX_Result ParameterUpdated(AAX_CParamID id) override;

  // The plug-in of the instance, or null before Initialize.
  IPlugAAX* Plug() const;

 protected:
  void CreateView() override;
  void DeleteView() override;
  void ViewSize(float* width, float* height) const override;

 private:
  bool mViewOpen = false;
};
