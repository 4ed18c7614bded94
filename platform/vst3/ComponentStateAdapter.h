#pragma once

#include "IComponent.h"

namespace Steinberg::Vst {

// IComponent with its state calls routed to hooks of their own name.
// IComponent::getState/setState and IEditController::getState/setState have
// the same C++ signature, so an object that is both would otherwise answer
// both with one function. The routing calls are final: a subclass overrides
// getProcessorState/setProcessorState here (and the controller's hooks in
// ControllerStateAdapter); a plain getState/setState override does not compile.
class ComponentStateAdapter : public IComponent {
 public:
  // User-interface thread. The component's own state: see the hooks.
  tresult PLUGIN_API setState(IBStream* state) final { return setProcessorState(state); }
  tresult PLUGIN_API getState(IBStream* state) final { return getProcessorState(state); }

  // User-interface thread. Restores the component's own state (IComponent::setState).
  virtual tresult setProcessorState(IBStream* state) = 0;
  // User-interface thread. Saves the component's own state (IComponent::getState).
  virtual tresult getProcessorState(IBStream* state) = 0;
};

}  // namespace Steinberg::Vst
