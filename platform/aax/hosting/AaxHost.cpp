/*
 * Loads an AAX plug-in binary, lets it describe itself into host-side objects, and runs one effect
 * instance from that description. AaxModule resolves a bundle to its binary, opens it, looks up
 * the ACF entry points, then Register (which needs Load first) calls the module's registration
 * with a HostFactory. AaxInstance takes an effect and component description, makes and initializes
 * the effect-parameters object with a HostController, builds the render context from the
 * component's fields and reads the parameter list. Update and the chunk calls forward to the
 * effect; Render fills the context's audio pointers, calls the render procedure, then advances
 * clock and transport.
 */
#include "AaxHost.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace aax_host {

namespace {

// The platform's module loader: LoadLibrary / GetProcAddress / FreeLibrary on
// Windows, dlopen / dlsym / dlclose elsewhere.
#if defined(_WIN32)
void* OpenModule(const std::string& path, std::string& why) {
  HMODULE module = LoadLibraryW(std::filesystem::path(path).wstring().c_str());
  if (!module) why = "LoadLibrary failed with error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(module);
}
void* ModuleSymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseModule(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
// The folder of the bundle's binary: Windows x64 AAX modules live in Contents/x64.
std::string BinaryFolder() { return "x64"; }
#else
void* OpenModule(const std::string& path, std::string& why) {
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here instead of at a
  // later call; RTLD_LOCAL keeps the module's symbols out of the global namespace.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    why = e ? e : "dlopen failed";
  }
  return handle;
}
void* ModuleSymbol(void* handle, const char* name) { return dlsym(handle, name); }
void CloseModule(void* handle) { dlclose(handle); }
std::string BinaryFolder() {
  utsname machine{};
  uname(&machine);
  // For example, an x86_64 machine gives "x86_64-linux".
  return std::string(machine.machine) + "-linux";
}
#endif

}  // namespace

// ---- AaxModule

std::string AaxModule::BinaryPathOf(const std::string& bundle) {
  std::error_code failed;
  // A file or missing path is used as given; the error_code overload keeps filesystem errors from
  // throwing, and they count as not a directory.
  if (!std::filesystem::is_directory(bundle, failed)) return bundle;
  std::string dir = bundle;
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  const size_t slash = dir.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? dir : dir.substr(slash + 1);
  return dir + "/Contents/" + BinaryFolder() + "/" + name;
}

bool AaxModule::Load(const std::string& path, std::string& error) {
  // A second Load first drops the previous module and factory.
  Unload();
  mBinaryPath = BinaryPathOf(path);
  std::string why;
  mHandle = OpenModule(mBinaryPath, why);
  if (!mHandle) {
    error = "cannot load " + mBinaryPath + ": " + why;
    return false;
  }
  // Only the first four entry points are required; startup, shutdown and getSDKVersion may be
  // null.
  registerPlugin = reinterpret_cast<RegisterPluginFn>(ModuleSymbol(mHandle, "ACFRegisterPlugin"));
  registerComponent = reinterpret_cast<RegisterComponentFn>(ModuleSymbol(mHandle, "ACFRegisterComponent"));
  getClassFactory = reinterpret_cast<GetClassFactoryFn>(ModuleSymbol(mHandle, "ACFGetClassFactory"));
  canUnloadNow = reinterpret_cast<HostFn>(ModuleSymbol(mHandle, "ACFCanUnloadNow"));
  startup = reinterpret_cast<HostFn>(ModuleSymbol(mHandle, "ACFStartup"));
  shutdown = reinterpret_cast<HostFn>(ModuleSymbol(mHandle, "ACFShutdown"));
  getSDKVersion = reinterpret_cast<GetSDKVersionFn>(ModuleSymbol(mHandle, "ACFGetSDKVersion"));
  if (!registerPlugin || !registerComponent || !getClassFactory || !canUnloadNow) {
    error = mBinaryPath + " is not an AAX module (an ACF entry point is missing)";
    Unload();
    return false;
  }
  return true;
}

bool AaxModule::Register(std::string& error, HostFactory* hostFactory) {
  if (!mHandle) {
    error = "no module loaded";
    return false;
  }
  // Lets Register run again on a loaded module; a caller's factory gets its own reference, given
  // back in Unload or the next Register.
  if (mFactory) mFactory->Release();
  if (hostFactory) hostFactory->AddRef();
  mFactory = hostFactory ? hostFactory : new HostFactory();
  IACFPluginDefinition* definition = nullptr;
  mRegisterResult = registerPlugin(mFactory, &definition);
  // The description is read from the host's own objects; the definition handed back is released at once.
  if (definition) definition->Release();
  if (mRegisterResult != ACF_OK) {
    error = "the module's registration failed (result " + std::to_string(mRegisterResult) + ")";
    return false;
  }
  if (!Effect()) {
    error = "the module describes no effect";
    return false;
  }
  // mStarted keeps startup to one call per load even if Register repeats; Unload resets it.
  if (startup && !mStarted) {
    startup(mFactory);
    mStarted = true;
  }
  return true;
}

const HostEffectDescriptor* AaxModule::Effect() const {
  const HostCollection* collection = Collection();
  return collection && !collection->Effects().empty() ? collection->Effects().front().descriptor : nullptr;
}

void AaxModule::Unload() {
  // Order: the factory is released, then shutdown runs, then the module is closed, after which its
  // function pointers would point into unmapped code and are cleared.
  if (mFactory) mFactory->Release();
  mFactory = nullptr;
  if (mHandle) {
    if (mStarted && shutdown) shutdown(nullptr);
    mStarted = false;
    CloseModule(mHandle);
  }
  mHandle = nullptr;
  registerPlugin = nullptr;
  registerComponent = nullptr;
  getClassFactory = nullptr;
  canUnloadNow = startup = shutdown = nullptr;
  getSDKVersion = nullptr;
}

// ---- AaxInstance

bool AaxInstance::Create(const HostEffectDescriptor& effect, const HostComponentDescriptor& component,
                         float sampleRate, std::string& error) {
  // Create on a live instance first tears down the previous one.
  Destroy();
  using CreateProc = IACFUnknown* (*)();
  auto create = reinterpret_cast<CreateProc>(effect.ProcPtr(kAAX_ProcPtrID_Create_EffectParameters));
  if (!create) {
    error = "the effect has no effect-parameters procedure";
    return false;
  }
  IACFUnknown* object = create();
  if (!object) {
    error = "the effect's create procedure made no object";
    return false;
  }
  void* out = nullptr;
  if (object->QueryInterface(IID_IAAXEffectParametersV4, &out) != ACF_OK || !out) {
    // Not ours to keep: a reference is taken and given back, which deletes it.
    object->AddRef();
    object->Release();
    error = "the effect's object has no effect-parameters interface";
    return false;
  }
  mEffect = static_cast<AAX_IACFEffectParameters_V4*>(out);

  const HostPropertyMap* properties = component.Properties();
  const int32_t inFormat =
      properties ? static_cast<int32_t>(properties->Value(AAX_eProperty_InputStemFormat)) : 0;
  const int32_t outFormat =
      properties ? static_cast<int32_t>(properties->Value(AAX_eProperty_OutputStemFormat)) : 0;
  mInChannels = AAX_STEM_FORMAT_CHANNEL_COUNT(inFormat);
  mOutChannels = AAX_STEM_FORMAT_CHANNEL_COUNT(outFormat);
  mSampleRate = sampleRate;
  mController = new HostController(sampleRate, inFormat, outFormat, &mTransport);
  mController->SetEffectParameters(mEffect);
  const AAX_Result initialized = mEffect->Initialize(mController);
  // Set before the result is checked, so Destroy calls Uninitialize even after a failed
  // Initialize.
  mInitialized = true;
  if (initialized != AAX_SUCCESS) {
    error = "the effect's Initialize failed (result " + std::to_string(initialized) + ")";
    return false;
  }

  // The context as the component described it: one pointer per field.
  mRender = component.RenderProc();
  mFields = component.Fields();
  // The context has one slot per index up to the highest; fields at 0, 2 and 5 give six slots with
  // 1, 3 and 4 null. No fields give an empty context, and Render then does nothing.
  AAX_CFieldIndex last = -1;
  for (const auto& f : mFields) last = std::max(last, f.index);
  mContext.assign(static_cast<size_t>(last + 1), nullptr);
  mInputs.assign(static_cast<size_t>(mInChannels), nullptr);
  mOutputs.assign(static_cast<size_t>(mOutChannels), nullptr);
  for (const auto& f : mFields) {
    void*& slot = mContext[static_cast<size_t>(f.index)];
    switch (f.kind) {
      case ContextField::kAudioIn:
        // The slot holds the channel-pointer array itself; Render rewrites its entries each block
        // without resizing it, so this pointer stays valid.
        slot = mInputs.data();
        break;
      case ContextField::kAudioOut:
        slot = mOutputs.data();
        break;
      case ContextField::kBufferLength:
        slot = &mFrames;
        break;
      case ContextField::kSampleRate:
        slot = &mSampleRate;
        break;
      case ContextField::kClock:
        slot = &mClock;
        break;
      case ContextField::kMIDINode:
        slot = static_cast<AAX_IMIDINode*>(&mTransportNode);
        break;
      case ContextField::kMeters:
        mMeterTaps.assign(f.meterCount, 0.0f);
        slot = mMeterTaps.data();
        break;
      case ContextField::kPrivateData: {
        // Size rounded up to 8-byte words plus one spare, zero-filled: a size of 20 gives 3 + 1 =
        // 4 words.
        const size_t words = (static_cast<size_t>(f.size) + 7) / 8 + 1;
        mBlocks.push_back(std::make_unique<uint64_t[]>(words));
        slot = mBlocks.back().get();
        break;
      }
      case ContextField::kOther:
        break;
    }
  }
  // Lets the effect fill each private-data block before the first render.
  ResetFields();

  // The parameter set, as a host reads it.
  mParameters.clear();
  int32_t count = 0;
  // The result is not checked; on failure count stays 0 and no parameters are listed.
  mEffect->GetNumberOfParameters(&count);
  for (int32_t i = 0; i < count; ++i) {
    HostString id, name;
    // An index whose ID cannot be read is skipped, so the list may be shorter than count; other
    // failed getters leave the HostParameter defaults.
    if (mEffect->GetParameterIDFromIndex(i, &id) != AAX_SUCCESS) continue;
    HostParameter p;
    p.id = id.Text();
    mEffect->GetParameterName(p.id.c_str(), &name);
    p.name = name.Text();
    mEffect->GetParameterNumberOfSteps(p.id.c_str(), &p.steps);
    mEffect->GetParameterType(p.id.c_str(), &p.type);
    mEffect->GetParameterDefaultNormalizedValue(p.id.c_str(), &p.defaultNormalized);
    AAX_CBoolean automatable = 0;
    mEffect->GetParameterIsAutomatable(p.id.c_str(), &automatable);
    p.automatable = automatable != 0;
    mParameters.push_back(p);
  }
  return true;
}

void AaxInstance::ResetFields() {
  if (!mEffect) return;
  for (const auto& f : mFields)
    if (f.kind == ContextField::kPrivateData)
      mEffect->ResetFieldData(f.index, mContext[static_cast<size_t>(f.index)], static_cast<uint32_t>(f.size));
}

void AaxInstance::Destroy() {
  if (mEffect) {
    // Uninitialize only if Initialize was called, then the reference taken by QueryInterface is
    // released.
    if (mInitialized) mEffect->Uninitialize();
    mEffect->Release();
  }
  mEffect = nullptr;
  mInitialized = false;
  if (mController) {
    // The controller is detached from the effect before its release.
    mController->SetEffectParameters(nullptr);
    mController->Release();
  }
  mController = nullptr;
  mContext.clear();
  mBlocks.clear();
  mFields.clear();
  mParameters.clear();
  mRender = nullptr;
}

AAX_Result AaxInstance::Update(const std::string& id, double normalized) {
  if (!mEffect) return AAX_ERROR_NULL_OBJECT;
  // The update's result is returned, but coefficients are regenerated and requests answered either
  // way.
  const AAX_Result result =
      mEffect->UpdateParameterNormalizedValue(id.c_str(), normalized, AAX_eUpdateSource_Parameter);
  mEffect->GenerateCoefficients();
  AnswerRequests();
  return result;
}

void AaxInstance::AnswerRequests() {
  if (!mEffect || !mController) return;
  // Answers may make further requests: a few rounds at most.
  for (int round = 0; round < 4; ++round) {
    const auto requests = mController->Automation()->TakeRequests();
    if (requests.empty()) return;
    for (const auto& r : requests)
      mEffect->UpdateParameterNormalizedValue(r.id.c_str(), r.normalized, AAX_eUpdateSource_Chunk);
    mEffect->GenerateCoefficients();
  }
}

AAX_Result AaxInstance::SaveChunk(AAX_CTypeID& id, std::vector<uint8_t>& data) {
  if (!mEffect) return AAX_ERROR_NULL_OBJECT;
  int32_t count = 0;
  AAX_Result r = mEffect->GetNumberOfChunks(&count);
  if (r != AAX_SUCCESS) return r;
  // Only the effect's first chunk is saved; an effect with none answers
  // AAX_ERROR_INVALID_CHUNK_INDEX.
  if (count < 1) return AAX_ERROR_INVALID_CHUNK_INDEX;
  r = mEffect->GetChunkIDFromIndex(0, &id);
  if (r != AAX_SUCCESS) return r;
  uint32_t size = 0;
  r = mEffect->GetChunkSize(id, &size);
  if (r != AAX_SUCCESS) return r;
  // A uint64_t buffer keeps the record 8-byte aligned; header plus data is rounded up to words,
  // plus one spare, and zero-filled.
  std::vector<uint64_t> record((kAAX_ChunkHeaderSize + size + 7) / 8 + 1, 0);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  chunk->fChunkID = id;
  chunk->fSize = static_cast<int32_t>(size);
  r = mEffect->GetChunk(id, chunk);
  if (r != AAX_SUCCESS) return r;
  // The effect may rewrite fSize; clamping to [0, size] keeps the copy inside the buffer, e.g. 500
  // with size 400 copies 400, a negative size copies nothing.
  const int32_t written = std::clamp<int32_t>(chunk->fSize, 0, static_cast<int32_t>(size));
  const auto* bytes = reinterpret_cast<const uint8_t*>(record.data()) + kAAX_ChunkHeaderSize;
  data.assign(bytes, bytes + written);
  return AAX_SUCCESS;
}

namespace {

// A chunk record of header + data, 8-byte aligned.
std::vector<uint64_t> MakeRecord(AAX_CTypeID id, const std::vector<uint8_t>& data) {
  std::vector<uint64_t> record((kAAX_ChunkHeaderSize + data.size() + 7) / 8 + 1, 0);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  chunk->fSize = static_cast<int32_t>(data.size());
  chunk->fChunkID = id;
  if (!data.empty())
    std::memcpy(reinterpret_cast<uint8_t*>(record.data()) + kAAX_ChunkHeaderSize, data.data(), data.size());
  return record;
}

}  // namespace

AAX_Result AaxInstance::LoadChunk(AAX_CTypeID id, const std::vector<uint8_t>& data) {
  if (!mEffect) return AAX_ERROR_NULL_OBJECT;
  const auto record = MakeRecord(id, data);
  // Parameter changes the effect requested while taking the chunk are answered afterwards.
  const AAX_Result r = mEffect->SetChunk(id, reinterpret_cast<const AAX_SPlugInChunk*>(record.data()));
  AnswerRequests();
  return r;
}

AAX_Result AaxInstance::CompareChunk(AAX_CTypeID id, const std::vector<uint8_t>& data, bool& equal) {
  if (!mEffect) return AAX_ERROR_NULL_OBJECT;
  const auto record = MakeRecord(id, data);
  AAX_CBoolean same = 0;
  const AAX_Result r =
      mEffect->CompareActiveChunk(reinterpret_cast<const AAX_SPlugInChunk*>(record.data()), &same);
  // equal is set even when the comparison fails.
  equal = same != 0;
  return r;
}

void AaxInstance::Render(const float* const* inputs, float* const* outputs, int32_t frames) {
  // Without a render procedure or fields nothing runs, and clock and transport stay put.
  if (!mRender || mContext.empty()) return;
  // Null inputs or outputs leave every channel pointer null; otherwise each array must hold at
  // least that many channels.
  for (int c = 0; c < mInChannels; ++c) mInputs[static_cast<size_t>(c)] = inputs ? inputs[c] : nullptr;
  for (int c = 0; c < mOutChannels; ++c) mOutputs[static_cast<size_t>(c)] = outputs ? outputs[c] : nullptr;
  mFrames = frames;
  // The render procedure takes a begin/end range of context pointers; this passes exactly one.
  void* const contexts[1] = {mContext.data()};
  mRender(contexts, contexts + 1);
  // Clock and transport advance after the render call, so the block just rendered saw the position
  // before it.
  mClock += frames;
  mTransport.sampleLocation.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace aax_host
