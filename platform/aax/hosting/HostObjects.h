#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aax/AAX_Interfaces.h"

// Host-side objects of an AAX host of our own: what a host hands to an AAX
// module while it registers it and while it runs an instance. They record
// every call so that a host (the offline host, the tests) can read the
// description back and see what the plug-in asked for. Host objects are
// created with one reference for their creator and deleted at the last release.
// Not thread-safe except where noted: one control thread drives them.
namespace aax_host {

// Reference counting of a host object: the three IACFUnknown slots, with
// QueryInterface going to the class's Find(iid) (a pointer or null).
#define AAX_HOST_UNKNOWN                                                                    \
  ACFRESULT QueryInterface(const acfIID& iid, void** out) override {                        \
    if (!out) return ACF_E_POINTER;                                                         \
    *out = Find(iid);                                                                       \
    if (!*out) return ACF_E_NOINTERFACE;                                                    \
    mRefs.fetch_add(1, std::memory_order_relaxed);                                          \
    return ACF_OK;                                                                          \
  }                                                                                         \
  acfUInt32 AddRef() override { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; } \
  acfUInt32 Release() override {                                                            \
    const acfUInt32 left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;               \
    if (left == 0) delete this;                                                             \
    return left;                                                                            \
  }                                                                                         \
                                                                                            \
 private:                                                                                   \
  std::atomic<acfUInt32> mRefs{1};                                                          \
                                                                                            \
 public:

// A host string: the caller's out-parameter for names, IDs and value texts.
class HostString : public AAX_IString {
 public:
  HostString() = default;
  explicit HostString(std::string text) : mText(std::move(text)) {}
  uint32_t Length() const override { return static_cast<uint32_t>(mText.size()); }
  uint32_t MaxLength() const override { return 1u << 16; }
  const char* Get() const override { return mText.c_str(); }
  void Set(const char* text) override { mText = text ? text : ""; }
  AAX_IString& operator=(const AAX_IString& other) override {
    Set(other.Get());
    return *this;
  }
  AAX_IString& operator=(const char* text) override {
    Set(text);
    return *this;
  }
  const std::string& Text() const { return mText; }

 private:
  std::string mText;
};

// ---- Description

class HostPropertyMap final : public AAX_IACFPropertyMap_V3 {
 public:
  AAX_HOST_UNKNOWN
  AAX_CBoolean GetProperty(int32_t property, AAX_CPropertyValue* value) const override;
  AAX_Result AddProperty(int32_t property, AAX_CPropertyValue value) override;
  AAX_Result RemoveProperty(int32_t property) override;
  AAX_Result AddPropertyWithIDArray(int32_t, const AAX_SPlugInIdentifierTriad*, uint32_t) override;
  AAX_CBoolean GetPropertyWithIDArray(int32_t, const AAX_SPlugInIdentifierTriad**, uint32_t*) const override;
  AAX_CBoolean GetProperty64(int32_t property, AAX_CPropertyValue64* value) const override;
  AAX_Result AddProperty64(int32_t property, AAX_CPropertyValue64 value) override;

  // Properties in the order they were added (a repeated one keeps its first place).
  const std::vector<std::pair<int32_t, int64_t>>& Properties() const { return mProperties; }
  // A property's value, or fallback.
  int64_t Value(int32_t property, int64_t fallback = 0) const;

 private:
  void* Find(const acfIID& iid);
  std::vector<std::pair<int32_t, int64_t>> mProperties;
};

// One context field as the component described it.
struct ContextField {
  enum Kind {
    kAudioIn,
    kAudioOut,
    kBufferLength,
    kSampleRate,
    kClock,
    kPrivateData,
    kMIDINode,
    kMeters,
    kOther
  };
  AAX_CFieldIndex index = 0;
  Kind kind = kOther;
  int32_t size = 0;      // private data
  int32_t nodeType = 0;  // MIDI node
  std::string name;      // MIDI node
  uint32_t channelMask = 0;
  uint32_t meterCount = 0;
};

class HostComponentDescriptor final : public AAX_IACFComponentDescriptor_V3 {
 public:
  AAX_HOST_UNKNOWN
  ~HostComponentDescriptor();
  AAX_Result Clear() override;
  AAX_Result AddReservedField(AAX_CFieldIndex index, uint32_t fieldType) override;
  AAX_Result AddAudioIn(AAX_CFieldIndex index) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex index) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex index) override;
  AAX_Result AddSampleRate(AAX_CFieldIndex index) override;
  AAX_Result AddClock(AAX_CFieldIndex index) override;
  AAX_Result AddSideChainIn(AAX_CFieldIndex index) override;
  AAX_Result AddDataInPort(AAX_CFieldIndex index, uint32_t packetSize, int32_t portType) override;
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex index, int32_t stemFormat, const char* name) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex index, int32_t size, uint32_t options) override;
  AAX_Result AddDmaInstance(AAX_CFieldIndex index, int32_t mode) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex index, int32_t nodeType, const char* name,
                         uint32_t channelMask) override;
  AAX_Result AddProcessProc_Native(AAX_CProcessProc render, IACFUnknown* propertyMap,
                                   AAX_CInstanceInitProc init, AAX_CBackgroundProc background,
                                   AAX_CSelector* outProcID) override;
  AAX_Result AddProcessProc_TI(const char*, const char*, IACFUnknown*, const char*, const char*,
                               AAX_CSelector*) override;
  AAX_Result AddMeters(AAX_CFieldIndex index, const AAX_CTypeID* meterIDs, uint32_t count) override;
  AAX_Result AddTemporaryData(AAX_CFieldIndex index, uint32_t elementSize) override;
  AAX_Result AddProcessProc(IACFUnknown* propertyMap, AAX_CSelector* outProcIDs, int32_t capacity) override;

  const std::vector<ContextField>& Fields() const { return mFields; }
  AAX_CProcessProc RenderProc() const { return mRender; }
  AAX_CInstanceInitProc InitProc() const { return mInit; }
  // The render procedure's property map (null without one).
  const HostPropertyMap* Properties() const { return mProperties; }
  int AuxOutputStems() const { return mAuxOutputStems; }

 private:
  void* Find(const acfIID& iid);
  AAX_Result AddField(ContextField field);
  std::vector<ContextField> mFields;
  AAX_CProcessProc mRender = nullptr;
  AAX_CInstanceInitProc mInit = nullptr;
  HostPropertyMap* mProperties = nullptr;  // one reference
  int mAuxOutputStems = 0;
};

class HostEffectDescriptor final : public AAX_IACFEffectDescriptor_V2 {
 public:
  AAX_HOST_UNKNOWN
  ~HostEffectDescriptor();
  AAX_Result AddComponent(IACFUnknown* componentDescriptor) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddCategory(uint32_t categoryBits) override;
  AAX_Result AddCategoryBypassParameter(uint32_t, AAX_CParamID) override;
  AAX_Result AddProcPtr(void* proc, int32_t procID) override;
  AAX_Result SetProperties(IACFUnknown* propertyMap) override;
  AAX_Result AddResourceInfo(int32_t, const char*) override;
  AAX_Result AddMeterDescription(AAX_CTypeID, const char*, IACFUnknown*) override;
  AAX_Result AddControlMIDINode(AAX_CTypeID, int32_t, const char*, uint32_t) override;

  // The answer every AddName gives (tests make it fail).
  AAX_Result addNameResult = AAX_SUCCESS;

  const std::vector<std::string>& Names() const { return mNames; }
  uint32_t CategoryBits() const { return mCategory; }
  int CategoryCalls() const { return mCategoryCalls; }
  const std::vector<HostComponentDescriptor*>& Components() const { return mComponents; }
  // The procedure registered under procID, or null.
  void* ProcPtr(int32_t procID) const;
  const std::map<int32_t, void*>& ProcPtrs() const { return mProcs; }

 private:
  void* Find(const acfIID& iid);
  std::vector<std::string> mNames;
  uint32_t mCategory = 0;
  int mCategoryCalls = 0;
  std::vector<HostComponentDescriptor*> mComponents;  // one reference each
  std::map<int32_t, void*> mProcs;
};

class HostCollection final : public AAX_IACFCollection {
 public:
  AAX_HOST_UNKNOWN
  ~HostCollection();
  ACFRESULT DefineAttribute(const acfUID&, const acfUID&, const void*, acfUInt32) override;
  ACFRESULT GetAttributeInfo(const acfUID&, acfUID*, acfUInt32*) override;
  ACFRESULT CopyAttribute(const acfUID&, const acfUID&, void*, acfUInt32) override;
  ACFRESULT InitializePlugin(const acfUID&, acfUInt32, acfUInt32, const void*, const acfUID&, const void*,
                             acfUInt32, int32_t) override;
  AAX_Result AddEffect(const char* effectID, IACFUnknown* effectDescriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;
  AAX_Result SetProperties(IACFUnknown* propertyMap) override;

  struct Effect {
    std::string id;
    HostEffectDescriptor* descriptor;  // one reference
  };
  const std::vector<Effect>& Effects() const { return mEffects; }
  const std::string& ManufacturerName() const { return mManufacturer; }
  int ManufacturerCalls() const { return mManufacturerCalls; }
  const std::vector<std::string>& PackageNames() const { return mPackageNames; }
  uint32_t PackageVersion() const { return mVersion; }
  int PackageVersionCalls() const { return mVersionCalls; }

 private:
  void* Find(const acfIID& iid);
  std::vector<Effect> mEffects;
  std::string mManufacturer;
  int mManufacturerCalls = 0;
  std::vector<std::string> mPackageNames;
  uint32_t mVersion = 0;
  int mVersionCalls = 0;
};

// The host unknown handed to ACFRegisterPlugin: its component factory makes
// the description objects and keeps them for reading back.
class HostFactory final : public IACFComponentFactory {
 public:
  AAX_HOST_UNKNOWN
  ~HostFactory();
  ACFRESULT CreateComponent(const acfUID& compID, IACFUnknown* outer, const acfIID& iid, void** out) override;
  ACFRESULT CreateInstance(const acfCLSID&, IACFUnknown*, const acfIID&, void** out) override;
  ACFRESULT GetClassFactory(const acfCLSID&, const acfIID&, void** out) override;
  ACFRESULT FindDefinition(const acfUID&, IACFUnknown*, const acfIID&, void** out) override;
  ACFRESULT EnumDefinitions(const acfIID&, void** out) override;

  // Tests: no effect descriptors are given; every AddName answers this; a
  // component descriptor request throws (a host that breaks the rules).
  bool refuseEffectDescriptors = false;
  bool throwOnComponentDescriptor = false;
  AAX_Result addNameResult = AAX_SUCCESS;

  // The collection made for the registration (null before), and how many objects were asked for.
  HostCollection* Collection() const { return mCollection; }
  int CreateCalls() const { return mCreateCalls; }

 private:
  void* Find(const acfIID& iid);
  HostCollection* mCollection = nullptr;  // one reference
  int mCreateCalls = 0;
};

// ---- Instance services

// The transport the render reaches through the transport node.
class HostRenderTransport : public AAX_ITransport {
 public:
  std::atomic<double> tempoBpm{120.0};
  std::atomic<int64_t> sampleLocation{0};
  // Tests: the tempo call throws a C++ exception into the render (a host that breaks the rules).
  std::atomic<bool> throwFromTempo{false};
  AAX_Result GetCurrentTempo(double* bpm) const override;
  AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
  AAX_Result IsTransportPlaying(bool* playing) const override;
  AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
  AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTick, int64_t* endTick) const override;
  AAX_Result GetCurrentNativeSampleLocation(int64_t* sample) const override;
  AAX_Result GetCustomTickPosition(int64_t*, int64_t) const override;
  AAX_Result GetBarBeatPosition(int32_t*, int32_t*, int64_t*, int64_t) const override;
  AAX_Result GetTicksPerQuarter(uint32_t* ticks) const override;
  AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const override;
  AAX_Result GetTimelineSelectionStartPosition(int64_t*) const override;
  AAX_Result GetTimeCodeInfo(int32_t*, int32_t*) const override;
  AAX_Result GetFeetFramesInfo(int32_t*, int64_t*) const override;
  AAX_Result IsMetronomeEnabled(int32_t*) const override;
  AAX_Result GetHDTimeCodeInfo(int32_t*, int64_t*) const override;
  AAX_Result RequestTransportStart() override;
  AAX_Result RequestTransportStop() override;
  AAX_Result GetTimelineSelectionEndPosition(int64_t*) const override;
  AAX_Result GetKeySignature(int64_t, uint32_t*) const override;
};

// The node in the transport field of a context.
class HostTransportNode : public AAX_IMIDINode {
 public:
  explicit HostTransportNode(HostRenderTransport* transport) : mTransport(transport) {}
  AAX_CMidiStream* GetNodeBuffer() override { return &mStream; }
  AAX_Result PostMIDIPacket(AAX_CMidiPacket*) override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_ITransport* GetTransport() override { return mTransport; }

 private:
  HostRenderTransport* mTransport;
  AAX_CMidiStream mStream{0, nullptr};
};

// A set-value request of the plug-in (touch / set / release), waiting for the host's answer.
struct SetValueRequest {
  std::string id;
  double normalized;
};

// Room for the parameters, posted values and requests of an instance is
// reserved when the delegate is made, so that the plug-in's calls find the
// host allocating nothing (for identifiers of up to 15 characters): in the
// allocation tests every refused allocation is then the plug-in's own.
class HostAutomationDelegate final : public AAX_IACFAutomationDelegate {
 public:
  AAX_HOST_UNKNOWN
  HostAutomationDelegate();
  AAX_Result RegisterParameter(AAX_CParamID id) override;
  AAX_Result UnregisterParameter(AAX_CParamID id) override;
  AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) const override;
  AAX_Result PostCurrentValue(AAX_CParamID id, double normalized) const override;
  AAX_Result PostTouchRequest(AAX_CParamID id) override;
  AAX_Result PostReleaseRequest(AAX_CParamID id) override;
  AAX_Result GetTouchState(AAX_CParamID id, AAX_CBoolean* touched) override;

  const std::vector<std::string>& Registered() const { return mRegistered; }
  // Takes the requests that wait for an answer.
  std::vector<SetValueRequest> TakeRequests();
  int Touches() const { return mTouches; }
  int Releases() const { return mReleases; }
  // The last value the plug-in posted as current for an ID (or -1).
  double PostedValue(const std::string& id) const;

 private:
  void* Find(const acfIID& iid);
  std::vector<std::string> mRegistered;
  mutable std::vector<SetValueRequest> mRequests;
  mutable std::vector<std::pair<std::string, double>> mPosted;
  int mTouches = 0, mReleases = 0;
};

class HostTransport final : public AAX_IACFTransport {
 public:
  AAX_HOST_UNKNOWN
  explicit HostTransport(HostRenderTransport* shared) : mShared(shared) {}
  AAX_Result GetCurrentTempo(double* bpm) const override { return mShared->GetCurrentTempo(bpm); }
  AAX_Result GetCurrentMeter(int32_t* n, int32_t* d) const override { return mShared->GetCurrentMeter(n, d); }
  AAX_Result IsTransportPlaying(bool* p) const override { return mShared->IsTransportPlaying(p); }
  AAX_Result GetCurrentTickPosition(int64_t* t) const override { return mShared->GetCurrentTickPosition(t); }
  AAX_Result GetCurrentLoopPosition(bool* l, int64_t* s, int64_t* e) const override {
    return mShared->GetCurrentLoopPosition(l, s, e);
  }
  AAX_Result GetCurrentNativeSampleLocation(int64_t* s) const override {
    return mShared->GetCurrentNativeSampleLocation(s);
  }
  AAX_Result GetCustomTickPosition(int64_t*, int64_t) const override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_Result GetBarBeatPosition(int32_t*, int32_t*, int64_t*, int64_t) const override {
    return AAX_ERROR_UNIMPLEMENTED;
  }
  AAX_Result GetTicksPerQuarter(uint32_t* t) const override { return mShared->GetTicksPerQuarter(t); }
  AAX_Result GetCurrentTicksPerBeat(uint32_t* t) const override { return mShared->GetCurrentTicksPerBeat(t); }

 private:
  void* Find(const acfIID& iid);
  HostRenderTransport* mShared;
};

// The controller handed to Initialize of the effect parameters and of the GUI:
// sample rate and stem formats of the chosen component; the automation
// delegate and transport answer on it; so does the instance's effect-parameters object (for the GUI).
class HostController final : public AAX_IACFController {
 public:
  AAX_HOST_UNKNOWN
  HostController(float sampleRate, int32_t inputStemFormat, int32_t outputStemFormat,
                 HostRenderTransport* transport);
  ~HostController();

  AAX_Result GetEffectID(AAX_IString* id) const override;
  AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override;
  AAX_Result GetInputStemFormat(int32_t* stemFormat) const override;
  AAX_Result GetOutputStemFormat(int32_t* stemFormat) const override;
  AAX_Result GetSignalLatency(int32_t* samples) const override;
  AAX_Result GetCycleCount(int32_t, int32_t*) const override;
  AAX_Result GetTODLocation(int64_t*) const override;
  AAX_Result SetSignalLatency(int32_t samples) override;
  AAX_Result SetCycleCount(int32_t*, int32_t*, int32_t) override;
  AAX_Result PostPacket(AAX_CFieldIndex, const void*, uint32_t) override;
  AAX_Result GetCurrentMeterValue(AAX_CTypeID, float*) const override;
  AAX_Result GetMeterPeakValue(AAX_CTypeID, float*) const override;
  AAX_Result ClearMeterPeakValue(AAX_CTypeID) const override;
  AAX_Result GetMeterClipped(AAX_CTypeID, AAX_CBoolean*) const override;
  AAX_Result ClearMeterClipped(AAX_CTypeID) const override;
  AAX_Result GetMeterCount(uint32_t*) const override;
  AAX_Result GetNextMIDIPacket(AAX_CFieldIndex*, AAX_CMidiPacket*) override;

  HostAutomationDelegate* Automation() const { return mAutomation; }
  // The instance's effect parameters, answered to IID_IAAXEffectParametersV1 (borrowed; null detaches).
  void SetEffectParameters(IACFUnknown* effect) { mEffect = effect; }
  std::string effectID = "com.Tarlix.aax.TarlixPlumo";

 private:
  void* Find(const acfIID& iid);
  float mRate;
  int32_t mIn, mOut;
  int32_t mLatency = 0;
  HostAutomationDelegate* mAutomation;  // one reference
  HostTransport* mTransport;            // one reference
  IACFUnknown* mEffect = nullptr;
};

// The view container given to the GUI object: on Windows GetPtr is the parent
// HWND and GetType answers HWND (3), as Windows hosts do; on Linux GetPtr is
// the parent X11 window (a Window ID), GetType answers 0 (AAX names no X11 type).
class HostViewContainer final : public AAX_IACFViewContainer_V3 {
 public:
  AAX_HOST_UNKNOWN
  // Room for the presses is reserved, so that offering one allocates nothing.
  explicit HostViewContainer(void* window = nullptr) : mWindow(window) { mPresses.reserve(64); }
#if defined(_WIN32)
  int32_t GetType() override { return AAX_eViewContainer_Type_HWND; }
#else
  int32_t GetType() override { return AAX_eViewContainer_Type_NULL; }
#endif
  void* GetPtr() override { return mWindow; }
  AAX_Result GetModifiers(uint32_t* modifiers) override;
  AAX_Result SetViewSize(AAX_Point& size) override;
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) override;
  AAX_Result HandleParameterMouseDrag(AAX_CParamID, uint32_t) override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_Result HandleParameterMouseUp(AAX_CParamID, uint32_t) override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_Result HandleMultipleParametersMouseDown(const AAX_CParamID*, uint32_t, uint32_t) override {
    return AAX_ERROR_UNIMPLEMENTED;
  }
  AAX_Result HandleMultipleParametersMouseDrag(const AAX_CParamID*, uint32_t, uint32_t) override {
    return AAX_ERROR_UNIMPLEMENTED;
  }
  AAX_Result HandleMultipleParametersMouseUp(const AAX_CParamID*, uint32_t, uint32_t) override {
    return AAX_ERROR_UNIMPLEMENTED;
  }
  AAX_Result HandleParameterMouseEnter(AAX_CParamID, uint32_t) override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_Result HandleParameterMouseExit(AAX_CParamID, uint32_t) override { return AAX_ERROR_UNIMPLEMENTED; }

  // Whether the host takes parameter presses (0) or leaves them to the plug-in.
  bool takePresses = false;
  struct Press {
    std::string id;
    uint32_t modifiers;
  };
  const std::vector<Press>& Presses() const { return mPresses; }
  AAX_Point RequestedSize() const { return mSize; }

 private:
  void* Find(const acfIID& iid);
  void* mWindow;
  std::vector<Press> mPresses;
  AAX_Point mSize{0.0f, 0.0f};
};

}  // namespace aax_host
