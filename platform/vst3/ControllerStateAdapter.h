#pragma once

#include "IEditController.h"

namespace Steinberg::Vst {

// IEditController with its state calls routed to hooks of their own name
// (see ComponentStateAdapter for why).
class ControllerStateAdapter : public IEditController {
 public:
  // User-interface thread. The controller's own state: see the hooks.
  tresult PLUGIN_API setState(IBStream* state) final { return setControllerState(state); }
  tresult PLUGIN_API getState(IBStream* state) final { return getControllerState(state); }

  // User-interface thread. Restores the controller's own state (IEditController::setState).
  virtual tresult setControllerState(IBStream* state) = 0;
  // User-interface thread. Saves the controller's own state (IEditController::getState).
  virtual tresult getControllerState(IBStream* state) = 0;
};

}  // namespace Steinberg::Vst
