#pragma once

#include "aax/AAX_IDs.h"
#include "aax/AAX_Types.h"

// The ACF object model (COM-like): every interface a host sees is a class of
// pure virtual methods only, single inheritance, no data members and no
// virtual destructor, so that its vtable is the one real hosts expect. A
// derived interface appends its slots after its base's. Never add a virtual
// destructor or an extra virtual to these classes.

// Slots 0-2.
class IACFUnknown {
 public:
  virtual ACFRESULT ACFMETHODCALLTYPE QueryInterface(const acfIID& iid, void** out) = 0;
  virtual acfUInt32 ACFMETHODCALLTYPE AddRef() = 0;
  virtual acfUInt32 ACFMETHODCALLTYPE Release() = 0;
};

// Slot 3 (not used by AAX).
class IACFClassFactory : public IACFUnknown {
 public:
  virtual ACFRESULT ACFMETHODCALLTYPE CreateInstance(IACFUnknown* host, IACFUnknown* outer, const acfIID& iid,
                                                     void** out) = 0;
};

// Slots 3-5.
class IACFDefinition : public IACFUnknown {
 public:
  virtual ACFRESULT ACFMETHODCALLTYPE DefineAttribute(const acfUID& attribute, const acfUID& type,
                                                      const void* data, acfUInt32 size) = 0;
  virtual ACFRESULT ACFMETHODCALLTYPE GetAttributeInfo(const acfUID& attribute, acfUID* type,
                                                       acfUInt32* size) = 0;
  virtual ACFRESULT ACFMETHODCALLTYPE CopyAttribute(const acfUID& attribute, const acfUID& type, void* data,
                                                    acfUInt32 size) = 0;
};

// Slot 6 (never called by AAX plug-ins; its arguments are not read here).
class IACFPluginDefinition : public IACFDefinition {
 public:
  virtual ACFRESULT ACFMETHODCALLTYPE InitializePlugin(const acfUID& uid, acfUInt32 major, acfUInt32 minor,
                                                       const void* name, const acfUID& vendor,
                                                       const void* vendorName, acfUInt32 componentCount,
                                                       int32_t cache) = 0;
};

// Slot 6 (unused by AAX).
class IACFComponentDefinition : public IACFDefinition {
 public:
  virtual ACFRESULT ACFMETHODCALLTYPE InitializeComponent(const acfUID& uid, const void* data) = 0;
};

// Slots 3-7; AAX uses only CreateComponent.
class IACFComponentFactory : public IACFUnknown {
 public:
  virtual ACFRESULT ACFMETHODCALLTYPE CreateComponent(const acfUID& compID, IACFUnknown* outer,
                                                      const acfIID& iid, void** out) = 0;
  virtual ACFRESULT ACFMETHODCALLTYPE CreateInstance(const acfCLSID& clsid, IACFUnknown* outer,
                                                     const acfIID& iid, void** out) = 0;
  virtual ACFRESULT ACFMETHODCALLTYPE GetClassFactory(const acfCLSID& clsid, const acfIID& iid,
                                                      void** out) = 0;
  virtual ACFRESULT ACFMETHODCALLTYPE FindDefinition(const acfUID& uid, IACFUnknown* outer, const acfIID& iid,
                                                     void** out) = 0;
  virtual ACFRESULT ACFMETHODCALLTYPE EnumDefinitions(const acfIID& iid, void** out) = 0;
};
