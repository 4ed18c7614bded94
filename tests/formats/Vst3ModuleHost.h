#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include "vst3/FUID.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"
#include "vst3/IPluginFactory3.h"
#include "vst3/IProcessContextRequirements.h"
#include "vst3/hosting/HostApplication.h"
#include "vst3/hosting/MemoryStream.h"
#include "vst3/hosting/ParameterChanges.h"

// A minimal host for the module tests: loads the built bundle once per test
// process (Linux: dlopen, ModuleEntry; Windows: LoadLibrary, InitDll) and
// speaks to it only through the VST3 interfaces. Test thread only.
namespace tp_test::vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

inline constexpr ParamID kPresetId = 0x70727374;  // 'prst'
inline constexpr ParamID kBypassId = 0x62706173;  // 'bpas'
#if defined(_WIN32)
// The class ID in the COM-compatible (Windows) layout, written out byte by byte.
inline constexpr unsigned char kClassIdBytes[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                                    0x54, 0x72, 0x6C, 0x78, 0x50, 0x6C, 0x6D, 0x6F};
#else
// The class ID in the plain (Linux) layout, written out byte by byte.
inline constexpr unsigned char kClassIdBytes[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                                    0x54, 0x72, 0x6C, 0x78, 0x50, 0x6C, 0x6D, 0x6F};
#endif

// The loaded module: its dlopen handle and entry points.
struct Module {
  void* handle = nullptr;
  IPluginFactory*(PLUGIN_API* getFactory)() = nullptr;
  bool (*moduleEntry)(void*) = nullptr;
  bool (*moduleExit)() = nullptr;
  bool (*initDll)() = nullptr;
  bool (*exitDll)() = nullptr;
  std::string error;

  // The bundle's binary: Contents/<cpu>-linux/TarlixPlumo.so inside TP_VST3_BUNDLE.
  static std::string BinaryPath() { return TP_VST3_BINARY; }

  // The module of this test process, loaded and entered on first use.
  static Module& Get() {
    static Module module = Load();
    return module;
  }

 private:
#if defined(_WIN32)
  template <typename F>
  static F Entry(void* handle, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)));
  }
  static Module Load() {
    Module m;
    m.handle = LoadLibraryA(BinaryPath().c_str());
    if (!m.handle) {
      m.error = "LoadLibrary failed with error " + std::to_string(GetLastError());
      return m;
    }
    m.getFactory = Entry<IPluginFactory*(PLUGIN_API*)()>(m.handle, "GetPluginFactory");
    m.initDll = Entry<bool (*)()>(m.handle, "InitDll");
    m.exitDll = Entry<bool (*)()>(m.handle, "ExitDll");
    if (m.initDll) m.initDll();
    return m;
  }
#else
  static Module Load() {
    Module m;
    m.handle = dlopen(BinaryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m.handle) {
      const char* e = dlerror();
      m.error = e ? e : "dlopen failed";
      return m;
    }
    m.getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(m.handle, "GetPluginFactory"));
    m.moduleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(m.handle, "ModuleEntry"));
    m.moduleExit = reinterpret_cast<bool (*)()>(dlsym(m.handle, "ModuleExit"));
    m.initDll = reinterpret_cast<bool (*)()>(dlsym(m.handle, "InitDll"));
    m.exitDll = reinterpret_cast<bool (*)()>(dlsym(m.handle, "ExitDll"));
    if (m.moduleEntry) m.moduleEntry(m.handle);
    return m;
  }
#endif
};

// One reference to the module's factory, released at scope end.
class FactoryRef {
 public:
  FactoryRef() : mFactory(Module::Get().getFactory ? Module::Get().getFactory() : nullptr) {}
  ~FactoryRef() {
    if (mFactory) mFactory->release();
  }
  FactoryRef(const FactoryRef&) = delete;
  FactoryRef& operator=(const FactoryRef&) = delete;
  IPluginFactory* operator->() const { return mFactory; }
  IPluginFactory* get() const { return mFactory; }

 private:
  IPluginFactory* mFactory;
};

// One plug-in instance as a host holds it: the component (created through the
// factory), its processor and controller interfaces, initialised with a host
// context. Released and terminated at scope end.
class Instance {
 public:
  explicit Instance(bool initialise = true) {
    FactoryRef factory;
    if (!factory.get()) return;
    void* obj = nullptr;
    if (factory->createInstance(reinterpret_cast<const char*>(kClassIdBytes), IComponent::iid, &obj) !=
        kResultOk)
      return;
    component = static_cast<IComponent*>(obj);
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
    if (initialise) initResult = component->initialize(hostContext);
  }
  ~Instance() {
    if (controller) controller->release();
    if (processor) processor->release();
    if (component) {
      component->terminate();
      component->release();
    }
    hostContext->release();
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool ok() const { return component && processor && controller; }

  // setupProcessing with the given sample size, maximum block and rate; its answer.
  tresult Setup(int32 sampleSize, int32 maxBlock, double rate = 44100.0) {
    ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
    return processor->setupProcessing(setup);
  }

  // The VST3 state saved through the edit controller (or the component).
  std::vector<uint8> SaveState(bool throughComponent = false) {
    auto* stream = new MemoryStream();
    if (throughComponent)
      component->getState(stream);
    else
      controller->getState(stream);
    std::vector<uint8> bytes = stream->getData();
    stream->release();
    return bytes;
  }

  // The VST3 state restored through one of the host's three calls: 'c' the
  // component's setState, 's' the controller's setState, 'k' the controller's
  // setComponentState (stream may be null); the call's answer.
  tresult RestoreState(char call, IBStream* stream) {
    if (call == 'c') return component->setState(stream);
    if (call == 's') return controller->setState(stream);
    if (call == 'k') return controller->setComponentState(stream);
    return kResultFalse;
  }

  // Normalized value of the plug-in parameter with host ID id.
  double Normalized(ParamID id) { return controller->getParamNormalized(id); }

  IHostApplication* hostContext = new HostApplication("vst3_module_tests");
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  tresult initResult = kResultFalse;
};

// Host-side audio of one process call: per-channel sample buffers of exactly
// the block's length (so a sanitizer sees any access past them), the bus
// records and the process data, for 32- or 64-bit samples.
template <typename Sample>
class Block {
 public:
  Block(int inChannels, int outChannels, int frames)
      : in(static_cast<size_t>(inChannels), std::vector<Sample>(static_cast<size_t>(frames), Sample(0))),
        out(static_cast<size_t>(outChannels), std::vector<Sample>(static_cast<size_t>(frames), Sample(0))) {
    for (auto& c : in) inPtr.push_back(c.data());
    for (auto& c : out) outPtr.push_back(c.data());
    inBus.numChannels = inChannels;
    outBus.numChannels = outChannels;
    SetPointers(inBus, inPtr);
    SetPointers(outBus, outPtr);
    data.processMode = kRealtime;
    data.symbolicSampleSize = sizeof(Sample) == 8 ? kSample64 : kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
  }

  std::vector<std::vector<Sample>> in, out;
  std::vector<Sample*> inPtr, outPtr;
  AudioBusBuffers inBus{}, outBus{};
  ProcessData data{};

 private:
  static void SetPointers(AudioBusBuffers& bus, std::vector<Sample*>& ptrs) {
    if constexpr (sizeof(Sample) == 8)
      bus.channelBuffers64 = ptrs.data();
    else
      bus.channelBuffers32 = ptrs.data();
  }
};

}  // namespace tp_test::vst3host
