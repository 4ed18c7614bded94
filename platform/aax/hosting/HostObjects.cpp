/*
 * Implements the host objects an AAX module sees while it registers and while an instance runs.
 * During registration the module asks HostFactory::CreateComponent for a collection, effect
 * descriptors, component descriptors and property maps, fills them, and links them: property maps
 * into render procedures, components into effects, effects into the collection. Each container
 * keeps the reference its QueryInterface call produced and releases it in its destructor, so
 * releasing the factory frees the whole tree. At run time HostController owns the automation
 * delegate and a transport and answers for them, while HostRenderTransport is shared with the
 * render thread through relaxed atomics.
 */
#include "HostObjects.h"

#include <algorithm>
#include <stdexcept>

namespace aax_host {

namespace {

// A host object's face for iid among the listed IIDs, else null.
template <class T>
void* FaceIf(T* self, const acfIID& iid, std::initializer_list<acfIID> iids) {
  // Every listed IID answers the same pointer: the one the caller cast to its newest interface.
  // The reference is added afterwards by the macro's QueryInterface, and only when this returns
  // non-null.
  for (const acfIID& candidate : iids)
    if (candidate == iid) return self;
  return nullptr;
}

}  // namespace

// ---- HostPropertyMap

void* HostPropertyMap::Find(const acfIID& iid) {
  return FaceIf(static_cast<AAX_IACFPropertyMap_V3*>(this), iid,
                {IID_IACFUnknown, IID_IAAXPropertyMapV1, IID_IAAXPropertyMapV2, IID_IAAXPropertyMapV3});
}

AAX_CBoolean HostPropertyMap::GetProperty(int32_t property, AAX_CPropertyValue* value) const {
  // A linear search is enough here because AddProperty64 keeps at most one entry per property.
  for (const auto& [id, v] : mProperties)
    if (id == property) {
      // The stored 64-bit value is converted with static_cast to AAX_CPropertyValue. A null value
      // pointer still reports the property as present, so the call doubles as a presence test.
      if (value) *value = static_cast<AAX_CPropertyValue>(v);
      return 1;
    }
  return 0;
}

AAX_Result HostPropertyMap::AddProperty(int32_t property, AAX_CPropertyValue value) {
  // Both widths share one store, so a property added through AddProperty can be read back through
  // GetProperty64, and the reverse.
  return AddProperty64(property, value);
}

AAX_Result HostPropertyMap::RemoveProperty(int32_t property) {
  // Removes every entry with this ID. Removing a property that is absent still succeeds.
  mProperties.erase(std::remove_if(mProperties.begin(), mProperties.end(),
                                   [&](const auto& p) { return p.first == property; }),
                    mProperties.end());
  return AAX_SUCCESS;
}

AAX_Result HostPropertyMap::AddPropertyWithIDArray(int32_t, const AAX_SPlugInIdentifierTriad*, uint32_t) {
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_CBoolean HostPropertyMap::GetPropertyWithIDArray(int32_t, const AAX_SPlugInIdentifierTriad**,
                                                     uint32_t*) const {
  // 0 tells the caller that no ID-array property exists.
  return 0;
}

AAX_CBoolean HostPropertyMap::GetProperty64(int32_t property, AAX_CPropertyValue64* value) const {
  for (const auto& [id, v] : mProperties)
    if (id == property) {
      if (value) *value = v;
      return 1;
    }
  return 0;
}

AAX_Result HostPropertyMap::AddProperty64(int32_t property, AAX_CPropertyValue64 value) {
  // A repeated property overwrites its value in place, so it keeps the position of its first
  // addition in Properties().
  for (auto& p : mProperties)
    if (p.first == property) {
      p.second = value;
      return AAX_SUCCESS;
    }
  mProperties.emplace_back(property, value);
  return AAX_SUCCESS;
}

int64_t HostPropertyMap::Value(int32_t property, int64_t fallback) const {
  // v is seeded with fallback, but only the return value matters: fallback is returned whenever
  // GetProperty64 finds nothing.
  AAX_CPropertyValue64 v = fallback;
  return GetProperty64(property, &v) ? v : fallback;
}

// ---- HostComponentDescriptor

HostComponentDescriptor::~HostComponentDescriptor() {
  // Drops the reference that QueryInterface added when AddProcessProc_Native accepted the map.
  if (mProperties) mProperties->Release();
}

void* HostComponentDescriptor::Find(const acfIID& iid) {
  return FaceIf(static_cast<AAX_IACFComponentDescriptor_V3*>(this), iid,
                {IID_IACFUnknown, IID_IAAXComponentDescriptorV1, IID_IAAXComponentDescriptorV2,
                 IID_IAAXComponentDescriptorV3});
}

AAX_Result HostComponentDescriptor::AddField(ContextField field) {
  // A negative index, or an index already described, is refused, and the field list is left as it
  // was. Fields stay in the order they were added; nothing here sorts them by index.
  if (field.index < 0) return AAX_ERROR_INVALID_FIELD_INDEX;
  for (const auto& f : mFields)
    if (f.index == field.index) return AAX_ERROR_INVALID_FIELD_INDEX;
  mFields.push_back(std::move(field));
  return AAX_SUCCESS;
}

AAX_Result HostComponentDescriptor::Clear() {
  // Only the fields are cleared. The render and init procedures, the property map and the aux stem
  // count all survive.
  mFields.clear();
  return AAX_SUCCESS;
}

AAX_Result HostComponentDescriptor::AddReservedField(AAX_CFieldIndex index, uint32_t) {
  // The field type is dropped and the field stays kOther. Its index is still taken, so no later
  // field can reuse it.
  ContextField f;
  f.index = index;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddAudioIn(AAX_CFieldIndex index) {
  ContextField f;
  f.index = index;
  f.kind = ContextField::kAudioIn;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddAudioOut(AAX_CFieldIndex index) {
  ContextField f;
  f.index = index;
  f.kind = ContextField::kAudioOut;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex index) {
  ContextField f;
  f.index = index;
  f.kind = ContextField::kBufferLength;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddSampleRate(AAX_CFieldIndex index) {
  ContextField f;
  f.index = index;
  f.kind = ContextField::kSampleRate;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddClock(AAX_CFieldIndex index) {
  ContextField f;
  f.index = index;
  f.kind = ContextField::kClock;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddSideChainIn(AAX_CFieldIndex index) {
  // Side-chain inputs, data ports, DMA instances and temporary data all become kOther fields
  // through AddReservedField, which reserves their index and nothing else.
  return AddReservedField(index, 0);
}

AAX_Result HostComponentDescriptor::AddDataInPort(AAX_CFieldIndex index, uint32_t, int32_t) {
  return AddReservedField(index, 0);
}

AAX_Result HostComponentDescriptor::AddAuxOutputStem(AAX_CFieldIndex, int32_t, const char*) {
  // Aux stems are only counted. They add no context field.
  ++mAuxOutputStems;
  return AAX_SUCCESS;
}

AAX_Result HostComponentDescriptor::AddPrivateData(AAX_CFieldIndex index, int32_t size, uint32_t) {
  // A size of zero is accepted; only a negative size is refused.
  if (size < 0) return AAX_ERROR_INVALID_FIELD_INDEX;
  ContextField f;
  f.index = index;
  f.kind = ContextField::kPrivateData;
  f.size = size;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddDmaInstance(AAX_CFieldIndex index, int32_t) {
  return AddReservedField(index, 0);
}

AAX_Result HostComponentDescriptor::AddMIDINode(AAX_CFieldIndex index, int32_t nodeType, const char* name,
                                                uint32_t channelMask) {
  ContextField f;
  f.index = index;
  f.kind = ContextField::kMIDINode;
  f.nodeType = nodeType;
  // A null name is stored as the empty string, so the field's name is never left unset.
  f.name = name ? name : "";
  f.channelMask = channelMask;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc render, IACFUnknown* propertyMap,
                                                          AAX_CInstanceInitProc init, AAX_CBackgroundProc,
                                                          AAX_CSelector* outProcID) {
  // A null render procedure is refused before anything changes. A second accepted call replaces
  // the render and init procedures and releases the earlier map, and the background procedure is
  // ignored.
  if (!render) return AAX_ERROR_NULL_ARGUMENT;
  mRender = render;
  mInit = init;
  if (mProperties) mProperties->Release();
  mProperties = nullptr;
  if (propertyMap) {
    void* out = nullptr;
    // The map is kept only when it answers IID_IAAXPropertyMapV3, and the reference added by that
    // answer is the one the destructor releases. The downcast takes the answered interface to be a
    // HostPropertyMap.
    if (propertyMap->QueryInterface(IID_IAAXPropertyMapV3, &out) == ACF_OK)
      mProperties = static_cast<HostPropertyMap*>(static_cast<AAX_IACFPropertyMap_V3*>(out));
  }
  // The procedure ID handed back is always 1, whatever the number of calls.
  if (outProcID) *outProcID = 1;
  return AAX_SUCCESS;
}

AAX_Result HostComponentDescriptor::AddProcessProc_TI(const char*, const char*, IACFUnknown*, const char*,
                                                      const char*, AAX_CSelector*) {
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result HostComponentDescriptor::AddMeters(AAX_CFieldIndex index, const AAX_CTypeID*, uint32_t count) {
  ContextField f;
  f.index = index;
  f.kind = ContextField::kMeters;
  // Meter IDs are dropped; only their count is kept on the field.
  f.meterCount = count;
  return AddField(f);
}

AAX_Result HostComponentDescriptor::AddTemporaryData(AAX_CFieldIndex index, uint32_t) {
  return AddReservedField(index, 0);
}

AAX_Result HostComponentDescriptor::AddProcessProc(IACFUnknown*, AAX_CSelector*, int32_t) {
  return AAX_ERROR_UNIMPLEMENTED;
}

// ---- HostEffectDescriptor

HostEffectDescriptor::~HostEffectDescriptor() {
  // Each component holds the reference added when AddComponent queried it.
  for (auto* c : mComponents) c->Release();
}

void* HostEffectDescriptor::Find(const acfIID& iid) {
  return FaceIf(static_cast<AAX_IACFEffectDescriptor_V2*>(this), iid,
                {IID_IACFUnknown, IID_IAAXEffectDescriptorV1, IID_IAAXEffectDescriptorV2});
}

AAX_Result HostEffectDescriptor::AddComponent(IACFUnknown* componentDescriptor) {
  if (!componentDescriptor) return AAX_ERROR_NULL_ARGUMENT;
  void* out = nullptr;
  // A descriptor that does not answer IID_IAAXComponentDescriptorV3 is refused, and nothing is
  // recorded.
  if (componentDescriptor->QueryInterface(IID_IAAXComponentDescriptorV3, &out) != ACF_OK)
    return AAX_ERROR_NULL_COMPONENT;
  mComponents.push_back(
      static_cast<HostComponentDescriptor*>(static_cast<AAX_IACFComponentDescriptor_V3*>(out)));
  return AAX_SUCCESS;
}

AAX_Result HostEffectDescriptor::AddName(const char* name) {
  // With addNameResult set to a failure, each name is refused before it is recorded, so Names()
  // stays empty.
  if (addNameResult != AAX_SUCCESS) return addNameResult;
  mNames.emplace_back(name ? name : "");
  return AAX_SUCCESS;
}

AAX_Result HostEffectDescriptor::AddCategory(uint32_t categoryBits) {
  // Bits accumulate and calls are counted. For example, AddCategory(0x1) and then AddCategory(0x4)
  // leave bits 0x5 and a count of 2.
  mCategory |= categoryBits;
  ++mCategoryCalls;
  return AAX_SUCCESS;
}

AAX_Result HostEffectDescriptor::AddCategoryBypassParameter(uint32_t, AAX_CParamID) { return AAX_SUCCESS; }

AAX_Result HostEffectDescriptor::AddProcPtr(void* proc, int32_t procID) {
  if (!proc) return AAX_ERROR_NULL_ARGUMENT;
  // A repeated procID replaces the earlier pointer.
  mProcs[procID] = proc;
  return AAX_SUCCESS;
}

// These calls are accepted without being recorded.
AAX_Result HostEffectDescriptor::SetProperties(IACFUnknown*) { return AAX_SUCCESS; }

AAX_Result HostEffectDescriptor::AddResourceInfo(int32_t, const char*) { return AAX_SUCCESS; }

AAX_Result HostEffectDescriptor::AddMeterDescription(AAX_CTypeID, const char*, IACFUnknown*) {
  return AAX_SUCCESS;
}

AAX_Result HostEffectDescriptor::AddControlMIDINode(AAX_CTypeID, int32_t, const char*, uint32_t) {
  return AAX_SUCCESS;
}

void* HostEffectDescriptor::ProcPtr(int32_t procID) const {
  const auto found = mProcs.find(procID);
  // An ID that was never registered gives null.
  return found == mProcs.end() ? nullptr : found->second;
}

// ---- HostCollection

HostCollection::~HostCollection() {
  // Releases the reference that each effect got when AddEffect queried it.
  for (auto& e : mEffects) e.descriptor->Release();
}

void* HostCollection::Find(const acfIID& iid) {
  return FaceIf(static_cast<AAX_IACFCollection*>(this), iid,
                {IID_IACFUnknown, IID_IACFDefinition, IID_IACFPluginDefinition, IID_IAAXCollectionV1});
}

ACFRESULT HostCollection::DefineAttribute(const acfUID&, const acfUID&, const void*, acfUInt32) {
  // The ACF attribute calls of the definition faces are not implemented.
  return ACF_E_NOTIMPL;
}

ACFRESULT HostCollection::GetAttributeInfo(const acfUID&, acfUID*, acfUInt32*) { return ACF_E_NOTIMPL; }

ACFRESULT HostCollection::CopyAttribute(const acfUID&, const acfUID&, void*, acfUInt32) {
  return ACF_E_NOTIMPL;
}

ACFRESULT HostCollection::InitializePlugin(const acfUID&, acfUInt32, acfUInt32, const void*, const acfUID&,
                                           const void*, acfUInt32, int32_t) {
  return ACF_E_NOTIMPL;
}

AAX_Result HostCollection::AddEffect(const char* effectID, IACFUnknown* effectDescriptor) {
  if (!effectID || !effectDescriptor) return AAX_ERROR_NULL_ARGUMENT;
  void* out = nullptr;
  // A descriptor that does not answer IID_IAAXEffectDescriptorV2 is refused. Repeated effect IDs
  // are appended, not merged.
  if (effectDescriptor->QueryInterface(IID_IAAXEffectDescriptorV2, &out) != ACF_OK)
    return AAX_ERROR_NULL_OBJECT;
  mEffects.push_back(
      {effectID, static_cast<HostEffectDescriptor*>(static_cast<AAX_IACFEffectDescriptor_V2*>(out))});
  return AAX_SUCCESS;
}

AAX_Result HostCollection::SetManufacturerName(const char* name) {
  mManufacturer = name ? name : "";
  // The last name wins, and the call count shows when the name was set more than once.
  ++mManufacturerCalls;
  return AAX_SUCCESS;
}

AAX_Result HostCollection::AddPackageName(const char* name) {
  // Null names are kept as empty strings, so each call adds exactly one entry.
  mPackageNames.emplace_back(name ? name : "");
  return AAX_SUCCESS;
}

AAX_Result HostCollection::SetPackageVersion(uint32_t version) {
  mVersion = version;
  ++mVersionCalls;
  return AAX_SUCCESS;
}

AAX_Result HostCollection::SetProperties(IACFUnknown*) { return AAX_SUCCESS; }

// ---- HostFactory

HostFactory::~HostFactory() {
  // Drops the factory's own reference to the last collection it made.
  if (mCollection) mCollection->Release();
}

void* HostFactory::Find(const acfIID& iid) {
  return FaceIf(static_cast<IACFComponentFactory*>(this), iid, {IID_IACFUnknown, IID_IACFComponentFactory});
}

ACFRESULT HostFactory::CreateComponent(const acfUID& compID, IACFUnknown*, const acfIID& iid, void** out) {
  // A null out pointer is refused before the call is counted.
  if (!out) return ACF_E_POINTER;
  *out = nullptr;
  // Refused and failed requests are counted too, including the ones that throw.
  ++mCreateCalls;
  IACFUnknown* object = nullptr;
  // Reference counts for a collection: new gives 1, the factory's AddRef makes 2, a successful
  // QueryInterface makes 3, and the Release below leaves 2, one for the factory and one for the
  // caller. A second collection request releases the first one's factory reference.
  if (compID == AAXCompID_AAXCollection) {
    auto* collection = new HostCollection();
    if (mCollection) mCollection->Release();
    mCollection = collection;
    mCollection->AddRef();
    object = collection;
  } else if (compID == AAXCompID_AAXEffectDescriptor) {
    // The request is refused and no descriptor is made.
    if (refuseEffectDescriptors) return ACF_E_CLASSNOTREG;
    auto* descriptor = new HostEffectDescriptor();
    // The descriptor copies the result at creation, so changing addNameResult later only affects
    // descriptors made afterwards.
    descriptor->addNameResult = addNameResult;
    object = descriptor;
  } else if (compID == AAXCompID_AAXComponentDescriptor) {
    // Throws before anything is allocated, so nothing leaks.
    if (throwOnComponentDescriptor) throw std::runtime_error("host failure");
    object = new HostComponentDescriptor();
  } else if (compID == AAXCompID_AAXPropertyMap) {
    object = new HostPropertyMap();
  } else {
    return ACF_E_CLASSNOTREG;
  }
  // For other objects, new gives 1, a successful QueryInterface makes 2, and the Release leaves
  // only the caller's reference. When the IID is not answered, *out is left null and the Release
  // deletes the object.
  const ACFRESULT result = object->QueryInterface(iid, out);
  object->Release();
  return result;
}

ACFRESULT HostFactory::CreateInstance(const acfCLSID&, IACFUnknown*, const acfIID&, void** out) {
  // *out is cleared even though the call fails.
  if (out) *out = nullptr;
  return ACF_E_CLASSNOTREG;
}

ACFRESULT HostFactory::GetClassFactory(const acfCLSID&, const acfIID&, void** out) {
  if (out) *out = nullptr;
  return ACF_E_CLASSNOTREG;
}

ACFRESULT HostFactory::FindDefinition(const acfUID&, IACFUnknown*, const acfIID&, void** out) {
  if (out) *out = nullptr;
  return ACF_E_CLASSNOTREG;
}

ACFRESULT HostFactory::EnumDefinitions(const acfIID&, void** out) {
  if (out) *out = nullptr;
  return ACF_E_NOTIMPL;
}

// ---- HostRenderTransport

AAX_Result HostRenderTransport::GetCurrentTempo(double* bpm) const {
  // The throw check runs before the null check, so it throws even when bpm is null. Relaxed
  // atomics let the control thread change these values while a render reads them.
  if (throwFromTempo.load(std::memory_order_relaxed))
    throw std::runtime_error("the host's tempo call failed");
  if (!bpm) return AAX_ERROR_NULL_ARGUMENT;
  *bpm = tempoBpm.load(std::memory_order_relaxed);
  return AAX_SUCCESS;
}

AAX_Result HostRenderTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const {
  // The meter is fixed at 4/4, and the transport always reports that it is playing at tick 0 with
  // no loop.
  if (numerator) *numerator = 4;
  if (denominator) *denominator = 4;
  return AAX_SUCCESS;
}

AAX_Result HostRenderTransport::IsTransportPlaying(bool* playing) const {
  if (playing) *playing = true;
  return AAX_SUCCESS;
}

AAX_Result HostRenderTransport::GetCurrentTickPosition(int64_t* ticks) const {
  if (ticks) *ticks = 0;
  return AAX_SUCCESS;
}

AAX_Result HostRenderTransport::GetCurrentLoopPosition(bool* looping, int64_t* startTick,
                                                       int64_t* endTick) const {
  if (looping) *looping = false;
  if (startTick) *startTick = 0;
  if (endTick) *endTick = 0;
  return AAX_SUCCESS;
}

AAX_Result HostRenderTransport::GetCurrentNativeSampleLocation(int64_t* sample) const {
  // Reads the value the host stored in sampleLocation.
  if (sample) *sample = sampleLocation.load(std::memory_order_relaxed);
  return AAX_SUCCESS;
}

AAX_Result HostRenderTransport::GetCustomTickPosition(int64_t*, int64_t) const {
  return AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result HostRenderTransport::GetBarBeatPosition(int32_t*, int32_t*, int64_t*, int64_t) const {
  return AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result HostRenderTransport::GetTicksPerQuarter(uint32_t* ticks) const {
  // A fixed 960000 ticks per quarter note.
  if (ticks) *ticks = 960000;
  return AAX_SUCCESS;
}
AAX_Result HostRenderTransport::GetCurrentTicksPerBeat(uint32_t* ticks) const {
  // Ticks per beat equal ticks per quarter, whatever the meter.
  return GetTicksPerQuarter(ticks);
}
AAX_Result HostRenderTransport::GetTimelineSelectionStartPosition(int64_t*) const {
  return AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result HostRenderTransport::GetTimeCodeInfo(int32_t*, int32_t*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostRenderTransport::GetFeetFramesInfo(int32_t*, int64_t*) const {
  return AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result HostRenderTransport::IsMetronomeEnabled(int32_t*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostRenderTransport::GetHDTimeCodeInfo(int32_t*, int64_t*) const {
  return AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result HostRenderTransport::RequestTransportStart() { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostRenderTransport::RequestTransportStop() { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostRenderTransport::GetTimelineSelectionEndPosition(int64_t*) const {
  return AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result HostRenderTransport::GetKeySignature(int64_t, uint32_t*) const { return AAX_ERROR_UNIMPLEMENTED; }

// ---- HostAutomationDelegate

HostAutomationDelegate::HostAutomationDelegate() {
  // These capacities are the room the class comment promises. clear() never gives it back, so it
  // stays reserved for the delegate's lifetime.
  mRegistered.reserve(64);
  mPosted.reserve(64);
  mRequests.reserve(256);
}

void* HostAutomationDelegate::Find(const acfIID& iid) {
  return FaceIf(static_cast<AAX_IACFAutomationDelegate*>(this), iid,
                {IID_IACFUnknown, IID_IAAXAutomationDelegateV1});
}

AAX_Result HostAutomationDelegate::RegisterParameter(AAX_CParamID id) {
  if (!id) return AAX_ERROR_NULL_ARGUMENT;
  // Registering the same ID twice keeps both copies.
  mRegistered.emplace_back(id);
  return AAX_SUCCESS;
}

AAX_Result HostAutomationDelegate::UnregisterParameter(AAX_CParamID id) {
  if (!id) return AAX_ERROR_NULL_ARGUMENT;
  // Every copy of the ID is removed. An ID that was never registered still succeeds.
  mRegistered.erase(
      std::remove_if(mRegistered.begin(), mRegistered.end(), [id](const std::string& r) { return r == id; }),
      mRegistered.end());
  return AAX_SUCCESS;
}

AAX_Result HostAutomationDelegate::PostSetValueRequest(AAX_CParamID id, double normalized) const {
  if (!id) return AAX_ERROR_NULL_ARGUMENT;
  // The call is const in the interface, so mRequests is mutable. Requests keep their order and
  // wait until TakeRequests hands them out.
  mRequests.push_back({id, normalized});
  return AAX_SUCCESS;
}

AAX_Result HostAutomationDelegate::PostCurrentValue(AAX_CParamID id, double normalized) const {
  if (!id) return AAX_ERROR_NULL_ARGUMENT;
  // A second post for the same ID updates the first entry in place, so each ID appears once in
  // mPosted.
  for (auto& [posted, value] : mPosted)
    if (posted == id) {
      value = normalized;
      return AAX_SUCCESS;
    }
  mPosted.emplace_back(id, normalized);
  return AAX_SUCCESS;
}

AAX_Result HostAutomationDelegate::PostTouchRequest(AAX_CParamID) {
  // Touches and releases are counted but their IDs are dropped. GetTouchState always answers
  // untouched.
  ++mTouches;
  return AAX_SUCCESS;
}

AAX_Result HostAutomationDelegate::PostReleaseRequest(AAX_CParamID) {
  ++mReleases;
  return AAX_SUCCESS;
}

AAX_Result HostAutomationDelegate::GetTouchState(AAX_CParamID, AAX_CBoolean* touched) {
  if (touched) *touched = 0;
  return AAX_SUCCESS;
}

std::vector<SetValueRequest> HostAutomationDelegate::TakeRequests() {
  // A copy: the room reserved for further requests stays.
  std::vector<SetValueRequest> taken(mRequests.begin(), mRequests.end());
  // Each request is handed out once; the next TakeRequests call returns only requests posted after
  // this one.
  mRequests.clear();
  return taken;
}

double HostAutomationDelegate::PostedValue(const std::string& id) const {
  for (const auto& [posted, value] : mPosted)
    if (posted == id) return value;
  // A value of -1 is posted for no ID here, and it reads the same as an ID that was never posted.
  return -1.0;
}

// ---- HostTransport

void* HostTransport::Find(const acfIID& iid) {
  // Answers only the V1 transport face.
  return FaceIf(static_cast<AAX_IACFTransport*>(this), iid, {IID_IACFUnknown, IID_IAAXTransportV1});
}

// ---- HostController

HostController::HostController(float sampleRate, int32_t inputStemFormat, int32_t outputStemFormat,
                               HostRenderTransport* transport)
    : mRate(sampleRate),
      mIn(inputStemFormat),
      mOut(outputStemFormat),
      mAutomation(new HostAutomationDelegate()),
      mTransport(new HostTransport(transport)) {}

// Drops only the controller's own references. Delegates or transports the plug-in still holds stay
// alive until the plug-in releases them.
HostController::~HostController() {
  mAutomation->Release();
  mTransport->Release();
}

void* HostController::Find(const acfIID& iid) {
  if (iid == IID_IACFUnknown || iid == IID_IAAXControllerV1) return static_cast<AAX_IACFController*>(this);
  // The macro's QueryInterface adds one reference to the controller after Find returns. Each
  // branch here instead adds the reference to the object it answers with and subtracts one from
  // the controller, so the controller's count comes out unchanged.
  if (iid == IID_IAAXAutomationDelegateV1) {
    mAutomation->AddRef();
    mRefs.fetch_sub(1, std::memory_order_relaxed);  // the reference belongs to the delegate
    return static_cast<AAX_IACFAutomationDelegate*>(mAutomation);
  }
  if (iid == IID_IAAXTransportV1) {
    mTransport->AddRef();
    mRefs.fetch_sub(1, std::memory_order_relaxed);
    return static_cast<AAX_IACFTransport*>(mTransport);
  }
  // mEffect's own QueryInterface already added its reference. A null or refusing effect answers
  // null, which becomes ACF_E_NOINTERFACE.
  if (iid == IID_IAAXEffectParametersV1 && mEffect) {
    void* out = nullptr;
    if (mEffect->QueryInterface(iid, &out) != ACF_OK) return nullptr;
    mRefs.fetch_sub(1, std::memory_order_relaxed);
    return out;
  }
  return nullptr;
}

AAX_Result HostController::GetEffectID(AAX_IString* id) const {
  // A null string pointer is ignored, and the call still succeeds.
  if (id) id->Set(effectID.c_str());
  return AAX_SUCCESS;
}

AAX_Result HostController::GetSampleRate(AAX_CSampleRate* rate) const {
  if (!rate) return AAX_ERROR_NULL_ARGUMENT;
  *rate = mRate;
  return AAX_SUCCESS;
}

AAX_Result HostController::GetInputStemFormat(int32_t* stemFormat) const {
  if (!stemFormat) return AAX_ERROR_NULL_ARGUMENT;
  *stemFormat = mIn;
  return AAX_SUCCESS;
}

AAX_Result HostController::GetOutputStemFormat(int32_t* stemFormat) const {
  if (!stemFormat) return AAX_ERROR_NULL_ARGUMENT;
  *stemFormat = mOut;
  return AAX_SUCCESS;
}

AAX_Result HostController::GetSignalLatency(int32_t* samples) const {
  // Answers whatever SetSignalLatency last stored, which starts at 0.
  if (samples) *samples = mLatency;
  return AAX_SUCCESS;
}

AAX_Result HostController::GetCycleCount(int32_t, int32_t*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostController::GetTODLocation(int64_t*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostController::SetSignalLatency(int32_t samples) {
  mLatency = samples;
  return AAX_SUCCESS;
}
// Cycle counts and packets are accepted and discarded.
AAX_Result HostController::SetCycleCount(int32_t*, int32_t*, int32_t) { return AAX_SUCCESS; }
AAX_Result HostController::PostPacket(AAX_CFieldIndex, const void*, uint32_t) { return AAX_SUCCESS; }
AAX_Result HostController::GetCurrentMeterValue(AAX_CTypeID, float*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostController::GetMeterPeakValue(AAX_CTypeID, float*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostController::ClearMeterPeakValue(AAX_CTypeID) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostController::GetMeterClipped(AAX_CTypeID, AAX_CBoolean*) const {
  return AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result HostController::ClearMeterClipped(AAX_CTypeID) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result HostController::GetMeterCount(uint32_t* count) const {
  // The host reports no meters.
  if (count) *count = 0;
  return AAX_SUCCESS;
}
AAX_Result HostController::GetNextMIDIPacket(AAX_CFieldIndex*, AAX_CMidiPacket*) {
  return AAX_ERROR_UNIMPLEMENTED;
}

// ---- HostViewContainer

void* HostViewContainer::Find(const acfIID& iid) {
  return FaceIf(static_cast<AAX_IACFViewContainer_V3*>(this), iid,
                {IID_IACFUnknown, IID_IAAXViewContainerV1, IID_IAAXViewContainerV2, IID_IAAXViewContainerV3});
}

AAX_Result HostViewContainer::GetModifiers(uint32_t* modifiers) {
  // No modifier keys are ever reported.
  if (modifiers) *modifiers = 0;
  return AAX_SUCCESS;
}

AAX_Result HostViewContainer::SetViewSize(AAX_Point& size) {
  // Only records the size the plug-in asked for; RequestedSize() reads it back.
  mSize = size;
  return AAX_SUCCESS;
}

AAX_Result HostViewContainer::HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) {
  // Every press is recorded, a null ID as empty, even when the answer leaves the press to the
  // plug-in.
  mPresses.push_back({id ? id : "", modifiers});
  return takePresses ? AAX_SUCCESS : AAX_ERROR_UNIMPLEMENTED;
}

}  // namespace aax_host
