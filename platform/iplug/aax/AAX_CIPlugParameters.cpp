/*
 * Builds the host parameters behind the framework's parameter records: a fixed boolean bypass, and
 * per record either a two-step integer switch or a 128-step double on the framework's power-law
 * taper, each handed to the library's parameter list by AddParameter.
 */
#include "AAX_CIPlugParameters.h"

#include <map>
#include <memory>

AAX_CParameter<bool>* AAX_CIPlugParameters::AddMasterBypassParameter() {
  auto bypass = std::make_unique<AAX_CParameter<bool>>(
      kMasterBypassID, "Master Bypass", false, std::make_unique<AAX_CBinaryTaperDelegate>(),
      std::make_unique<AAX_CBinaryDisplayDelegate<bool>>("bypass", "on"), true);
  bypass->SetNumberOfSteps(2);
  bypass->SetType(AAX_eParameterType_Discrete);
  // The raw pointer is taken before the move, because the unique_ptr is empty once AddParameter
  // has taken it.
  AAX_CParameter<bool>* result = bypass.get();
  AddParameter(std::move(bypass));
  return result;
}

void AAX_CIPlugParameters::AddIPlugParameter(const std::string& identifier, const IParam& record) {
  // Switch records become int parameters; every other kind falls through to the continuous double
  // parameter.
  if (record.GetKind() == IParam::kKindSwitch) {
    auto p = std::make_unique<AAX_CParameter<int>>(
        identifier, record.Name(), static_cast<int>(record.Default()),
        std::make_unique<AAX_CLinearTaperDelegate<int>>(0, 1),
        std::make_unique<AAX_CStringDisplayDelegate<int>>(std::map<int, std::string>{{0, "off"}, {1, "on"}}),
        true);
    p->SetNumberOfSteps(2);
    p->SetType(AAX_eParameterType_Discrete);
    AddParameter(std::move(p));
    return;
  }
  auto p = std::make_unique<AAX_CParameter<double>>(
      identifier, record.Name(), record.Default(),
      std::make_unique<AAX_CIPlugTaperDelegate<double>>(record.Min(), record.Max(), record.CurvePower()),
      std::make_unique<AAX_CUnitDisplayDelegateDecorator<double>>(
          std::make_unique<AAX_CNumberDisplayDelegate<double>>(2), record.Label()),
      true);
  // The record's own range and curve stay in the taper; 128 only sets the host's step count.
  p->SetNumberOfSteps(128);
  p->SetType(AAX_eParameterType_Continuous);
  AddParameter(std::move(p));
}
