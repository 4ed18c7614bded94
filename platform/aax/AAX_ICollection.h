#pragma once

#include "aax/AAX_Interfaces.h"

// The description interfaces a plug-in's describe function talks to (plug-in
// side; AAX_VCollection and its V... objects implement them over the host's
// objects). Each call answers the host's result, or AAX_ERROR_NULL_OBJECT when
// the host gave no object for it.

class AAX_IPropertyMap {
 public:
  virtual ~AAX_IPropertyMap() = default;
  virtual AAX_CBoolean GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const = 0;
  virtual AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) = 0;
  virtual AAX_Result RemoveProperty(AAX_EProperty property) = 0;
  // The host object, newest face first (V3, V2, V1), or null.
  virtual IACFUnknown* GetIUnknown() const = 0;
};

class AAX_IComponentDescriptor {
 public:
  virtual ~AAX_IComponentDescriptor() = default;
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex index, int32_t size, uint32_t options = 0) = 0;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex index, AAX_EMIDINodeType type, const char* name,
                                 uint32_t channelMask) = 0;
  virtual AAX_Result AddMeters(AAX_CFieldIndex index, const AAX_CTypeID* meterIDs, uint32_t count) = 0;
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex index, int32_t stemFormat, const char* name) = 0;
  // A new property map owned by this descriptor (valid as long as it), or null.
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc render, AAX_IPropertyMap* properties,
                                           AAX_CInstanceInitProc init, AAX_CBackgroundProc background,
                                           AAX_CSelector* outProcID = nullptr) = 0;
  virtual IACFUnknown* GetIUnknown() const = 0;
};

class AAX_IEffectDescriptor {
 public:
  virtual ~AAX_IEffectDescriptor() = default;
  // A new component descriptor owned by this descriptor, or null when the host gives none.
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t categoryBits) = 0;
  virtual AAX_Result AddProcPtr(void* proc, AAX_EProcPtrID procID) = 0;
  virtual IACFUnknown* GetIUnknown() const = 0;
};

class AAX_ICollection {
 public:
  virtual ~AAX_ICollection() = default;
  // A new effect descriptor owned by the collection, or null when the host gives none.
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
  // The host's collection as its plug-in definition face, or null.
  virtual IACFPluginDefinition* GetIACFPluginDefinition() const = 0;
};

// The plug-in's describe function, run once per registration by ACFRegisterPlugin
// with the collection wrapper; 0 or a negative AAX result. Defined by the plug-in.
AAX_Result DescribeAaxEffect(AAX_ICollection* collection);
