/*
 * Implements the effect-parameters object over a parameter manager. Initialize queries the
 * controller for three interfaces, gives the automation delegate to the manager and runs
 * EffectInit; any failure is undone through Uninitialize. Calls by parameter ID look the ID up in
 * the manager and answer AAX_ERROR_INVALID_PARAMETER_ID when it is unknown. Calls that build
 * strings run inside AAX_Guarded. Accepted value updates are counted through CountChange, and
 * GetNumberOfChanges reports mChanges. One chunk ID is advertised, but every chunk access refuses
 * it; the MIDI, curve and hybrid calls are stubs.
 */
#include "aax/AAX_CEffectParameters.h"

#include <cmath>
#include <cstring>
#include <string>

#include "aax/AAX_Guarded.h"

namespace {

// This is the ID GetChunkIDFromIndex gives for index 0.
constexpr AAX_CTypeID kLibraryChunkID = AAX_FourCC("elck");

// A null object or any answer other than ACF_OK gives null. With ACF_OK, the returned pointer is
// cast and handed back unchecked.
template <class T>
T* QueryFace(IACFUnknown* object, const acfIID& iid) {
  if (!object) return nullptr;
  void* out = nullptr;
  if (object->QueryInterface(iid, &out) != ACF_OK) return nullptr;
  return static_cast<T*>(out);
}

}  // namespace

void AAX_SetHostString(AAX_IString* string, const char* text) {
  // A null string is skipped, and null text is written as empty.
  if (string) string->Set(text ? text : "");
}

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters() { ReleaseController(); }

void* AAX_CEffectParameters::InternalQueryInterface(const acfIID& iid) {
  // All four version IDs give the same V4 pointer.
  if (iid == IID_IACFUnknown || iid == IID_IAAXEffectParametersV1 || iid == IID_IAAXEffectParametersV2 ||
      iid == IID_IAAXEffectParametersV3 || iid == IID_IAAXEffectParametersV4)
    return static_cast<AAX_IACFEffectParameters_V4*>(this);
  return nullptr;
}

void AAX_CEffectParameters::ReleaseController() {
  if (mTransport) mTransport->Release();
  if (mAutomation) mAutomation->Release();
  if (mController) mController->Release();
  // Pointers are cleared after release, so a second call releases nothing twice.
  mTransport = nullptr;
  mAutomation = nullptr;
  mController = nullptr;
}

AAX_Result AAX_CEffectParameters::Initialize(IACFUnknown* controller) {
  // A null controller is rejected before any held interface is touched.
  if (!controller) return AAX_ERROR_NOT_INITIALIZED;
  const AAX_Result result = AAX_Guarded([&] {
    // The earlier interfaces are released first; otherwise a repeated Initialize would overwrite
    // them with their references still held.
    ReleaseController();
    // Each query can fail on its own, leaving that member null; a missing delegate hands the
    // manager null.
    mController = QueryFace<AAX_IACFController>(controller, IID_IAAXControllerV1);
    mAutomation = QueryFace<AAX_IACFAutomationDelegate>(controller, IID_IAAXAutomationDelegateV1);
    mTransport = QueryFace<AAX_IACFTransport>(controller, IID_IAAXTransportV1);
    mParameterManager.SetAutomationDelegate(mAutomation);
    // EffectInit's result is what Initialize returns.
    return EffectInit();
  });
  // A failed initialisation leaves no parameter registered and holds nothing
  // of the controller: the host may initialise again from the start.
  if (result != AAX_SUCCESS) Uninitialize();
  return result;
}

AAX_Result AAX_CEffectParameters::Uninitialize() {
  // Parameters are removed before the delegate is cleared and the interfaces are released.
  mParameterManager.RemoveAll();
  mParameterManager.SetAutomationDelegate(nullptr);
  ReleaseController();
  return AAX_SUCCESS;
}

void AAX_CEffectParameters::AddParameter(std::unique_ptr<AAX_IParameter> parameter) {
  mParameterManager.AddParameter(std::move(parameter));
}

AAX_IParameter* AAX_CEffectParameters::FindParameter(AAX_CParamID id) const {
  return mParameterManager.GetParameterByID(id);
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t) {
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const {
  if (!count) return AAX_ERROR_NULL_ARGUMENT;
  *count = NumParameters();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(AAX_IString* id) const {
  // The bypass ID is reported only when a parameter with kMasterBypassID is registered; otherwise
  // the ID is empty.
  AAX_SetHostString(id, FindParameter(kMasterBypassID) ? kMasterBypassID : "");
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID id,
                                                            AAX_CBoolean* automatable) const {
  const AAX_IParameter* p = FindParameter(id);
  // The unknown-ID check comes before the null-pointer check, so an unknown ID with a null output
  // still gets INVALID_PARAMETER_ID.
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!automatable) return AAX_ERROR_NULL_ARGUMENT;
  *automatable = p->Automatable() ? 1 : 0;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const {
  const AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!steps) return AAX_ERROR_NULL_ARGUMENT;
  *steps = p->NumberOfSteps();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, AAX_IString* name) const {
  const AAX_IParameter* p = FindParameter(id);
  // An unknown ID gives an empty name and still answers success.
  AAX_SetHostString(name, p ? p->Name().c_str() : "");
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name,
                                                           int32_t maxChars) const {
  return AAX_Guarded([&] {
    const AAX_IParameter* p = FindParameter(id);
    // Building the short name may throw; AAX_Guarded's answer is returned instead.
    AAX_SetHostString(name, p ? p->ShortName(maxChars).c_str() : "");
    return AAX_SUCCESS;
  });
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const {
  const AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!value) return AAX_ERROR_NULL_ARGUMENT;
  *value = p->GetNormalizedDefaultValue();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterDefaultNormalizedValue(AAX_CParamID id, double value) {
  AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  // The value goes to the parameter as given, with no clamping here.
  p->SetNormalizedDefaultValue(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID id, int32_t* type) const {
  const AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!type) return AAX_ERROR_NULL_ARGUMENT;
  *type = p->Type();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterOrientation(AAX_CParamID id, int32_t* orientation) const {
  const AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!orientation) return AAX_ERROR_NULL_ARGUMENT;
  *orientation = p->Orientation();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameter(AAX_CParamID id, AAX_IParameter** parameter) {
  // Here the pointer is checked first. For an unknown ID, null is written and the error is
  // returned.
  if (!parameter) return AAX_ERROR_NULL_ARGUMENT;
  *parameter = FindParameter(id);
  return *parameter ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID id, int32_t* index) const {
  if (!index) return AAX_ERROR_NULL_ARGUMENT;
  *index = mParameterManager.GetParameterIndex(id);
  // The manager gives a negative index for an unknown ID.
  return *index >= 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* id) const {
  const AAX_IParameter* p = mParameterManager.GetParameter(index);
  AAX_SetHostString(id, p ? p->Identifier() : "");
  // An index out of range gives an empty ID and an error. SetViewContainer's loop relies on that
  // to skip the index.
  return p ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterValueInfo(AAX_CParamID, int32_t, int32_t* value) const {
  // Value info is not supported; the output is zeroed.
  if (value) *value = 0;
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID id, double* normalized,
                                                              const AAX_IString& text) const {
  return AAX_Guarded([&] {
    const AAX_IParameter* p = FindParameter(id);
    if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!normalized) return AAX_ERROR_NULL_ARGUMENT;
    const char* chars = text.Get();
    double value = 0.0;
    // Null text or a failed parse gives a conversion error and leaves *normalized untouched.
    if (!chars || !p->GetNormalizedValueFromString(chars, value)) return AAX_ERROR_INVALID_STRING_CONVERSION;
    *normalized = value;
    return AAX_SUCCESS;
  });
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID id, double normalized,
                                                              AAX_IString* text, int32_t maxChars) const {
  return AAX_Guarded([&] {
    const AAX_IParameter* p = FindParameter(id);
    if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
    std::string s;
    const bool ok = p->GetStringFromNormalizedValue(normalized, maxChars, s);
    // Whatever text the parameter produced is written even when the conversion failed.
    AAX_SetHostString(text, s.c_str());
    return ok ? AAX_SUCCESS : AAX_ERROR_INVALID_STRING_CONVERSION;
  });
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID id, AAX_IString* text,
                                                          int32_t maxChars) const {
  return AAX_Guarded([&] {
    const AAX_IParameter* p = FindParameter(id);
    if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
    std::string s;
    const bool ok = p->GetValueString(maxChars, s);
    AAX_SetHostString(text, s.c_str());
    return ok ? AAX_SUCCESS : AAX_ERROR_INVALID_STRING_CONVERSION;
  });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* value) const {
  const AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!value) return AAX_ERROR_NULL_ARGUMENT;
  *value = p->GetNormalizedValue();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value) {
  AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  p->SetNormalizedValue(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamID id, double delta) {
  AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  double v = p->GetNormalizedValue() + delta;
  // Clamps to [0, 1]: 0.9 + 0.3 gives 1.0, and -0.2 gives 0.0. NaN fails `v > 0.0` and becomes
  // 0.0.
  v = v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
  p->SetNormalizedValue(v);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id) {
  AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  // Forwards the host's gesture start to the parameter.
  p->Touch();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id) {
  AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  // This is the parameter's gesture end, not a reference release.
  p->Release();
  return AAX_SUCCESS;
}

// The host's touch updates are ignored.
AAX_Result AAX_CEffectParameters::UpdateParameterTouch(AAX_CParamID, AAX_CBoolean) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t) {
  AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  // Only updates the parameter accepts as a change are counted; the update source is ignored.
  if (p->UpdateNormalizedValue(value)) CountChange();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedRelative(AAX_CParamID id, double delta) {
  AAX_IParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  // Unlike SetParameterNormalizedRelative, the sum is not clamped here: 0.9 + 0.3 passes 1.2 on to
  // UpdateNormalizedValue.
  return UpdateParameterNormalizedValue(id, p->GetNormalizedValue() + delta, AAX_eUpdateSource_Unspecified);
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients() { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* block, uint32_t size) const {
  // Zero-fills the field block; a null block or zero size is ignored.
  if (block && size > 0) std::memset(block, 0, size);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const {
  if (!count) return AAX_ERROR_NULL_ARGUMENT;
  *count = 1;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const {
  if (!id) return AAX_ERROR_NULL_ARGUMENT;
  *id = index == 0 ? kLibraryChunkID : 0;
  return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID, uint32_t* size) const {
  // Every ID, the advertised one included, gets size 0 and INVALID_CHUNK_ID.
  if (size) *size = 0;
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID, AAX_SPlugInChunk*) const {
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID, const AAX_SPlugInChunk*) {
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk*, AAX_CBoolean* equal) const {
  // Every chunk is reported equal to the active state.
  if (equal) *equal = 1;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* count) const {
  if (!count) return AAX_ERROR_NULL_ARGUMENT;
  *count = mChanges.load(std::memory_order_relaxed);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TimerWakeup() { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetCurveData(AAX_CTypeID, const float*, uint32_t, float*) const {
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetCustomData(AAX_CTypeID, uint32_t, void*, uint32_t* written) const {
  // There is no custom data: zero bytes written, with success.
  if (written) *written = 0;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetCustomData(AAX_CTypeID, uint32_t, const void*) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::DoMIDITransfers() { return AAX_SUCCESS; }

// Hybrid rendering is not supported.
AAX_Result AAX_CEffectParameters::RenderAudio_Hybrid(AAX_SHybridRenderInfo*) {
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::UpdateMIDINodes(AAX_CFieldIndex, AAX_CMidiPacket&) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::UpdateControlMIDINodes(AAX_CTypeID, AAX_CMidiPacket&) {
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetCurveDataMeterIds(AAX_CTypeID, uint32_t*, uint32_t*) const {
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetCurveDataDisplayRange(AAX_CTypeID, float*, float*, float*,
                                                           float*) const {
  return AAX_ERROR_UNIMPLEMENTED;
}

// The page table is left untouched, and the call answers success.
AAX_Result AAX_CEffectParameters::UpdatePageTable(uint32_t, int32_t, IACFUnknown*, IACFUnknown*) const {
  return AAX_SUCCESS;
}
