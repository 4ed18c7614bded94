#pragma once

#include <atomic>
#include <memory>

#include "aax/AAX_CParameterManager.h"
#include "aax/CACFUnknown.h"

// The library's effect-parameters object: the object the host makes with
// create procedure 0 and talks to through AAX_IACFEffectParameters V1 to V4
// (one vtable, one pointer for every version). It keeps the parameters in
// registration order (index 0 is the first registered), the controller and
// automation delegate the host gives at Initialize, and a count of value
// changes; its slots answer as the library's defaults do. A plug-in derives
// from it, creates its parameters in EffectInit and overrides the chunk,
// update and render-related slots it needs.
//
// No exception leaves a slot towards the host: a slot whose work can throw
// (allocates, or calls code that may) answers AAX_ERROR_UNKNOWN_EXCEPTION
// instead (AAX_Guarded.h), and an override in a plug-in does the same.
//
// Threads: the host's control calls come on its main thread (chunk calls on
// any control thread); none of them runs on the audio thread.
class AAX_CEffectParameters : public AAX_IACFEffectParameters_V4, public CACFUnknown {
 public:
  AAX_CEffectParameters();
  ~AAX_CEffectParameters() override;

  ACF_IMPLEMENT_UNKNOWN

  // ---- AAX_IACFEffectParameters
  // Keeps the controller and its automation delegate and transport, then runs
  // EffectInit; a null controller answers AAX_ERROR_NOT_INITIALIZED. When
  // EffectInit fails (or throws), everything is undone as by Uninitialize.
  AAX_Result Initialize(IACFUnknown* controller) override;
  // Unregisters and removes every parameter; drops the controller's interfaces.
  AAX_Result Uninitialize() override;
  AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
  AAX_Result GetNumberOfParameters(int32_t* count) const override;
  AAX_Result GetMasterBypassParameter(AAX_IString* id) const override;
  AAX_Result GetParameterIsAutomatable(AAX_CParamID id, AAX_CBoolean* automatable) const override;
  AAX_Result GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const override;
  AAX_Result GetParameterName(AAX_CParamID id, AAX_IString* name) const override;
  AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t maxChars) const override;
  AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const override;
  AAX_Result SetParameterDefaultNormalizedValue(AAX_CParamID id, double value) override;
  AAX_Result GetParameterType(AAX_CParamID id, int32_t* type) const override;
  AAX_Result GetParameterOrientation(AAX_CParamID id, int32_t* orientation) const override;
  AAX_Result GetParameter(AAX_CParamID id, AAX_IParameter** parameter) override;
  AAX_Result GetParameterIndex(AAX_CParamID id, int32_t* index) const override;
  AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* id) const override;
  AAX_Result GetParameterValueInfo(AAX_CParamID id, int32_t selector, int32_t* value) const override;
  AAX_Result GetParameterValueFromString(AAX_CParamID id, double* normalized,
                                         const AAX_IString& text) const override;
  AAX_Result GetParameterStringFromValue(AAX_CParamID id, double normalized, AAX_IString* text,
                                         int32_t maxChars) const override;
  AAX_Result GetParameterValueString(AAX_CParamID id, AAX_IString* text, int32_t maxChars) const override;
  AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override;
  AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override;
  AAX_Result SetParameterNormalizedRelative(AAX_CParamID id, double delta) override;
  AAX_Result TouchParameter(AAX_CParamID id) override;
  AAX_Result ReleaseParameter(AAX_CParamID id) override;
  AAX_Result UpdateParameterTouch(AAX_CParamID id, AAX_CBoolean touched) override;
  // Stores the value through the parameter's taper, posts it back and counts
  // a change when it differs; AAX_ERROR_INVALID_PARAMETER_ID for an unknown ID.
  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) override;
  AAX_Result UpdateParameterNormalizedRelative(AAX_CParamID id, double delta) override;
  AAX_Result GenerateCoefficients() override;
  // Zero-fills the block.
  AAX_Result ResetFieldData(AAX_CFieldIndex index, void* block, uint32_t size) const override;
  AAX_Result GetNumberOfChunks(int32_t* count) const override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const override;
  AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const override;
  AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const override;
  AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
  AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* equal) const override;
  AAX_Result GetNumberOfChanges(int32_t* count) const override;
  AAX_Result TimerWakeup() override;
  AAX_Result GetCurveData(AAX_CTypeID curve, const float* in, uint32_t n, float* out) const override;
  AAX_Result GetCustomData(AAX_CTypeID block, uint32_t size, void* out, uint32_t* written) const override;
  AAX_Result SetCustomData(AAX_CTypeID block, uint32_t size, const void* in) override;
  AAX_Result DoMIDITransfers() override;
  AAX_Result RenderAudio_Hybrid(AAX_SHybridRenderInfo* info) override;
  AAX_Result UpdateMIDINodes(AAX_CFieldIndex index, AAX_CMidiPacket& packet) override;
  AAX_Result UpdateControlMIDINodes(AAX_CTypeID nodeID, AAX_CMidiPacket& packet) override;
  AAX_Result GetCurveDataMeterIds(AAX_CTypeID curve, uint32_t* x, uint32_t* y) const override;
  AAX_Result GetCurveDataDisplayRange(AAX_CTypeID curve, float* xMin, float* xMax, float* yMin,
                                      float* yMax) const override;
  AAX_Result UpdatePageTable(uint32_t tableType, int32_t pageSize, IACFUnknown* host,
                             IACFUnknown* pageTable) const override;

  // ---- For the plug-in
  // The ID the host's bypass button drives.
  static constexpr const char* kMasterBypassID = "MasterBypassID";
  // Appends a parameter (registered with the automation delegate when there is one).
  void AddParameter(std::unique_ptr<AAX_IParameter> parameter);
  // The parameter of an identifier, or null (a null id included).
  AAX_IParameter* FindParameter(AAX_CParamID id) const;
  int32_t NumParameters() const { return mParameterManager.NumParameters(); }
  // Counts one value change for the host's compare light.
  void CountChange() { mChanges.fetch_add(1, std::memory_order_relaxed); }
  // The controller's interfaces kept from Initialize (null before and after).
  AAX_IACFController* Controller() const { return mController; }
  AAX_IACFAutomationDelegate* AutomationDelegate() const { return mAutomation; }
  AAX_IACFTransport* Transport() const { return mTransport; }

 protected:
  // Runs inside Initialize, once the controller's interfaces are kept: the plug-in creates its parameters.
  virtual AAX_Result EffectInit() { return AAX_SUCCESS; }
  // The IIDs this object answers (IACFUnknown, effect parameters V1-V4), or null.
  virtual void* InternalQueryInterface(const acfIID& iid);

 private:
  void ReleaseController();

  AAX_CParameterManager mParameterManager;
  AAX_IACFController* mController = nullptr;
  AAX_IACFAutomationDelegate* mAutomation = nullptr;
  AAX_IACFTransport* mTransport = nullptr;
  std::atomic<int32_t> mChanges{0};
};

// Sets a host string's text (only the Set slot is called). Null does nothing.
void AAX_SetHostString(AAX_IString* string, const char* text);
