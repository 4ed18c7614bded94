#pragma once

#include "aax/AAX_CEffectGUI.h"

class IPlugAAX;

// The framework's AAX GUI object (create procedure 1): shows the plug-in's
// editor for the host. With a view container the editor opens inside it and
// the plug-in offers parameter presses to the container first; a null
// container closes it. TimerWakeup runs the editor loop (on Linux also the
// window's pending events). The view is the editor's size. On Linux the
// container's GetPtr is the parent X11 window's ID (the convention of our own
// host, since AAX names no Linux view type) and the editor is the
// IGraphicsLinux child window; a container without a usable window shows no
// editor. User-interface thread.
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
