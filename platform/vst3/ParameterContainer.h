#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "Parameter.h"

namespace Steinberg::Vst {

// The parameters of an edit controller, in registration order (the host's
// parameter index), found by index or by ID. Owns its parameters. Filled on the
// user-interface thread at initialisation; lookups allocate nothing.
class ParameterContainer {
 public:
  ParameterContainer() = default;
  ParameterContainer(const ParameterContainer&) = delete;
  ParameterContainer& operator=(const ParameterContainer&) = delete;

  // Takes ownership of `parameter` and appends it. A null parameter or one
  // whose ID is already present is refused (and deleted): answers null.
  Parameter* addParameter(Parameter* parameter);
  // Makes and appends a plain parameter; null when the ID is already present.
  Parameter* addParameter(const char* title, ParamID id, const char* units = nullptr,
                          ParamValue defaultNormalized = 0.0, int32 stepCount = 0,
                          int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);

  // The parameter with `id`, or null.
  Parameter* getParameter(ParamID id) const;
  // The parameter at host index `index`, or null.
  Parameter* getParameterByIndex(int32 index) const;
  // The number of parameters.
  int32 getParameterCount() const { return static_cast<int32>(mParameters.size()); }
  // Deletes every parameter.
  void removeAll();

 private:
  std::vector<std::unique_ptr<Parameter>> mParameters;
  std::unordered_map<ParamID, size_t> mIndexById;
};

}  // namespace Steinberg::Vst
