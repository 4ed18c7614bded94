/*
 * Keeps the parameters in a vector, whose order is the host index, and a map from ID to vector
 * position. Every change updates both, so each map entry points at the parameter with that ID.
 */
#include "ParameterContainer.h"

namespace Steinberg::Vst {

Parameter* ParameterContainer::addParameter(Parameter* parameter) {
  // Taking ownership at once means a refused parameter is deleted on every return path.
  std::unique_ptr<Parameter> owned(parameter);
  if (!owned || mIndexById.count(owned->getInfo().id) != 0) return nullptr;
  const ParamID id = owned->getInfo().id;
  // Both records or neither, also when an allocation fails (the parameter is then deleted).
  mParameters.push_back(std::move(owned));
  try {
    // If this insertion throws, the parameter just appended is removed and deleted before the
    // exception goes on.
    mIndexById.emplace(id, mParameters.size() - 1);
  } catch (...) {
    mParameters.pop_back();
    throw;
  }
  return mParameters.back().get();
}

Parameter* ParameterContainer::addParameter(const char* title, ParamID id, const char* units,
                                            ParamValue defaultNormalized, int32 stepCount, int32 flags,
                                            UnitID unitId) {
  // Checked before building the parameter, so a duplicate ID allocates nothing.
  if (mIndexById.count(id) != 0) return nullptr;
  return addParameter(new Parameter(title, id, units, defaultNormalized, stepCount, flags, unitId));
}

Parameter* ParameterContainer::getParameter(ParamID id) const {
  const auto found = mIndexById.find(id);
  return found == mIndexById.end() ? nullptr : mParameters[found->second].get();
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const {
  if (index < 0 || static_cast<size_t>(index) >= mParameters.size()) return nullptr;
  return mParameters[static_cast<size_t>(index)].get();
}

void ParameterContainer::removeAll() {
  mIndexById.clear();
  mParameters.clear();
}

}  // namespace Steinberg::Vst
