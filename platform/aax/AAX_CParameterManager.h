#pragma once

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "aax/AAX_CParameter.h"

// The effect-parameters object's parameters, in registration order (index 0
// is the first registered), owned here. Each parameter added is registered
// with the automation delegate, when there is one, and removed from it again
// by RemoveAll. Built while the effect initialises and emptied when it
// uninitialises, both on the host's control thread; lookups run on the
// control threads.
class AAX_CParameterManager {
 public:
  // The delegate new parameters talk to (borrowed; null: none).
  void SetAutomationDelegate(AAX_IACFAutomationDelegate* delegate) { mDelegate = delegate; }

  void AddParameter(std::unique_ptr<AAX_IParameter> parameter) {
    if (!parameter) return;
    parameter->SetAutomationDelegate(mDelegate);
    // Kept first, registered second: a parameter that cannot be kept (no
    // memory) is never registered, so RemoveAll unregisters every one there is.
    const AAX_IParameter* kept = parameter.get();
    mParameters.push_back(std::move(parameter));
    if (mDelegate) mDelegate->RegisterParameter(kept->Identifier());
  }
  // Unregisters and deletes every parameter.
  void RemoveAll() {
    for (auto& p : mParameters) {
      if (mDelegate) mDelegate->UnregisterParameter(p->Identifier());
      p->SetAutomationDelegate(nullptr);
    }
    mParameters.clear();
  }

  int32_t NumParameters() const { return static_cast<int32_t>(mParameters.size()); }
  // The parameter at index, or null outside the list.
  AAX_IParameter* GetParameter(int32_t index) const {
    return index >= 0 && index < NumParameters() ? mParameters[static_cast<size_t>(index)].get() : nullptr;
  }
  // The parameter of an identifier, or null (a null identifier included).
  AAX_IParameter* GetParameterByID(AAX_CParamID id) const {
    const int32_t index = GetParameterIndex(id);
    return index >= 0 ? mParameters[static_cast<size_t>(index)].get() : nullptr;
  }
  // The index of an identifier, or -1.
  int32_t GetParameterIndex(AAX_CParamID id) const {
    if (!id) return -1;
    for (size_t i = 0; i < mParameters.size(); ++i)
      if (std::strcmp(mParameters[i]->Identifier(), id) == 0) return static_cast<int32_t>(i);
    return -1;
  }

 private:
  std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
  AAX_IACFAutomationDelegate* mDelegate = nullptr;
};
