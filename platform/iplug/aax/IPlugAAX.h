#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "AAX_CIPlugParameters.h"
#include "IPlugBase.h"
#include "aax/AAX_ICollection.h"

// What the framework's describe step asks of one processing component (one
// channel configuration).
struct AaxSetupInfo {
  bool mNeedsGlobalMIDI = false;
  bool mNeedsInputMIDI = false;
  bool mNeedsTransport = false;
  int32_t mNumMeters = 0;
  const AAX_CTypeID* mMeterIDs = nullptr;
  int32_t mNumAuxOutputStems = 0;
  const int32_t* mAuxOutputStemFormats = nullptr;
  int32_t mInputStemFormat = AAX_eStemFormat_Mono;
  int32_t mOutputStemFormat = AAX_eStemFormat_Mono;
  bool mUseHostGeneratedGUI = false;
  bool mCanBypass = true;
  AAX_CTypeID mManufacturerID = 0;
  AAX_CTypeID mProductID = 0;
  AAX_CTypeID mPluginID = 0;
  // 'none' leaves the AudioSuite type ID out of the description.
  AAX_CTypeID mAudiosuiteID = AAX_FourCC("none");
  int32_t mLatency = 0;
};

// The instance context of the framework's render procedure: one pointer per
// field, in this order (field index = member position). Fields the setup does
// not request hold 4-byte private blocks, since hosts allow no gaps.
struct AAX_SIPlugRenderContext {
  const float* const* mInputs;       // 0 audio input: one array per input channel
  float* const* mOutputs;            // 1 audio output: one array per output channel
  int32_t* mBufferLength;            // 2 frames in this buffer
  void* mGlobalNode;                 // 3 global MIDI node, else 4-byte private
  void* mInputNode;                  // 4 input MIDI node, else 4-byte private
  AAX_IMIDINode* mTransportNode;     // 5 transport node "Transport", else 4-byte private
  void* mMeters;                     // 6 meter taps, else 4-byte private
  class IPlugAAX* const* mInstance;  // 7 the framework's 8-byte private field: the instance
};

// The field index of a context member.
#define AAX_FIELD_INDEX(Context, member) \
  static_cast<AAX_CFieldIndex>(offsetof(Context, member) / sizeof(void*))

// Adds one processing component for one configuration to descriptor: the
// context fields above, a property map (latency, stem formats, can bypass,
// maker, product, native and AudioSuite type IDs, in that order) and the
// framework's render procedure. Answers the OR of every call's result.
AAX_Result AddAaxChannelConfig(AAX_IEffectDescriptor* descriptor, const AaxSetupInfo* setup);

// The framework's GUI create procedure (procedure 1): a new AAX_CEffectGUI_IPLUG.
IACFUnknown* AAX_CALLBACK CreateAaxGui();

// The plug-in framework's AAX wrapper: an IPlugBase that is also the AAX
// effect-parameters object the host talks to.
//
// Host parameters: "MasterBypassID" (the host's bypass) first, then the
// plug-in's parameters under the decimal text of index + 1 ("1" to "9").
// Block size: fixed at 1024 frames from construction; a longer host buffer is
// rendered in slices of 1024. Samples: 32-bit float from the host, converted
// into the wrapper's own double buffers and back. One chunk, ID the
// plug-in's unique ID, holding the plug-in state of IPlugBase::SerializeParams.
//
// Threads: parameter updates, chunk calls and Initialize come on the host's
// control threads; the render procedure on its audio thread. The plug-in
// lock is held for every render and for the plug-in part of every update.
//
// No exception reaches the host: the slots that can throw answer
// AAX_ERROR_UNKNOWN_EXCEPTION instead, and a render that throws leaves
// silence in the host's outputs for that buffer.
class IPlugAAX : public IPlugBase, public AAX_CIPlugParameters {
 public:
  static constexpr int kBlockFrames = 1024;

  // Arguments as IPlugBase's. Host's control thread.
  IPlugAAX(int nParams, const char* channelIOList, int nPresets, const char* effectName,
           const char* productName, const char* makerName, int version, int32_t uniqueID, int32_t makerID,
           int latency = 0, bool doesMidi = false, bool doesChunks = false, bool isInstrument = false,
           int nSideChainChannels = 0);
  ~IPlugAAX() override;

  // The chunk's ID: the plug-in's unique ID.
  AAX_CTypeID ChunkID() const { return static_cast<AAX_CTypeID>(UniqueID()); }
  // The host identifier of plug-in parameter index, or null outside the list.
  const char* ParamIdentifier(int index) const;
  // The plug-in parameter index of a host identifier, or -1 ("MasterBypassID" included).
  int ParamIndexOfIdentifier(AAX_CParamID id) const;
  // Whether Master Bypass is on. Any thread.
  bool IsBypassed() const;

  // ---- Effect parameters (host's control threads)
  // Unregisters the parameters; the render then passes nothing further to them.
  AAX_Result Uninitialize() override;
  // The library's update, then for "1" to "9" the plug-in parameter under the
  // plug-in lock, its controls and ApplyParameterChange(index, kOriginHost).
  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) override;
  // The field of the instance gets this object's address; other blocks are zero-filled.
  AAX_Result ResetFieldData(AAX_CFieldIndex index, void* block, uint32_t size) const override;
  AAX_Result GetNumberOfChunks(int32_t* count) const override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const override;
  AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const override;
  AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const override;
  AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
  AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* equal) const override;

  // ---- The framework's native render procedure (audio thread): every instance of the call.
  static void AAX_CALLBACK RenderProc(void* const contextsBegin[], const void* contextsEnd);
  static void AAX_CALLBACK RenderProcNoTransport(void* const contextsBegin[], const void* contextsEnd);

  // ---- Editor (user-interface thread)
  // The host's view container while the GUI object shows the editor (borrowed), or null.
  void AttachViewContainer(AAX_IACFViewContainer* container) { mViewContainer = container; }
  AAX_IACFViewContainer* AttachedViewContainer() const { return mViewContainer; }
  // Editor edits reach the host: the gesture as touch / release of the host
  // parameter, each value as a set-value request (the host answers with an update).
  void InformHostOfParamChange(int index, double normalized) override;
  void BeginInformHostOfParamChange(int index) override;
  void EndInformHostOfParamChange(int index) override;
  // A press on a control of parameter index goes to the view container first,
  // with the parameter's identifier; true when the host took it.
  bool OfferParamPressToHost(int paramIdx, const IMouseKeys& keys) override;

 protected:
  // Registers the host parameters, reads the host's sample rate and stem
  // formats, then ResetProcessing.
  AAX_Result EffectInit() override;

 private:
  AAX_Result UpdateParameter(AAX_CParamID id, double value, int32_t source);
  AAX_Result RestoreChunk(const AAX_SPlugInChunk& chunk);
  // Audio thread: every instance of a render call, each one's failure caught.
  static void RenderAll(void* const contextsBegin[], const void* contextsEnd, bool withTransport) noexcept;
  void Render(const AAX_SIPlugRenderContext& context, bool withTransport);
  // Audio thread: silence in every output channel the host gave context, for its whole buffer.
  void SilenceOutputs(const AAX_SIPlugRenderContext& context) const noexcept;

  std::vector<std::string> mParamIds;  // "1" .. "N" in index order
  std::atomic<AAX_CParameter<bool>*> mBypass{nullptr};
  std::atomic<int> mInStemChannels{0}, mOutStemChannels{0};
  // The wrapper's own double buffers, one per channel, kBlockFrames each.
  std::vector<std::vector<double>> mIn, mOut;
  std::vector<double*> mInPtr, mOutPtr;
  // The chunk size last answered to the host, -1 before; the host's GetChunk buffer holds that many.
  mutable std::atomic<int> mReportedChunkSize{-1};
  AAX_IACFViewContainer* mViewContainer = nullptr;
};
