/*
 * Wraps the host's description objects (collection, effect descriptor, component descriptor,
 * property map) behind the library's description interfaces. Each wrapper makes its host object
 * through the component factory in its constructor and forwards every call to it. When creation
 * failed, calls answer AAX_ERROR_NULL_OBJECT, 0 or null instead. The collection queries the
 * factory from the host and passes it down as a borrowed pointer; each New... call makes a child
 * wrapper that its parent keeps until the parent is destroyed. Host objects are linked by handing
 * a child's GetIUnknown to the parent's Add... call.
 */
#include "aax/AAX_VCollection.h"

#include <new>

namespace {

// Creates a host object through the factory and answers its iid face, or null.
template <class T>
T* CreateHostObject(IACFComponentFactory* factory, const acfUID& compID, const acfIID& iid) {
  // A null factory yields null, so a wrapper built without a factory ends up invalid instead of
  // crashing.
  if (!factory) return nullptr;
  void* out = nullptr;
  // Any result other than ACF_OK yields null, whatever the host left in out.
  if (factory->CreateComponent(compID, nullptr, iid, &out) != ACF_OK) return nullptr;
  return static_cast<T*>(out);
}

// A further face of a host object, with its own reference, or null.
template <class T>
T* QueryFace(IACFUnknown* object, const acfIID& iid) {
  if (!object) return nullptr;
  void* out = nullptr;
  if (object->QueryInterface(iid, &out) != ACF_OK) return nullptr;
  return static_cast<T*>(out);
}

template <class T>
void ReleaseFace(T*& face) {
  // Clearing the pointer makes a second call a no-op, so each face is released at most once.
  if (face) face->Release();
  face = nullptr;
}

}  // namespace

// ---- AAX_VPropertyMap

AAX_VPropertyMap::AAX_VPropertyMap(IACFComponentFactory* factory)
    : mV1(CreateHostObject<AAX_IACFPropertyMap>(factory, AAXCompID_AAXPropertyMap, IID_IAAXPropertyMapV1)) {
  // The V2 and V3 faces are optional: a host without them, or a null mV1, leaves them null, and
  // every forwarded call goes through mV1 only.
  mV2 = QueryFace<AAX_IACFPropertyMap_V2>(mV1, IID_IAAXPropertyMapV2);
  mV3 = QueryFace<AAX_IACFPropertyMap_V3>(mV1, IID_IAAXPropertyMapV3);
}

AAX_VPropertyMap::~AAX_VPropertyMap() {
  // Each query took its own reference, so all three faces are released, newest first.
  ReleaseFace(mV3);
  ReleaseFace(mV2);
  ReleaseFace(mV1);
}

AAX_CBoolean AAX_VPropertyMap::GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const {
  // Without a host map the answer is 0, the same as a property that is not set.
  return mV1 ? mV1->GetProperty(property, value) : 0;
}

AAX_Result AAX_VPropertyMap::AddProperty(AAX_EProperty property, AAX_CPropertyValue value) {
  return mV1 ? mV1->AddProperty(property, value) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VPropertyMap::RemoveProperty(AAX_EProperty property) {
  return mV1 ? mV1->RemoveProperty(property) : AAX_ERROR_NULL_OBJECT;
}

IACFUnknown* AAX_VPropertyMap::GetIUnknown() const {
  // The newest face the host supports is handed out; for example, a host with V2 but not V3 gets
  // mV2.
  if (mV3) return mV3;
  if (mV2) return mV2;
  return mV1;
}

// ---- AAX_VComponentDescriptor

AAX_VComponentDescriptor::AAX_VComponentDescriptor(IACFComponentFactory* factory)
    : mFactory(factory),
      mV1(CreateHostObject<AAX_IACFComponentDescriptor>(factory, AAXCompID_AAXComponentDescriptor,
                                                        IID_IAAXComponentDescriptorV1)) {}

AAX_VComponentDescriptor::~AAX_VComponentDescriptor() {
  // The property maps' host references are dropped before this descriptor's own.
  mPropertyMaps.clear();
  ReleaseFace(mV1);
}

AAX_Result AAX_VComponentDescriptor::AddAudioIn(AAX_CFieldIndex index) {
  return mV1 ? mV1->AddAudioIn(index) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VComponentDescriptor::AddAudioOut(AAX_CFieldIndex index) {
  return mV1 ? mV1->AddAudioOut(index) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex index) {
  return mV1 ? mV1->AddAudioBufferLength(index) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VComponentDescriptor::AddPrivateData(AAX_CFieldIndex index, int32_t size, uint32_t options) {
  return mV1 ? mV1->AddPrivateData(index, size, options) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VComponentDescriptor::AddMIDINode(AAX_CFieldIndex index, AAX_EMIDINodeType type,
                                                 const char* name, uint32_t channelMask) {
  return mV1 ? mV1->AddMIDINode(index, type, name, channelMask) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VComponentDescriptor::AddMeters(AAX_CFieldIndex index, const AAX_CTypeID* meterIDs,
                                               uint32_t count) {
  return mV1 ? mV1->AddMeters(index, meterIDs, count) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VComponentDescriptor::AddAuxOutputStem(AAX_CFieldIndex index, int32_t stemFormat,
                                                      const char* name) {
  return mV1 ? mV1->AddAuxOutputStem(index, stemFormat, name) : AAX_ERROR_NULL_OBJECT;
}

AAX_IPropertyMap* AAX_VComponentDescriptor::NewPropertyMap() {
  // The map shares this descriptor's factory; if it cannot make its host object, nullptr is
  // answered and nothing is kept.
  auto map = std::make_unique<AAX_VPropertyMap>(mFactory);
  if (!map->IsValid()) return nullptr;
  mPropertyMaps.push_back(std::move(map));
  // The pointer stays valid until this descriptor is destroyed, since growing the vector moves
  // only the unique_ptrs, not the maps.
  return mPropertyMaps.back().get();
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc render,
                                                           AAX_IPropertyMap* properties,
                                                           AAX_CInstanceInitProc init,
                                                           AAX_CBackgroundProc background,
                                                           AAX_CSelector* outProcID) {
  if (!mV1) return AAX_ERROR_NULL_OBJECT;
  // Gives the host somewhere to write the selector when the caller passes no outProcID; the value
  // is then dropped.
  AAX_CSelector procID = 0;
  // The property map goes to the host as its host-object face; a null map passes null.
  return mV1->AddProcessProc_Native(render, properties ? properties->GetIUnknown() : nullptr, init,
                                    background, outProcID ? outProcID : &procID);
}

// ---- AAX_VEffectDescriptor

AAX_VEffectDescriptor::AAX_VEffectDescriptor(IACFComponentFactory* factory)
    : mFactory(factory),
      mV1(CreateHostObject<AAX_IACFEffectDescriptor>(factory, AAXCompID_AAXEffectDescriptor,
                                                     IID_IAAXEffectDescriptorV1)) {}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor() {
  // Component wrappers are destroyed before this descriptor's host object is released.
  mComponents.clear();
  ReleaseFace(mV1);
}

AAX_IComponentDescriptor* AAX_VEffectDescriptor::NewComponentDescriptor() {
  auto component = std::make_unique<AAX_VComponentDescriptor>(mFactory);
  if (!component->IsValid()) return nullptr;
  mComponents.push_back(std::move(component));
  return mComponents.back().get();
}

AAX_Result AAX_VEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component) {
  if (!mV1) return AAX_ERROR_NULL_OBJECT;
  // A component whose host object was never made answers null here and is rejected instead of
  // being passed to the host.
  IACFUnknown* host = component ? component->GetIUnknown() : nullptr;
  if (!host) return AAX_ERROR_NULL_OBJECT;
  return mV1->AddComponent(host);
}

AAX_Result AAX_VEffectDescriptor::AddName(const char* name) {
  return mV1 ? mV1->AddName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VEffectDescriptor::AddCategory(uint32_t categoryBits) {
  return mV1 ? mV1->AddCategory(categoryBits) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VEffectDescriptor::AddProcPtr(void* proc, AAX_EProcPtrID procID) {
  return mV1 ? mV1->AddProcPtr(proc, procID) : AAX_ERROR_NULL_OBJECT;
}

// ---- AAX_VCollection

AAX_VCollection::AAX_VCollection(IACFUnknown* host)
    : mFactory(QueryFace<IACFComponentFactory>(host, IID_IACFComponentFactory)),
      mCollection(
          CreateHostObject<AAX_IACFCollection>(mFactory, AAXCompID_AAXCollection, IID_IAAXCollectionV1)) {}

AAX_VCollection::~AAX_VCollection() {
  // Order: descriptors first, then the collection, then the factory the children borrowed.
  mDescriptors.clear();
  ReleaseFace(mCollection);
  ReleaseFace(mFactory);
}

AAX_IEffectDescriptor* AAX_VCollection::NewDescriptor() {
  // No descriptors are made without a host collection, even if the factory exists.
  if (!mCollection) return nullptr;
  auto descriptor = std::make_unique<AAX_VEffectDescriptor>(mFactory);
  if (!descriptor->IsValid()) return nullptr;
  mDescriptors.push_back(std::move(descriptor));
  return mDescriptors.back().get();
}

AAX_Result AAX_VCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) {
  if (!mCollection) return AAX_ERROR_NULL_OBJECT;
  IACFUnknown* host = descriptor ? descriptor->GetIUnknown() : nullptr;
  if (!host) return AAX_ERROR_NULL_OBJECT;
  return mCollection->AddEffect(effectID, host);
}

AAX_Result AAX_VCollection::SetManufacturerName(const char* name) {
  return mCollection ? mCollection->SetManufacturerName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::AddPackageName(const char* name) {
  return mCollection ? mCollection->AddPackageName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::SetPackageVersion(uint32_t version) {
  return mCollection ? mCollection->SetPackageVersion(version) : AAX_ERROR_NULL_OBJECT;
}
