#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "IPlugBase.h"
#include "vst3/SingleComponentEffect.h"

// The plug-in framework's VST3 wrapper: an IPlugBase that is also the VST3
// single-component effect (audio processor and edit controller in one object)
// the host talks to.
//
// Host parameters, in host index order: 'prst' (preset, a program change),
// 'bpas' (the host's bypass), then the plug-in's parameters 0 to NParams()-1
// under their own index as ID. One audio input bus "Main Input" and one
// output bus "Output", stereo at first; mono/mono is the other accepted
// arrangement. 32- and 64-bit samples. The host's samples are always copied
// into the wrapper's own double buffers, processed there and copied back, so
// the host's input buffers are never written; a block longer than the
// set-up's maximum is processed in slices of at most that maximum.
//
// VST3 state (80 bytes for nine parameters): the plug-in state of
// IPlugBase::SerializeParams, then the bypass flag as a little-endian int32.
// Both the component's and the edit controller's state calls carry it; after
// every restore the host's component handler hears
// restartComponent(kParamValuesChanged), outside the plug-in lock. No
// exception leaves an interface method: a failed allocation is a failure result.
//
// Threads: control, state and editor calls on the host's user-interface
// thread; process on its audio thread. The plug-in lock is held for every
// process call and every state save and restore.
class IPlugVST3 : public IPlugBase, public Steinberg::Vst::SingleComponentEffect {
 public:
  // Host parameter IDs of the wrapper's own parameters (four-character codes).
  static constexpr Steinberg::Vst::ParamID kPresetParamId = 0x70727374;  // 'prst'
  static constexpr Steinberg::Vst::ParamID kBypassParamId = 0x62706173;  // 'bpas'

  // Arguments as IPlugBase's. Host's control thread.
  IPlugVST3(int nParams, const char* channelIOList, int nPresets, const char* effectName,
            const char* productName, const char* makerName, int version, int32_t uniqueID, int32_t makerID,
            int latency = 0, bool doesMidi = false, bool doesChunks = false, bool isInstrument = false,
            int nSideChainChannels = 0);
  ~IPlugVST3() override;

  // The host's bypass: what processing follows, the controller shows and the
  // state saves (set by process calls, the controller and restores). Any thread.
  bool IsBypassed() const { return mBypass.load(std::memory_order_relaxed); }
  // The process context of the last process call that carried one (zeros before). Audio thread.
  const Steinberg::Vst::ProcessContext& LastProcessContext() const { return mProcessContext; }

  // ---- IPluginBase (user-interface thread)
  // Keeps the host context; on the first call creates the buses and registers
  // the host parameters. Every accepted call restores preset 0, which is then
  // the program processing has taken. kResultFalse, with nothing changed, when
  // a context is already kept.
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;

  // ---- IComponent (user-interface thread): the VST3 state, as the controller's.
  Steinberg::tresult setProcessorState(Steinberg::IBStream* state) override;
  Steinberg::tresult getProcessorState(Steinberg::IBStream* state) override;

  // ---- IAudioProcessor
  // User-interface thread. One input and one output bus, both mono or both
  // stereo: kResultTrue; anything else kResultFalse.
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                   Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  // User-interface thread. kResultTrue for 32- and 64-bit samples.
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  // User-interface thread, processing off. Rate and block size stored, own
  // buffers sized, then ResetProcessing; the bypass stays as the host set it. kResultFalse (nothing
  // changed) for a sample size other than 32 or 64 bits; kOutOfMemory (nothing
  // changed) when the buffers of the set-up cannot be had.
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  // Any thread. Nothing to switch: kResultOk.
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  // Audio thread. Parameter changes (last point of each queue), then the
  // audio in slices; numSamples 0 only applies the changes. A 'prst' value
  // restores its preset only when it differs from the one processing last
  // took; the restored values then reach the editor and, as output parameter
  // changes, the host. kResultOk; kInvalidArgument, with silent outputs, for
  // an unknown sample size.
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

  // ---- IProcessContextRequirements (user-interface thread): the tempo.
  Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

  // ---- IEditController (user-interface thread)
  // The component state handed over by the host: restored like setState.
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  // Saves / restores the VST3 state.
  Steinberg::tresult setControllerState(Steinberg::IBStream* state) override;
  Steinberg::tresult getControllerState(Steinberg::IBStream* state) override;
  // Plug-in parameters: the plain value of the normalized one through the
  // parameter's curve, formatted as the editor shows it (no unit).
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue valueNormalized,
                                                      Steinberg::Vst::String128 string) override;
  // Plug-in parameters: a display text or a number in the parameter's unit.
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::TChar* string,
                                                      Steinberg::Vst::ParamValue& valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API
  normalizedParamToPlain(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API
  plainParamToNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue plainValue) override;
  // 'bpas': the bypass, 0 or 1; 'prst': the value the host last set (through
  // the controller or a process call); plug-in parameters: their normalized value; others 0.
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
  // 'bpas': bypass := value > 0.5, heard from the next block on. Plug-in
  // parameters and 'prst': the value is kept (the DSP and the preset follow
  // with the next process call's change). kResultOk; any other ID, or NaN, kResultFalse.
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                   Steinberg::Vst::ParamValue value) override;

  // ---- Editor view (user-interface thread)
  // "editor": a new view of the editor (400 x 480; IPlugVST3View in an X11
  // window on Linux, IPlugVST3ViewWin in an HWND child window on Windows);
  // any other name, or no editor: null.
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
  // The attached view, kept by the view itself while it is attached (null: none).
  void SetOpenView(Steinberg::IPlugView* view) { mOpenView = view; }
  Steinberg::IPlugView* OpenView() const { return mOpenView; }
  // The host's menu for the parameter (IComponentHandler3::createContextMenu
  // for the attached view, popped up at (x, y)); false without an attached
  // view, a handler with IComponentHandler3 or a menu from it.
  bool PopupHostContextMenuForParam(int paramIdx, int x, int y) override;

  // ---- IPlugBase host notifications: editor edits reach the component handler.
  void InformHostOfParamChange(int index, double normalized) override;
  void BeginInformHostOfParamChange(int index) override;
  void EndInformHostOfParamChange(int index) override;

 private:
  // Own double buffers of one slice, one per input and output channel, made
  // at the set-up (capacity frames each, of which the slice uses frames), with
  // the channel pointer arrays handed to ProcessAudioBlock.
  struct Buffers {
    std::vector<std::vector<double>> in, out;
    std::vector<double*> inPtr, outPtr;
    int frames = 0;
    int capacity = 0;
  };

  // Buffers of frames frames for every channel; throws std::bad_alloc.
  Buffers MakeBuffers(int frames) const;
  Steinberg::tresult ArrangeBuses(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                  Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts);
  Steinberg::tresult ParamStringByValue(Steinberg::Vst::ParamID id,
                                        Steinberg::Vst::ParamValue valueNormalized,
                                        Steinberg::Vst::String128 string);
  Steinberg::tresult ParamValueByString(Steinberg::Vst::ParamID id, Steinberg::TChar* string,
                                        Steinberg::Vst::ParamValue& valueNormalized);
  void RegisterHostParameters();
  void UpdateChannelConnections();
  void ApplyHostParameterChanges(Steinberg::Vst::IParameterChanges& changes,
                                 Steinberg::Vst::IParameterChanges* outChanges);
  // A 'prst' value (normalized, limited) that arrived with a process call: a
  // program change when it differs from the one processing last took.
  void TakeProgramValue(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::IParameterChanges* outChanges);
  void ProcessAudio(Steinberg::Vst::ProcessData& data);
  Steinberg::tresult SaveState(Steinberg::IBStream* state);
  // A restore through any of the three state calls; then, when it reached the
  // values, the component handler's restartComponent(kParamValuesChanged).
  Steinberg::tresult RestoreStateAndTell(Steinberg::IBStream* state);
  // Under the plug-in lock; valuesRestored := true once the values are restored.
  Steinberg::tresult RestoreState(Steinberg::IBStream* state, bool& valuesRestored);
  // The plug-in parameter of host ID id, or null.
  IParam* PluginParam(Steinberg::Vst::ParamID id) const;

  // The one bypass flag: processing, the controller's 'bpas' and the saved flag.
  std::atomic<bool> mBypass{false};
  // What the host last set for 'prst' (normalized), shown by the controller.
  std::atomic<double> mPresetValue{0.0};
  // The 'prst' value processing last took (preset 0's at initialisation): a
  // host that sends the program it shows again after a state restore must not
  // undo the restore. Under the plug-in lock.
  Steinberg::Vst::ParamValue mProgramValue = 0.0;
  // Every parameter's plain value before a preset restore in a process call,
  // to tell the host which ones it changed (sized at construction).
  std::vector<double> mValuesBeforeProgram;
  Steinberg::Vst::ProcessContext mProcessContext{};
  Steinberg::IPlugView* mOpenView = nullptr;
  Buffers mBuffers;
};
