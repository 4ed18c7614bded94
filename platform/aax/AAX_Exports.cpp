// The seven ACF entry points of an AAX module. Each one answers
// ACF_E_UNEXPECTED (0x8000FFFF) when anything inside throws: no exception
// leaves the module.

#include "aax/AAX_VCollection.h"
#include "aax/CACFUnknown.h"

// Registration (host's loading thread): describes the plug-in into the host's
// collection and hands the collection back as the plug-in definition.
ACFAPI ACFRegisterPlugin(IACFUnknown* host, IACFPluginDefinition** outDefinition) {
  try {
    if (outDefinition) *outDefinition = nullptr;
    AAX_VCollection collection(host);
    const AAX_Result result = DescribeAaxEffect(&collection);
    if (result != AAX_SUCCESS) return result;
    IACFPluginDefinition* definition = collection.GetIACFPluginDefinition();
    void* out = nullptr;
    if (!outDefinition || !definition || definition->QueryInterface(IID_IACFPluginDefinition, &out) != ACF_OK)
      return AAX_ERROR_NULL_OBJECT;
    *outDefinition = static_cast<IACFPluginDefinition*>(out);
    return AAX_SUCCESS;
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

// AAX has no ACF components: null, 0.
ACFAPI ACFRegisterComponent(IACFUnknown* /*host*/, acfUInt32 /*index*/,
                            IACFComponentDefinition** outDefinition) {
  try {
    if (outDefinition) *outDefinition = nullptr;
    return ACF_OK;
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

// AAX objects are made through the create procedures, never a class factory.
ACFAPI ACFGetClassFactory(IACFUnknown* /*host*/, const acfCLSID& /*clsid*/, const acfIID& /*iid*/,
                          void** out) {
  try {
    if (out) *out = nullptr;
    return AAX_ERROR_UNIMPLEMENTED;
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

// 0 (may unload) when no object of this module is alive, else the number alive.
ACFAPI ACFCanUnloadNow(IACFUnknown* /*host*/) {
  try {
    return CACFUnknown::ActiveObjectCount();
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

// Host services are used only for trace output, which this module does not write: 0.
ACFAPI ACFStartup(IACFUnknown* /*host*/) {
  try {
    return ACF_OK;
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

ACFAPI ACFShutdown(IACFUnknown* /*host*/) {
  try {
    return ACF_OK;
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

// The SDK version this module's interfaces follow: (0x0209 << 32) + 20209000.
ACFAPI ACFGetSDKVersion(acfUInt64* outVersion) {
  try {
    if (!outVersion) return ACF_E_POINTER;
    *outVersion = (AAX_SDK_VERSION << 32) + AAX_SDK_CURRENT_REVISION;
    return ACF_OK;
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}
