/*
 * Wraps an IPlugBase as the AAX effect-parameters object. AddAaxChannelConfig describes each
 * component's context fields and properties, and ResetFieldData stores this object's address in
 * the instance field so the static render procedure can find it. EffectInit registers the host
 * parameters and reads the host's rate and stem formats. Host updates pass through the library
 * first and then reach the IParam under the plug-in lock. The state travels as one chunk from
 * SerializeParams, and GetChunk only answers after GetChunkSize has reported the same size.
 */
#include "IPlugAAX.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ByteChunk.h"
#include "IGraphics.h"
#include "IParam.h"
#include "ScopedDenormalGuard.h"
#include "aax/AAX_Guarded.h"

namespace {

// Position 7 of the context, since the macro divides the member's offset by the pointer size;
// ResetFieldData matches on it.
constexpr AAX_CFieldIndex kInstanceField = AAX_FIELD_INDEX(AAX_SIPlugRenderContext, mInstance);

// A value that is not a number fails the first test and becomes 0; 1.3 becomes 1 and -0.2 becomes
// 0.
double LimitNormalized(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }

}  // namespace

// ---- Description

AAX_Result AddAaxChannelConfig(AAX_IEffectDescriptor* descriptor, const AaxSetupInfo* setup) {
  if (!descriptor || !setup) return AAX_ERROR_NULL_OBJECT;
  AAX_IComponentDescriptor* component = descriptor->NewComponentDescriptor();
  if (!component) return AAX_ERROR_NULL_OBJECT;
  using Ctx = AAX_SIPlugRenderContext;
  // Results are ORed together, so only success versus failure is meaningful, not which call
  // failed.
  AAX_Result err = AAX_SUCCESS;
  err |= component->AddAudioIn(AAX_FIELD_INDEX(Ctx, mInputs));
  err |= component->AddAudioOut(AAX_FIELD_INDEX(Ctx, mOutputs));
  err |= component->AddAudioBufferLength(AAX_FIELD_INDEX(Ctx, mBufferLength));
  // Fields 3 to 6 are filled whichever branch is taken, which keeps mInstance at index 7.
  err |= setup->mNeedsGlobalMIDI ? component->AddMIDINode(AAX_FIELD_INDEX(Ctx, mGlobalNode),
                                                          AAX_eMIDINodeType_Global, "Global", 0xFFFF)
                                 : component->AddPrivateData(AAX_FIELD_INDEX(Ctx, mGlobalNode), 4);
  err |= setup->mNeedsInputMIDI ? component->AddMIDINode(AAX_FIELD_INDEX(Ctx, mInputNode),
                                                         AAX_eMIDINodeType_LocalInput, "MIDI In", 0xFFFF)
                                : component->AddPrivateData(AAX_FIELD_INDEX(Ctx, mInputNode), 4);
  err |= setup->mNeedsTransport ? component->AddMIDINode(AAX_FIELD_INDEX(Ctx, mTransportNode),
                                                         AAX_eMIDINodeType_Transport, "Transport", 0xFFFF)
                                : component->AddPrivateData(AAX_FIELD_INDEX(Ctx, mTransportNode), 4);
  err |= setup->mNumMeters > 0 && setup->mMeterIDs
             ? component->AddMeters(AAX_FIELD_INDEX(Ctx, mMeters), setup->mMeterIDs,
                                    static_cast<uint32_t>(setup->mNumMeters))
             : component->AddPrivateData(AAX_FIELD_INDEX(Ctx, mMeters), 4);
  // The block is exactly one pointer wide; ResetFieldData writes the instance address into it.
  err |= component->AddPrivateData(kInstanceField, static_cast<int32_t>(sizeof(IPlugAAX*)));
  // Without a formats array no stem is added, whatever the count.
  for (int32_t i = 0; i < setup->mNumAuxOutputStems && setup->mAuxOutputStemFormats; ++i)
    err |= component->AddAuxOutputStem(0, setup->mAuxOutputStemFormats[i], "Aux Output");

  AAX_IPropertyMap* properties = component->NewPropertyMap();
  // The component is never added to the descriptor when no property map comes back.
  if (!properties) return err | AAX_ERROR_NULL_OBJECT;
  err |= properties->AddProperty(AAX_eProperty_LatencyContribution, setup->mLatency);
  err |= properties->AddProperty(AAX_eProperty_InputStemFormat, setup->mInputStemFormat);
  err |= properties->AddProperty(AAX_eProperty_OutputStemFormat, setup->mOutputStemFormat);
  err |= properties->AddProperty(AAX_eProperty_CanBypass, setup->mCanBypass ? 1 : 0);
  if (setup->mUseHostGeneratedGUI) err |= properties->AddProperty(AAX_eProperty_UsesClientGUI, 1);
  err |= properties->AddProperty(AAX_eProperty_ManufacturerID, static_cast<int32_t>(setup->mManufacturerID));
  err |= properties->AddProperty(AAX_eProperty_ProductID, static_cast<int32_t>(setup->mProductID));
  err |= properties->AddProperty(AAX_eProperty_PlugInID_Native, static_cast<int32_t>(setup->mPluginID));
  if (setup->mAudiosuiteID != AAX_FourCC("none"))
    err |= properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite,
                                   static_cast<int32_t>(setup->mAudiosuiteID));

  // Only the transport variant reads the host tempo, and the node is there only when the setup
  // asked for it.
  err |= component->AddProcessProc_Native(
      setup->mNeedsTransport ? &IPlugAAX::RenderProc : &IPlugAAX::RenderProcNoTransport, properties, nullptr,
      nullptr);
  err |= descriptor->AddComponent(component);
  return err;
}

// ---- Construction

IPlugAAX::IPlugAAX(int nParams, const char* channelIOList, int nPresets, const char* effectName,
                   const char* productName, const char* makerName, int version, int32_t uniqueID,
                   int32_t makerID, int latency, bool doesMidi, bool doesChunks, bool isInstrument,
                   int nSideChainChannels)
    : IPlugBase(nParams, channelIOList, nPresets, effectName, productName, makerName, version, uniqueID,
                makerID, latency, doesMidi, doesChunks, isInstrument, nSideChainChannels) {
  SetHostBlockSize(kBlockFrames);
  // Index 0 gets "1": with 3 parameters the identifiers are "1", "2", "3".
  for (int i = 0; i < nParams; ++i) mParamIds.push_back(std::to_string(i + 1));
  mIn.assign(static_cast<size_t>(NInChannels()), std::vector<double>(kBlockFrames, 0.0));
  mOut.assign(static_cast<size_t>(NOutChannels()), std::vector<double>(kBlockFrames, 0.0));
  // The pointer arrays point into mIn and mOut storage, so those vectors must not be reassigned or
  // resized afterwards.
  for (auto& c : mIn) mInPtr.push_back(c.data());
  for (auto& c : mOut) mOutPtr.push_back(c.data());
  // Until EffectInit reads the host's stem formats, every plug-in channel counts as connected.
  mInStemChannels.store(NInChannels());
  mOutStemChannels.store(NOutChannels());
}

IPlugAAX::~IPlugAAX() = default;

const char* IPlugAAX::ParamIdentifier(int index) const {
  return index >= 0 && index < static_cast<int>(mParamIds.size())
             ? mParamIds[static_cast<size_t>(index)].c_str()
             : nullptr;
}

int IPlugAAX::ParamIndexOfIdentifier(AAX_CParamID id) const {
  if (!id) return -1;
  const int n = std::atoi(id);  // "MasterBypassID" reads as 0
  // "12" gives index 11; 0, anything below it and anything above NParams give -1.
  return n >= 1 && n <= NParams() ? n - 1 : -1;
}

bool IPlugAAX::IsBypassed() const {
  // Acquire pairs with the release stores in EffectInit and Uninitialize.
  const AAX_CParameter<bool>* bypass = mBypass.load(std::memory_order_acquire);
  return bypass && bypass->GetValue();
}

AAX_Result IPlugAAX::EffectInit() {
  // Parameters are registered only on the first call; a later call still rereads the rate and the
  // stem formats.
  if (NumParameters() == 0) {
    mBypass.store(AddMasterBypassParameter(), std::memory_order_release);
    for (int i = 0; i < NParams(); ++i) AddIPlugParameter(mParamIds[static_cast<size_t>(i)], *ParamAt(i));
  }
  if (AAX_IACFController* controller = Controller()) {
    AAX_CSampleRate rate = 0.0f;
    if (controller->GetSampleRate(&rate) == AAX_SUCCESS) SetHostSampleRate(rate);
    int32_t inFormat = 0, outFormat = 0;
    // The count is capped at the plug-in's channels: a stereo stem on a one-input plug-in gives 1.
    if (controller->GetInputStemFormat(&inFormat) == AAX_SUCCESS)
      mInStemChannels.store(std::min(AAX_STEM_FORMAT_CHANNEL_COUNT(inFormat), NInChannels()));
    if (controller->GetOutputStemFormat(&outFormat) == AAX_SUCCESS)
      mOutStemChannels.store(std::min(AAX_STEM_FORMAT_CHANNEL_COUNT(outFormat), NOutChannels()));
  }
  // Channels past the host's stem are marked unconnected.
  for (int c = 0; c < NInChannels(); ++c) SetInChannelConnected(c, c < mInStemChannels.load());
  for (int c = 0; c < NOutChannels(); ++c) SetOutChannelConnected(c, c < mOutStemChannels.load());
  ResetProcessing();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::Uninitialize() {
  {
    // Render holds the same lock while it reads the bypass, so it never sees the pointer cleared
    // partway through a buffer.
    WDL_MutexLock lock(&PluginLock());
    mBypass.store(nullptr, std::memory_order_release);
  }
  return AAX_CIPlugParameters::Uninitialize();
}

// ---- Parameter updates

AAX_Result IPlugAAX::UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) {
  return AAX_Guarded([&] { return UpdateParameter(id, value, source); });
}

AAX_Result IPlugAAX::UpdateParameter(AAX_CParamID id, double value, int32_t source) {
  // Unknown identifiers are refused before the library or the plug-in sees the value.
  if (!FindParameter(id)) return AAX_ERROR_INVALID_PARAMETER_ID;
  // A value that is not a number is refused and changes nothing.
  if (std::isnan(value)) return AAX_ERROR_INVALID_ARGUMENT;
  // The library's copy changes first; if it refuses, the plug-in parameter stays untouched.
  const AAX_Result result = AAX_CIPlugParameters::UpdateParameterNormalizedValue(id, value, source);
  if (result != AAX_SUCCESS) return result;
  // The bypass identifier maps to -1, so only the library's value changes, though the change is
  // still counted.
  const int index = ParamIndexOfIdentifier(id);
  if (index >= 0) {
    WDL_MutexLock lock(&PluginLock());
    IParam* param = ParamAt(index);
    // The clamp keeps FromNormalized and the editor within 0 to 1.
    const double normalized = LimitNormalized(value);
    // A host's echo of the value the parameter already holds (its answer to a
    // chunk restore) keeps the plain value as restored instead of re-rounding it.
    if (normalized != param->ToNormalized(param->Value()))
      param->StoreValue(param->FromNormalized(normalized));
    if (IGraphics* graphics = EditorGraphics()) graphics->PushParamValue(index, normalized, true);
    ApplyParameterChange(index, kOriginHost);
  }
  CountChange();
  return AAX_SUCCESS;
}

// ---- Fields

AAX_Result IPlugAAX::ResetFieldData(AAX_CFieldIndex index, void* block, uint32_t size) const {
  if (!block) return AAX_ERROR_NULL_ARGUMENT;
  std::memset(block, 0, size);
  // Only the instance field, and only when it is large enough, gets the address; every other block
  // stays zero.
  if (index == kInstanceField && size >= sizeof(IPlugAAX*)) {
    const IPlugAAX* self = this;
    std::memcpy(block, &self, sizeof(self));
  }
  return AAX_SUCCESS;
}

// ---- Chunk

AAX_Result IPlugAAX::GetNumberOfChunks(int32_t* count) const {
  if (!count) return AAX_ERROR_NULL_ARGUMENT;
  *count = 1;
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const {
  if (!id) return AAX_ERROR_NULL_ARGUMENT;
  // A bad index also clears the answer.
  if (index != 0) {
    *id = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
  }
  *id = ChunkID();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkSize(AAX_CTypeID id, uint32_t* size) const {
  if (!size) return AAX_ERROR_NULL_ARGUMENT;
  *size = 0;
  // The size is already zeroed, so every failure answers 0.
  if (id != ChunkID()) return AAX_ERROR_INVALID_CHUNK_ID;
  return AAX_Guarded([&] {
    ByteChunk state;
    // SerializeParams is not const, hence the cast.
    if (!const_cast<IPlugAAX*>(this)->SerializeParams(state)) return AAX_ERROR_INVALID_CHUNK_ID;
    *size = static_cast<uint32_t>(state.Size());
    // Kept for GetChunk, which refuses any state of another size.
    mReportedChunkSize.store(state.Size(), std::memory_order_relaxed);
    return AAX_SUCCESS;
  });
}

AAX_Result IPlugAAX::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const {
  if (id != ChunkID()) return AAX_ERROR_INVALID_CHUNK_ID;
  if (!chunk) return AAX_ERROR_NULL_ARGUMENT;
  return AAX_Guarded([&] {
    ByteChunk state;
    if (!const_cast<IPlugAAX*>(this)->SerializeParams(state)) return AAX_ERROR_INVALID_CHUNK_ID;
    // The host's record holds the header and the size last answered by
    // GetChunkSize; a state of any other size would not fit it.
    if (state.Size() != mReportedChunkSize.load(std::memory_order_relaxed))
      return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    chunk->fSize = state.Size();
    // The state bytes go right after the host's chunk header.
    std::memcpy(reinterpret_cast<unsigned char*>(chunk) + kAAX_ChunkHeaderSize, state.Bytes(),
                static_cast<size_t>(state.Size()));
    return AAX_SUCCESS;
  });
}

AAX_Result IPlugAAX::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
  // The ID is checked before the pointer, so a wrong ID is reported even when the chunk is null.
  if (id != ChunkID()) return AAX_ERROR_INVALID_CHUNK_ID;
  if (!chunk) return AAX_ERROR_NULL_ARGUMENT;
  // A negative size is refused; past the plug-in state nothing is read, so an
  // absurd size never reads beyond what the state can hold.
  if (chunk->fSize < 0) return AAX_ERROR_MALFORMED_CHUNK;
  return AAX_Guarded([&] { return RestoreChunk(*chunk); });
}

AAX_Result IPlugAAX::RestoreChunk(const AAX_SPlugInChunk& chunk) {
  // Everything that allocates comes before the first value changes: a
  // restore that fails for want of memory changes nothing.
  ByteChunk current;
  // The current state is serialized only to learn its length: with fSize 10000 and an 80-byte
  // state, 80 bytes are read.
  SerializeParams(current);
  const int bytes = std::min(chunk.fSize, current.Size());
  ByteChunk data;
  data.PutBytes(reinterpret_cast<const unsigned char*>(&chunk) + kAAX_ChunkHeaderSize, bytes);
  // Reading starts at offset 0 of the copied bytes.
  UnserializeParams(data, 0);
  // The host's parameters follow the restored values (set-value requests;
  // the host answers with updates). Without the plug-in lock.
  for (int i = 0; i < NParams(); ++i) {
    const IParam* param = ParamAt(i);
    // Parameters without a registered host parameter are skipped.
    if (AAX_IParameter* hostParam = FindParameter(ParamIdentifier(i)))
      hostParam->SetNormalizedValue(param->ToNormalized(param->Value()));
  }
  // The editor's controls take the restored values.
  PushAllParamValues();
  CountChange();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* equal) const {
  if (!chunk || !equal) return AAX_ERROR_NULL_ARGUMENT;
  *equal = 1;
  // A chunk with another ID is reported as equal.
  if (chunk->fChunkID != ChunkID()) return AAX_SUCCESS;
  // A record too short to hold every value cannot equal the active state.
  const int need = static_cast<int>(sizeof(int32_t)) + NParams() * static_cast<int>(sizeof(double));
  if (chunk->fSize < need) {
    *equal = 0;
    return AAX_SUCCESS;
  }
  const unsigned char* data = reinterpret_cast<const unsigned char*>(chunk) + kAAX_ChunkHeaderSize;
  for (int i = 0; i < NParams(); ++i) {
    double stored = 0.0;
    std::memcpy(&stored, data + sizeof(int32_t) + sizeof(double) * static_cast<size_t>(i), sizeof(double));
    // Values are compared as floats within 1e-5; a value that is not a number fails the test and
    // counts as different.
    const float a = static_cast<float>(ParamAt(i)->Value());
    const float b = static_cast<float>(stored);
    if (!(std::fabs(a - b) < 1e-5f)) {
      *equal = 0;
      break;
    }
  }
  return AAX_SUCCESS;
}

// ---- Render

void AAX_CALLBACK IPlugAAX::RenderProc(void* const contextsBegin[], const void* contextsEnd) {
  RenderAll(contextsBegin, contextsEnd, true);
}

void AAX_CALLBACK IPlugAAX::RenderProcNoTransport(void* const contextsBegin[], const void* contextsEnd) {
  RenderAll(contextsBegin, contextsEnd, false);
}

void IPlugAAX::RenderAll(void* const contextsBegin[], const void* contextsEnd, bool withTransport) noexcept {
  // Without a context array no instance renders.
  if (!contextsBegin) return;
  for (void* const* p = contextsBegin; p < contextsEnd; ++p) {
    const auto* context = static_cast<const AAX_SIPlugRenderContext*>(*p);
    // Contexts whose instance field is missing or still null are skipped.
    if (!context || !context->mInstance || !*context->mInstance) continue;
    IPlugAAX* plug = *context->mInstance;
    // Nothing may leave the render towards the host: a buffer whose render
    // fails is silence, and the next one renders afresh.
    try {
      plug->Render(*context, withTransport);
    } catch (...) {
      plug->SilenceOutputs(*context);
    }
  }
}

void IPlugAAX::SilenceOutputs(const AAX_SIPlugRenderContext& context) const noexcept {
  // A missing length pointer means no frames, so nothing is written.
  const int frames = context.mBufferLength ? *context.mBufferLength : 0;
  if (frames <= 0 || !context.mOutputs) return;
  // Only the channels of the host's output stem are cleared.
  const int nOut = std::min(mOutStemChannels.load(std::memory_order_relaxed), static_cast<int>(mOut.size()));
  for (int c = 0; c < nOut; ++c)
    if (float* dst = context.mOutputs[c]) std::fill(dst, dst + frames, 0.0f);
}

void IPlugAAX::Render(const AAX_SIPlugRenderContext& context, bool withTransport) {
  ScopedDenormalGuard denormals;
  // Held for the whole buffer, so a parameter update never lands in the middle of one.
  WDL_MutexLock lock(&PluginLock());
  // The bypass state is read once and holds for every slice of this buffer.
  const bool bypass = IsBypassed();
  const int nIn = std::min(mInStemChannels.load(std::memory_order_relaxed), static_cast<int>(mIn.size()));
  const int nOut = std::min(mOutStemChannels.load(std::memory_order_relaxed), static_cast<int>(mOut.size()));
  if (withTransport && context.mTransportNode) {
    if (AAX_ITransport* transport = context.mTransportNode->GetTransport()) {
      double bpm = 0.0;
      if (transport->GetCurrentTempo(&bpm) == AAX_SUCCESS) SetHostTempo(bpm);
    }
  }
  const int total = context.mBufferLength ? *context.mBufferLength : 0;
  // A buffer longer than the block size is rendered in slices of the block size.
  for (int done = 0; done < total;) {
    // A 2500-frame buffer runs as slices of 1024, 1024 and 452.
    const int frames = std::min(kBlockFrames, total - done);
    const size_t bytes = sizeof(double) * static_cast<size_t>(frames);
    // All buffers are cleared, including channels outside the stems, so unconnected channels read
    // zeros.
    for (auto& c : mIn) std::memset(c.data(), 0, bytes);
    for (auto& c : mOut) std::memset(c.data(), 0, bytes);
    // A missing pointer array or channel reads silence.
    for (int c = 0; c < nIn; ++c) {
      const float* src = context.mInputs ? context.mInputs[c] : nullptr;
      if (!src) continue;
      double* dst = mIn[static_cast<size_t>(c)].data();
      for (int i = 0; i < frames; ++i) dst[i] = src[done + i];
    }
    if (bypass) {
      // With bypass on, the IPlugBase version runs instead of this class's override.
      IPlugBase::ProcessAudioBlock(mInPtr.data(), mOutPtr.data(), frames);
    } else {
      ProcessAudioBlock(mInPtr.data(), mOutPtr.data(), frames);
    }
    for (int c = 0; c < nOut; ++c) {
      float* dst = context.mOutputs ? context.mOutputs[c] : nullptr;
      if (!dst) continue;
      const double* src = mOut[static_cast<size_t>(c)].data();
      // Results are narrowed back to float at the slice's offset in the host buffer.
      for (int i = 0; i < frames; ++i) dst[done + i] = static_cast<float>(src[i]);
    }
    done += frames;
  }
}

// ---- Editor

void IPlugAAX::InformHostOfParamChange(int index, double normalized) {
  const char* id = ParamIdentifier(index);
  // A null or unknown identifier finds nothing, and the change is dropped.
  AAX_IParameter* param = FindParameter(id);
  if (!param) return;
  // With an automation delegate the value goes out clamped as a request; without one it is written
  // unclamped into the host parameter.
  if (AAX_IACFAutomationDelegate* automation = AutomationDelegate()) {
    automation->PostSetValueRequest(id, LimitNormalized(normalized));
  } else {
    param->UpdateNormalizedValue(normalized);
  }
}

void IPlugAAX::BeginInformHostOfParamChange(int index) {
  if (AAX_IParameter* param = FindParameter(ParamIdentifier(index))) param->Touch();
}

void IPlugAAX::EndInformHostOfParamChange(int index) {
  if (AAX_IParameter* param = FindParameter(ParamIdentifier(index))) param->Release();
}

bool IPlugAAX::OfferParamPressToHost(int paramIdx, const IMouseKeys& keys) {
  const char* id = ParamIdentifier(paramIdx);
  if (!mViewContainer || !id) return false;
  // Shift, Control, Option and the secondary button map one to one onto the AAX modifier bits.
  uint32_t modifiers = AAX_eModifiers_None;
  if (keys.S) modifiers |= AAX_eModifiers_Shift;
  if (keys.C) modifiers |= AAX_eModifiers_Control;
  if (keys.A) modifiers |= AAX_eModifiers_Option;
  if (keys.R) modifiers |= AAX_eModifiers_SecondaryButton;
  // True only when the container answers with success.
  return mViewContainer->HandleParameterMouseDown(id, modifiers) == AAX_SUCCESS;
}
