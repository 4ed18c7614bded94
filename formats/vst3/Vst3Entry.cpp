// The module's exported entry points. Only these symbols leave the module.

#include <new>

#include "DrawingLibraries.h"
#include "Vst3Binding.h"
#include "vst3/CPluginFactory.h"

#if defined(_WIN32)
#include <windows.h>

#include "ModuleResources.h"
// Exported through exports.def.
#define TP_VST3_EXPORT extern "C"
#else
#define TP_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace Steinberg;

namespace {

// The live factory, or null; its destructor clears this pointer.
CPluginFactory* gFactory = nullptr;
// Once-guards of the two records: bit 1 the factory description, bit 2 the class description.
unsigned gOnce = 0;
constexpr unsigned kFactoryInfoDone = 1u << 0;
constexpr unsigned kClassInfoDone = 1u << 1;
const PFactoryInfo* gFactoryInfo = nullptr;
const PClassInfo2* gClassInfo = nullptr;
#if !defined(_WIN32)
// Balanced ModuleEntry / ModuleExit calls.
int gModuleEntries = 0;
#endif

// At load, before any host call: the editor's drawing libraries stay loaded
// after this module is unloaded, so that their static data is not lost (see
// DrawingLibraries.h).
__attribute__((constructor)) void KeepDrawingLibraries() { ycairo::KeepDrawingLibrariesLoaded(); }

}  // namespace

// The module's factory with one reference for the caller: the live one again,
// or a new one with the plug-in's class. Host's loading thread.
TP_VST3_EXPORT IPluginFactory* PLUGIN_API GetPluginFactory() {
  if (gFactory) {
    gFactory->addRef();
    return gFactory;
  }
  if (!(gOnce & kFactoryInfoDone)) {
    gOnce |= kFactoryInfoDone;
    gFactoryInfo = tarlix_vst3::InitFactoryInfo();
  }
  gFactory = new (std::nothrow) CPluginFactory(*gFactoryInfo, &gFactory);
  if (!gFactory) return nullptr;
  if (!(gOnce & kClassInfoDone)) {
    gOnce |= kClassInfoDone;
    gClassInfo = tarlix_vst3::InitClassInfo(tarlix_vst3::kClassId.toTUID());
  }
  // No exception may reach the host: a factory that cannot register its class is no factory.
  try {
    gFactory->registerClass(gClassInfo, tarlix_vst3::CreateVst3Instance, nullptr);
  } catch (...) {
    gFactory->release();  // clears gFactory
    return nullptr;
  }
  return gFactory;
}

#if defined(_WIN32)
namespace {

// The module instance handle, recorded when the module is loaded.
HINSTANCE gModuleInstance = nullptr;

}  // namespace

// The loader calls this at load and unload. Records the module instance handle
// and makes it the handle the editor loads its bitmaps and font from: InitDll
// does that too, but hosts need not call InitDll, and an editor without its
// resources would draw nothing.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    gModuleInstance = instance;
    SetThisModuleInstance(instance);
  }
  return TRUE;
}

// Windows hosts call this after loading the module: the recorded instance
// handle becomes the handle of the editor's resources. True.
TP_VST3_EXPORT bool InitDll() {
  SetThisModuleInstance(gModuleInstance);
  return true;
}
#else
// Linux hosts call this right after loading the module (the dlopen handle). True.
TP_VST3_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/) {
  ++gModuleEntries;
  return true;
}

// Linux hosts call this before unloading the module. True.
TP_VST3_EXPORT bool ModuleExit() {
  if (gModuleEntries > 0) --gModuleEntries;
  return true;
}

// The editor finds its bitmaps and font among this module's own resources
// (linked in), so there is nothing to record: true.
TP_VST3_EXPORT bool InitDll() { return true; }
#endif

// True; nothing to release.
TP_VST3_EXPORT bool ExitDll() { return true; }
