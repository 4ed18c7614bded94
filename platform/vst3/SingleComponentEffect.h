#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "AudioBus.h"
#include "ComponentStateAdapter.h"
#include "ControllerStateAdapter.h"
#include "IAudioProcessor.h"
#include "IConnectionPoint.h"
#include "IEditController2.h"
#include "IMidiMapping.h"
#include "IProcessContextRequirements.h"
#include "IUnitInfo.h"
#include "ParameterContainer.h"

namespace Steinberg::Vst {

// An effect whose audio processor and edit controller are one object, so the
// host needs no controller class and no connection. It answers FUnknown,
// IPluginBase, IComponent, IAudioProcessor, IProcessContextRequirements,
// IEditController, IEditController2, IConnectionPoint, IUnitInfo and
// IMidiMapping, each with the pointer of its own base subobject, and one
// FUnknown identity (the IComponent subobject). It owns its audio buses (no
// event buses), a parameter container (one root unit, no program lists, no
// MIDI assignments), the host context from initialize and the component
// handler. Reference counted (atomic): the creator holds the first reference,
// the last release deletes the object.
//
// Every interface operation is virtual; a subclass overrides what it needs.
// The component's and the controller's state calls have their own hooks
// (getProcessorState/setProcessorState, getControllerState/setControllerState).
// Defaults: no controller class, I/O mode, routing, component state, component
// state on the controller, or processing switch (kNotImplemented); 32-bit
// samples only; no latency, no tail; no editor view.
class SingleComponentEffect : public ComponentStateAdapter,
                              public IAudioProcessor,
                              public IProcessContextRequirements,
                              public ControllerStateAdapter,
                              public IEditController2,
                              public IConnectionPoint,
                              public IUnitInfo,
                              public IMidiMapping {
 public:
  SingleComponentEffect();
  virtual ~SingleComponentEffect();
  SingleComponentEffect(const SingleComponentEffect&) = delete;
  SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;

  // The object's identity: the same FUnknown pointer that queryInterface answers.
  FUnknown* unknown() { return static_cast<IComponent*>(this); }

  // ---- FUnknown (any thread)
  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  // ---- IPluginBase (user-interface thread)
  // Keeps `context` with a reference; kResultFalse when a context is already kept.
  tresult PLUGIN_API initialize(FUnknown* context) override;
  // Releases the host context and the component handler; buses and parameters stay.
  tresult PLUGIN_API terminate() override;

  // ---- IComponent (user-interface thread)
  tresult PLUGIN_API getControllerClassId(TUID classId) override;
  tresult PLUGIN_API setIoMode(IoMode mode) override;
  int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override;
  tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
  tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
  // Switches an audio bus; kInvalidArgument for any other bus.
  tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
  // Records the activation; always kResultOk (also when repeated).
  tresult PLUGIN_API setActive(TBool state) override;
  tresult setProcessorState(IBStream* state) override;
  tresult getProcessorState(IBStream* state) override;

  // ---- IAudioProcessor
  // User-interface thread. kResultTrue when the counts equal the audio bus
  // counts and every arrangement equals the bus's current one; else kResultFalse.
  tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts) override;
  // Any thread (no allocation, no lock). The arrangement of an audio bus.
  tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
  // User-interface thread. kResultTrue for 32-bit samples.
  tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 PLUGIN_API getLatencySamples() override;
  // User-interface thread. Stores the set-up; kResultFalse (nothing stored) for
  // a sample size that canProcessSampleSize refuses.
  tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
  tresult PLUGIN_API setProcessing(TBool state) override;
  // Audio thread. Does nothing; kResultOk.
  tresult PLUGIN_API process(ProcessData& data) override;
  uint32 PLUGIN_API getTailSamples() override;

  // ---- IProcessContextRequirements (user-interface thread). No needs: 0.
  uint32 PLUGIN_API getProcessContextRequirements() override;

  // ---- IEditController (user-interface thread)
  tresult PLUGIN_API setComponentState(IBStream* state) override;
  // The controller's own state: nothing to keep; kResultOk.
  tresult setControllerState(IBStream* state) override;
  tresult getControllerState(IBStream* state) override;
  int32 PLUGIN_API getParameterCount() override;
  // kInvalidArgument for an index outside the parameters.
  tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  // The parameter's toString; kResultFalse for an unknown ID.
  tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  // The parameter's fromString; kResultFalse for an unknown ID or a text it refuses.
  tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  // The parameter's toPlain (the value itself for an unknown ID).
  ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  // The parameter's toNormalized (the value itself for an unknown ID).
  ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  // The parameter's normalized value (0 for an unknown ID).
  ParamValue PLUGIN_API getParamNormalized(ParamID id) override;
  // Sets the parameter's normalized value; kResultFalse for an unknown ID.
  tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override;
  // Keeps `handler` with a reference, releasing the previous one (null allowed).
  tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override;
  // No editor view: null.
  IPlugView* PLUGIN_API createView(FIDString name) override;

  // ---- IEditController2 (user-interface thread)
  tresult PLUGIN_API setKnobMode(KnobMode mode) override;
  tresult PLUGIN_API openHelp(TBool onlyCheck) override;
  tresult PLUGIN_API openAboutBox(TBool onlyCheck) override;

  // ---- IConnectionPoint (user-interface thread). Processor and controller
  // are this object, so a connection carries nothing: accepted, not kept.
  tresult PLUGIN_API connect(IConnectionPoint* other) override;
  tresult PLUGIN_API disconnect(IConnectionPoint* other) override;
  tresult PLUGIN_API notify(IMessage* message) override;

  // ---- IUnitInfo (user-interface thread): the root unit only.
  int32 PLUGIN_API getUnitCount() override;
  tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) override;
  int32 PLUGIN_API getProgramListCount() override;
  tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
  tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
  tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                    String128 attributeValue) override;
  tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
  tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                         String128 name) override;
  UnitID PLUGIN_API getSelectedUnit() override;
  tresult PLUGIN_API selectUnit(UnitID unitId) override;
  tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                  UnitID& unitId) override;
  tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

  // ---- IMidiMapping (user-interface thread): no assignments.
  tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                 CtrlNumber midiControllerNumber, ParamID& id) override;

  // ---- Helpers for subclasses (user-interface thread unless noted)

  // Appends an audio input / output bus; `name` is UTF-8.
  AudioBus* addAudioInput(const char* name, SpeakerArrangement arrangement, BusType busType = kMain,
                          uint32 flags = BusInfo::kDefaultActive);
  AudioBus* addAudioOutput(const char* name, SpeakerArrangement arrangement, BusType busType = kMain,
                           uint32 flags = BusInfo::kDefaultActive);
  // Replaces input / output bus `index` in place (same object, new name,
  // arrangement, type and flags); null when there is no such bus.
  AudioBus* replaceAudioInput(int32 index, const char* name, SpeakerArrangement arrangement,
                              BusType busType = kMain, uint32 flags = BusInfo::kDefaultActive);
  AudioBus* replaceAudioOutput(int32 index, const char* name, SpeakerArrangement arrangement,
                               BusType busType = kMain, uint32 flags = BusInfo::kDefaultActive);
  // Any thread. Audio input / output bus `index`, or null.
  AudioBus* getAudioInput(int32 index) const;
  AudioBus* getAudioOutput(int32 index) const;
  int32 getAudioInputCount() const { return static_cast<int32>(mAudioInputs.size()); }
  int32 getAudioOutputCount() const { return static_cast<int32>(mAudioOutputs.size()); }
  // Removes every audio bus.
  void removeAudioBusses();

  // The parameters the controller shows.
  ParameterContainer& parameters() { return mParameters; }
  const ParameterContainer& parameters() const { return mParameters; }

  // The host context kept by initialize (borrowed), or null.
  FUnknown* getHostContext() const { return mHostContext; }
  // The host's component handler (borrowed), or null.
  IComponentHandler* getComponentHandler() const { return mComponentHandler; }

  // Tell the host of an edit made by the plug-in's own editor; kResultFalse
  // when no handler is set, else the handler's answer.
  tresult beginEdit(ParamID id);
  tresult performEdit(ParamID id, ParamValue valueNormalized);
  tresult endEdit(ParamID id);

  // The last set-up accepted by setupProcessing (zeros before the first).
  const ProcessSetup& getProcessSetup() const { return mProcessSetup; }
  // True between setActive(true) and setActive(false).
  bool isActive() const { return mActive; }
  // The knob mode last set by the host (circular before any).
  KnobMode getKnobMode() const { return mKnobMode; }

 protected:
  ParameterContainer mParameters;
  ProcessSetup mProcessSetup{};

 private:
  AudioBus* audioBus(BusDirection dir, int32 index) const;

  std::atomic<uint32> mRefCount{1};
  FUnknown* mHostContext = nullptr;
  IComponentHandler* mComponentHandler = nullptr;
  std::vector<std::unique_ptr<AudioBus>> mAudioInputs;
  std::vector<std::unique_ptr<AudioBus>> mAudioOutputs;
  bool mActive = false;
  KnobMode mKnobMode = kCircularMode;
};

}  // namespace Steinberg::Vst
