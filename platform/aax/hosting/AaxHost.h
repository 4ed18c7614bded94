#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostObjects.h"

// An AAX host of our own, for tests and the offline host: AaxModule loads a
// module and registers it (reading its whole description back), AaxInstance
// runs one instance of its effect the way a host does (create procedure 0,
// Initialize with a controller, parameters, chunks, render through the
// registered render procedure with a context laid out as the component
// described it, release). Control calls and renders come from the caller's
// threads: renders may run on another thread than the control calls, as in a
// real host.
namespace aax_host {

class AaxModule {
 public:
  using RegisterPluginFn = ACFRESULT (*)(IACFUnknown*, IACFPluginDefinition**);
  using RegisterComponentFn = ACFRESULT (*)(IACFUnknown*, acfUInt32, IACFComponentDefinition**);
  using GetClassFactoryFn = ACFRESULT (*)(IACFUnknown*, const acfCLSID&, const acfIID&, void**);
  using HostFn = ACFRESULT (*)(IACFUnknown*);
  using GetSDKVersionFn = ACFRESULT (*)(acfUInt64*);

  AaxModule() = default;
  ~AaxModule() { Unload(); }
  AaxModule(const AaxModule&) = delete;
  AaxModule& operator=(const AaxModule&) = delete;

  // Loads a bundle's binary (or a binary given directly) and finds its seven
  // exports (dlopen; LoadLibrary on Windows). On failure false with a message; nothing is held.
  bool Load(const std::string& path, std::string& error);
  // Registration with a fresh host factory (hostFactory, when given, is used
  // instead: tests set its options), then ACFStartup. The registration result
  // is in RegisterResult(). False with a message when registration failed or
  // described no effect.
  bool Register(std::string& error, HostFactory* hostFactory = nullptr);
  // Releases the description, ACFShutdown (after a startup), then unloads the module.
  void Unload();

  bool Loaded() const { return mHandle != nullptr; }
  const std::string& BinaryPath() const { return mBinaryPath; }
  ACFRESULT RegisterResult() const { return mRegisterResult; }
  // The host factory of the registration and its collection (null before).
  HostFactory* Factory() const { return mFactory; }
  const HostCollection* Collection() const { return mFactory ? mFactory->Collection() : nullptr; }
  // The first effect of the collection, or null.
  const HostEffectDescriptor* Effect() const;

  RegisterPluginFn registerPlugin = nullptr;
  RegisterComponentFn registerComponent = nullptr;
  GetClassFactoryFn getClassFactory = nullptr;
  HostFn canUnloadNow = nullptr, startup = nullptr, shutdown = nullptr;
  GetSDKVersionFn getSDKVersion = nullptr;

  // The binary of a bundle: Name.aaxplugin/Contents/<uname -m>-linux/Name.aaxplugin
  // (Windows: Name.aaxplugin/Contents/x64/Name.aaxplugin); a path that is not a folder as it is.
  static std::string BinaryPathOf(const std::string& bundle);

 private:
  void* mHandle = nullptr;
  std::string mBinaryPath;
  HostFactory* mFactory = nullptr;  // one reference
  ACFRESULT mRegisterResult = 0;
  bool mStarted = false;
};

// A host parameter as the host reads it.
struct HostParameter {
  std::string id, name;
  int32_t steps = 0, type = 0;
  double defaultNormalized = 0.0;
  bool automatable = false;
};

class AaxInstance {
 public:
  AaxInstance() = default;
  ~AaxInstance() { Destroy(); }
  AaxInstance(const AaxInstance&) = delete;
  AaxInstance& operator=(const AaxInstance&) = delete;

  // Creates the instance of effect with component (its stem formats go to
  // the controller), initialises it at sampleRate, resets its private fields
  // and reads its parameters. False with a message on failure.
  bool Create(const HostEffectDescriptor& effect, const HostComponentDescriptor& component, float sampleRate,
              std::string& error);
  // Uninitialize and the host's last release.
  void Destroy();

  AAX_IACFEffectParameters_V4* Effect() const { return mEffect; }
  HostController* Controller() const { return mController; }
  HostRenderTransport& Transport() { return mTransport; }
  const std::vector<HostParameter>& Parameters() const { return mParameters; }
  int InputChannels() const { return mInChannels; }
  int OutputChannels() const { return mOutChannels; }

  // The host's update of a parameter and GenerateCoefficients, then its
  // answers to the plug-in's set-value requests. The update's result.
  AAX_Result Update(const std::string& id, double normalized);
  // Answers every pending set-value request with an update (as a host does).
  void AnswerRequests();
  // Saves the one chunk the way a host does (count, ID, size, get): the
  // record's data into data and the chunk ID into id. The first failing result, or 0.
  AAX_Result SaveChunk(AAX_CTypeID& id, std::vector<uint8_t>& data);
  // A record of header + data with this chunk ID, set into the plug-in, then the answers.
  AAX_Result LoadChunk(AAX_CTypeID id, const std::vector<uint8_t>& data);
  // Compares a record of header + data with the active state.
  AAX_Result CompareChunk(AAX_CTypeID id, const std::vector<uint8_t>& data, bool& equal);
  // ResetFieldData for every private field (as at instance start and before an offline render).
  void ResetFields();
  // Renders frames frames (any count) through the render procedure: inputs
  // and outputs hold InputChannels() / OutputChannels() arrays. Audio thread.
  void Render(const float* const* inputs, float* const* outputs, int32_t frames);
  // The context as laid out (one pointer per field), for tests that send odd contexts.
  std::vector<void*>& Context() { return mContext; }
  AAX_CProcessProc RenderProc() const { return mRender; }

 private:
  AAX_IACFEffectParameters_V4* mEffect = nullptr;  // one reference
  HostController* mController = nullptr;           // one reference
  HostRenderTransport mTransport;
  HostTransportNode mTransportNode{&mTransport};
  std::vector<HostParameter> mParameters;
  std::vector<ContextField> mFields;
  std::vector<void*> mContext;
  std::vector<std::unique_ptr<uint64_t[]>> mBlocks;
  std::vector<const float*> mInputs;
  std::vector<float*> mOutputs;
  std::vector<float> mMeterTaps;
  int32_t mFrames = 0;
  float mSampleRate = 44100.0f;
  int64_t mClock = 0;
  int mInChannels = 0, mOutChannels = 0;
  AAX_CProcessProc mRender = nullptr;
  bool mInitialized = false;
};

}  // namespace aax_host
