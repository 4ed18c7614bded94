#pragma once

#include <cstddef>

#include "IBStream.h"
#include "IComponentHandler.h"
#include "IPlugView.h"
#include "IPluginBase.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// The description of one parameter. 792 bytes.
struct ParameterInfo {
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };

  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;  // 0 continuous, n: n + 1 discrete values
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

// View type asked for by createView.
inline constexpr FIDString kEditorViewType = "editor";

// The edit controller: parameters, their texts, the controller's state and
// the editor. Slots 5-17 after IPluginBase. User-interface thread.
class IEditController : public IPluginBase {
 public:
  // Receives the component's state (what IComponent::getState wrote).
  virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
  // Restores the controller's own state.
  virtual tresult PLUGIN_API setState(IBStream* state) = 0;
  // Saves the controller's own state.
  virtual tresult PLUGIN_API getState(IBStream* state) = 0;
  // The number of parameters.
  virtual int32 PLUGIN_API getParameterCount() = 0;
  // Describes parameter `paramIndex`.
  virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  // The display text of a normalized value (String128).
  virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                   String128 string) = 0;
  // The normalized value of a display text.
  virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                                   ParamValue& valueNormalized) = 0;
  // Normalized to plain value.
  virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  // Plain to normalized value.
  virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  // The current normalized value.
  virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
  // Sets the normalized value without telling the host back.
  virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
  // The host's handler (null before terminate).
  virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
  // A new editor view of type `name` (one reference for the caller), or null.
  virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;

  static constexpr FUID iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
};

static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

}  // namespace Steinberg::Vst
