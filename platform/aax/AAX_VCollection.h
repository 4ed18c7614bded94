#pragma once

#include <memory>
#include <vector>

#include "aax/AAX_ICollection.h"

// The library's description wrappers over the host's description objects.
// Every host object is made through the host's component factory
// (IACFComponentFactory::CreateComponent with the object's component ID) and
// held with one reference, released when its wrapper is destroyed. The
// collection owns the effect descriptors it made; an effect descriptor owns
// its component descriptors; a component descriptor owns its property maps.

class AAX_VPropertyMap : public AAX_IPropertyMap {
 public:
  // Creates the host's property map through factory (null: none).
  explicit AAX_VPropertyMap(IACFComponentFactory* factory);
  ~AAX_VPropertyMap() override;
  bool IsValid() const { return mV1 != nullptr; }

  AAX_CBoolean GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const override;
  AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override;
  AAX_Result RemoveProperty(AAX_EProperty property) override;
  IACFUnknown* GetIUnknown() const override;

 private:
  AAX_IACFPropertyMap* mV1 = nullptr;
  AAX_IACFPropertyMap_V2* mV2 = nullptr;
  AAX_IACFPropertyMap_V3* mV3 = nullptr;
};

class AAX_VComponentDescriptor : public AAX_IComponentDescriptor {
 public:
  explicit AAX_VComponentDescriptor(IACFComponentFactory* factory);
  ~AAX_VComponentDescriptor() override;
  bool IsValid() const { return mV1 != nullptr; }

  AAX_Result AddAudioIn(AAX_CFieldIndex index) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex index) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex index) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex index, int32_t size, uint32_t options = 0) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex index, AAX_EMIDINodeType type, const char* name,
                         uint32_t channelMask) override;
  AAX_Result AddMeters(AAX_CFieldIndex index, const AAX_CTypeID* meterIDs, uint32_t count) override;
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex index, int32_t stemFormat, const char* name) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProc_Native(AAX_CProcessProc render, AAX_IPropertyMap* properties,
                                   AAX_CInstanceInitProc init, AAX_CBackgroundProc background,
                                   AAX_CSelector* outProcID = nullptr) override;
  IACFUnknown* GetIUnknown() const override { return mV1; }

 private:
  IACFComponentFactory* mFactory;  // borrowed from the collection
  AAX_IACFComponentDescriptor* mV1 = nullptr;
  std::vector<std::unique_ptr<AAX_VPropertyMap>> mPropertyMaps;
};

class AAX_VEffectDescriptor : public AAX_IEffectDescriptor {
 public:
  explicit AAX_VEffectDescriptor(IACFComponentFactory* factory);
  ~AAX_VEffectDescriptor() override;
  bool IsValid() const { return mV1 != nullptr; }

  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddCategory(uint32_t categoryBits) override;
  AAX_Result AddProcPtr(void* proc, AAX_EProcPtrID procID) override;
  IACFUnknown* GetIUnknown() const override { return mV1; }

 private:
  IACFComponentFactory* mFactory;
  AAX_IACFEffectDescriptor* mV1 = nullptr;
  std::vector<std::unique_ptr<AAX_VComponentDescriptor>> mComponents;
};

class AAX_VCollection : public AAX_ICollection {
 public:
  // Queries host for its component factory and creates the host's collection
  // object (IID_IAAXCollectionV1) through it. A host without either leaves
  // the wrapper empty: every call then answers AAX_ERROR_NULL_OBJECT.
  explicit AAX_VCollection(IACFUnknown* host);
  // Releases the descriptors, the collection and the factory.
  ~AAX_VCollection() override;
  AAX_VCollection(const AAX_VCollection&) = delete;
  AAX_VCollection& operator=(const AAX_VCollection&) = delete;

  AAX_IEffectDescriptor* NewDescriptor() override;
  AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;
  IACFPluginDefinition* GetIACFPluginDefinition() const override { return mCollection; }

 private:
  IACFComponentFactory* mFactory = nullptr;
  AAX_IACFCollection* mCollection = nullptr;
  std::vector<std::unique_ptr<AAX_VEffectDescriptor>> mDescriptors;
};
