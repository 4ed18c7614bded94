/*
 * Implements one object that is both the VST3 audio processor and the edit controller.
 * queryInterface hands out the matching base subobject, and an atomic count decides when the
 * object deletes itself. The host context and the component handler each hold one reference until
 * terminate or the destructor drops it. Every host bus query goes through audioBus, which
 * bounds-checks direction and index against the two owned bus vectors filled by the add and
 * replace helpers. Parameter calls forward by ID or index to the parameter container and return a
 * fallback when it has no match; most other interface calls return fixed answers that a subclass
 * may override.
 */
#include "SingleComponentEffect.h"

#include <cstring>
#include <utility>

#include "StringConvert.h"

namespace Steinberg::Vst {

SingleComponentEffect::SingleComponentEffect() = default;

// Drops the references taken by initialize and setComponentHandler. After terminate both members
// are null, so nothing is released twice.
SingleComponentEffect::~SingleComponentEffect() {
  if (mComponentHandler) mComponentHandler->release();
  if (mHostContext) mHostContext->release();
}

// ---- FUnknown

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID queryIid, void** obj) {
  // Every later path writes *obj, using null when nothing matches, so the caller never reads a
  // stale pointer.
  if (!obj) return kInvalidArgument;
  void* answer = nullptr;
  if (tuidEquals(queryIid, FUnknown::iid))
    answer = unknown();
  else if (tuidEquals(queryIid, IPluginBase::iid))
    answer = static_cast<IPluginBase*>(static_cast<IComponent*>(this));
  else if (tuidEquals(queryIid, IComponent::iid))
    answer = static_cast<IComponent*>(this);
  else if (tuidEquals(queryIid, IAudioProcessor::iid))
    answer = static_cast<IAudioProcessor*>(this);
  else if (tuidEquals(queryIid, IProcessContextRequirements::iid))
    answer = static_cast<IProcessContextRequirements*>(this);
  else if (tuidEquals(queryIid, IEditController::iid))
    answer = static_cast<IEditController*>(this);
  else if (tuidEquals(queryIid, IEditController2::iid))
    answer = static_cast<IEditController2*>(this);
  else if (tuidEquals(queryIid, IConnectionPoint::iid))
    answer = static_cast<IConnectionPoint*>(this);
  else if (tuidEquals(queryIid, IUnitInfo::iid))
    answer = static_cast<IUnitInfo*>(this);
  else if (tuidEquals(queryIid, IMidiMapping::iid))
    answer = static_cast<IMidiMapping*>(this);
  *obj = answer;
  if (!answer) return kNoInterface;
  // The returned pointer carries its own reference, which the caller must release.
  addRef();
  return kResultOk;
}

uint32 PLUGIN_API SingleComponentEffect::addRef() {
  // Relaxed ordering is enough for an increment, because only the decrement that reaches zero has
  // to see other threads' writes.
  return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API SingleComponentEffect::release() {
  // acq_rel makes every other owner's writes visible before the last owner deletes the object.
  // Example: a count of 2 returns 1, and a count of 1 gives previous == 1, so the object is
  // deleted and 0 is returned.
  const uint32 previous = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
  if (previous == 1) {
    delete this;
    return 0;
  }
  return previous - 1;
}

// ---- IPluginBase

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context) {
  // A second initialize is refused and the kept context is untouched. A null context is stored as
  // null, so a later call can still set one.
  if (mHostContext) return kResultFalse;
  mHostContext = context;
  if (mHostContext) mHostContext->addRef();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::terminate() {
  // std::exchange clears each member before release runs, so a second terminate or the destructor
  // finds null.
  if (mComponentHandler) std::exchange(mComponentHandler, nullptr)->release();
  if (mHostContext) std::exchange(mHostContext, nullptr)->release();
  return kResultOk;
}

// ---- IComponent

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/) { return kNotImplemented; }

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir) {
  // Only audio buses exist here, so event and other media types report 0.
  if (type != kAudio) return 0;
  if (dir == kInput) return getAudioInputCount();
  if (dir == kOutput) return getAudioOutputCount();
  return 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                                     BusInfo& bus) {
  // Non-audio types skip the lookup, and audioBus returns null for a bad direction or index, so
  // either case gives kInvalidArgument without indexing the vectors.
  const AudioBus* audio = type == kAudio ? audioBus(dir, index) : nullptr;
  if (!audio) return kInvalidArgument;
  audio->getInfo(bus);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) {
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index,
                                                      TBool state) {
  AudioBus* audio = type == kAudio ? audioBus(dir, index) : nullptr;
  if (!audio) return kInvalidArgument;
  // Only the bus's active flag changes; the bus stays in its vector.
  audio->setActive(state != 0);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool state) {
  // Any nonzero TBool counts as true.
  mActive = state != 0;
  return kResultOk;
}

tresult SingleComponentEffect::setProcessorState(IBStream* /*state*/) { return kNotImplemented; }

tresult SingleComponentEffect::getProcessorState(IBStream* /*state*/) { return kNotImplemented; }

// ---- IAudioProcessor

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts) {
  // The host's proposal is accepted only when it matches exactly, and no arrangement is changed.
  // Example: with one stereo input and one stereo output, passing those two arrangements gives
  // kResultTrue, while numIns == 2 gives kResultFalse.
  if (numIns != getAudioInputCount() || numOuts != getAudioOutputCount()) return kResultFalse;
  // A null array passes only with a count of zero, because the loops then read nothing from it.
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kResultFalse;
  for (int32 i = 0; i < numIns; ++i)
    if (inputs[i] != mAudioInputs[static_cast<size_t>(i)]->getArrangement()) return kResultFalse;
  for (int32 i = 0; i < numOuts; ++i)
    if (outputs[i] != mAudioOutputs[static_cast<size_t>(i)]->getArrangement()) return kResultFalse;
  return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index,
                                                            SpeakerArrangement& arr) {
  // No media type is taken here; only audio buses have arrangements.
  const AudioBus* audio = audioBus(dir, index);
  if (!audio) return kInvalidArgument;
  arr = audio->getArrangement();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize) {
  // This is virtual and setupProcessing calls it, so a subclass that accepts 64-bit samples here
  // also lets setupProcessing store such a set-up.
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples() { return 0; }

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup) {
  // Example: a 64-bit set-up is refused and the previous mProcessSetup stays as it was.
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
  mProcessSetup = setup;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/) { return kResultOk; }

uint32 PLUGIN_API SingleComponentEffect::getTailSamples() { return kNoTail; }

// ---- IProcessContextRequirements

uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements() { return 0; }

// ---- IEditController

tresult PLUGIN_API SingleComponentEffect::setComponentState(IBStream* /*state*/) { return kNotImplemented; }

// Returning kResultOk with nothing read keeps the host's state restore from failing on the
// controller side.
tresult SingleComponentEffect::setControllerState(IBStream* /*state*/) { return kResultOk; }

tresult SingleComponentEffect::getControllerState(IBStream* /*state*/) { return kResultOk; }

int32 PLUGIN_API SingleComponentEffect::getParameterCount() { return mParameters.getParameterCount(); }

tresult PLUGIN_API SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  // A null from the container, such as for an index past the parameters, becomes kInvalidArgument.
  const Parameter* parameter = mParameters.getParameterByIndex(paramIndex);
  if (!parameter) return kInvalidArgument;
  info = parameter->getInfo();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                                String128 string) {
  // String128 arrives as a pointer, so a null buffer is refused before the parameter writes into
  // it.
  if (!string) return kInvalidArgument;
  const Parameter* parameter = mParameters.getParameter(id);
  // An unknown ID gives kResultFalse, which keeps it apart from a bad argument.
  if (!parameter) return kResultFalse;
  parameter->toString(valueNormalized, string);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getParamValueByString(ParamID id, TChar* string,
                                                                ParamValue& valueNormalized) {
  if (!string) return kInvalidArgument;
  const Parameter* parameter = mParameters.getParameter(id);
  if (!parameter) return kResultFalse;
  // The boolean from fromString alone decides between kResultOk and kResultFalse.
  return parameter->fromString(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue PLUGIN_API SingleComponentEffect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  const Parameter* parameter = mParameters.getParameter(id);
  // An unknown ID passes the value through unchanged, so 0.5 comes back as 0.5.
  return parameter ? parameter->toPlain(valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API SingleComponentEffect::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  const Parameter* parameter = mParameters.getParameter(id);
  return parameter ? parameter->toNormalized(plainValue) : plainValue;
}

ParamValue PLUGIN_API SingleComponentEffect::getParamNormalized(ParamID id) {
  const Parameter* parameter = mParameters.getParameter(id);
  // An unknown ID reads as 0.0 rather than failing.
  return parameter ? parameter->getNormalized() : 0.0;
}

tresult PLUGIN_API SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value) {
  Parameter* parameter = mParameters.getParameter(id);
  if (!parameter) return kResultFalse;
  parameter->setNormalized(value);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setComponentHandler(IComponentHandler* handler) {
  // Setting the same handler again returns early, so its count is not raised a second time.
  if (handler == mComponentHandler) return kResultOk;
  // The new handler's reference is taken before the old one's is released.
  if (handler) handler->addRef();
  if (mComponentHandler) mComponentHandler->release();
  mComponentHandler = handler;
  return kResultOk;
}

IPlugView* PLUGIN_API SingleComponentEffect::createView(FIDString /*name*/) { return nullptr; }

tresult SingleComponentEffect::beginEdit(ParamID id) {
  // Without a handler, for example before setComponentHandler or after terminate, the edit is not
  // forwarded and the call returns kResultFalse.
  return mComponentHandler ? mComponentHandler->beginEdit(id) : kResultFalse;
}

tresult SingleComponentEffect::performEdit(ParamID id, ParamValue valueNormalized) {
  return mComponentHandler ? mComponentHandler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult SingleComponentEffect::endEdit(ParamID id) {
  return mComponentHandler ? mComponentHandler->endEdit(id) : kResultFalse;
}

// ---- IEditController2

tresult PLUGIN_API SingleComponentEffect::setKnobMode(KnobMode mode) {
  // Only modes from circular to linear inclusive are accepted; any other value leaves the kept
  // mode unchanged.
  if (mode < kCircularMode || mode > kLinearMode) return kResultFalse;
  mKnobMode = mode;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::openHelp(TBool /*onlyCheck*/) { return kResultFalse; }

tresult PLUGIN_API SingleComponentEffect::openAboutBox(TBool /*onlyCheck*/) { return kResultFalse; }

// ---- IConnectionPoint

tresult PLUGIN_API SingleComponentEffect::connect(IConnectionPoint* other) {
  // Nothing is stored; the only thing refused is null.
  return other ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::disconnect(IConnectionPoint* other) {
  return other ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::notify(IMessage* message) {
  // No message is handled, so a real message gets kResultFalse and null gets kInvalidArgument.
  return message ? kResultFalse : kInvalidArgument;
}

// ---- IUnitInfo

int32 PLUGIN_API SingleComponentEffect::getUnitCount() { return 1; }

tresult PLUGIN_API SingleComponentEffect::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  // Only index 0, the root unit, exists.
  if (unitIndex != 0) return kInvalidArgument;
  // Zeroing the whole struct first leaves every field not set below at zero.
  std::memset(&info, 0, sizeof(info));
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  StringConvert::toString128("Root", info.name);
  info.programListId = kNoProgramListId;
  return kResultOk;
}

int32 PLUGIN_API SingleComponentEffect::getProgramListCount() { return 0; }

tresult PLUGIN_API SingleComponentEffect::getProgramListInfo(int32 /*listIndex*/, ProgramListInfo& /*info*/) {
  // There are no program lists, so every index is invalid.
  return kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::getProgramName(ProgramListID /*listId*/, int32 /*programIndex*/,
                                                         String128 /*name*/) {
  return kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::getProgramInfo(ProgramListID /*listId*/, int32 /*programIndex*/,
                                                         CString /*attributeId*/,
                                                         String128 /*attributeValue*/) {
  return kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::hasProgramPitchNames(ProgramListID /*listId*/,
                                                               int32 /*programIndex*/) {
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getProgramPitchName(ProgramListID /*listId*/,
                                                              int32 /*programIndex*/, int16 /*midiPitch*/,
                                                              String128 /*name*/) {
  return kResultFalse;
}

UnitID PLUGIN_API SingleComponentEffect::getSelectedUnit() { return kRootUnitId; }

tresult PLUGIN_API SingleComponentEffect::selectUnit(UnitID unitId) {
  // Only the root unit can be selected, so the selection never changes.
  return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex,
                                                       int32 /*channel*/, UnitID& unitId) {
  // The channel is not checked; any existing audio bus maps to the root unit.
  if (type != kAudio || !audioBus(dir, busIndex)) return kInvalidArgument;
  unitId = kRootUnitId;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setUnitProgramData(int32 /*listOrUnitId*/, int32 /*programIndex*/,
                                                             IBStream* /*data*/) {
  return kNotImplemented;
}

// ---- IMidiMapping

tresult PLUGIN_API SingleComponentEffect::getMidiControllerAssignment(int32 /*busIndex*/, int16 /*channel*/,
                                                                      CtrlNumber /*midiControllerNumber*/,
                                                                      ParamID& /*id*/) {
  // No MIDI controller is assigned to any parameter.
  return kResultFalse;
}

// ---- Buses

AudioBus* SingleComponentEffect::addAudioInput(const char* name, SpeakerArrangement arrangement,
                                               BusType busType, uint32 flags) {
  // Each AudioBus lives behind a unique_ptr, so growing the vector does not move it. The returned
  // pointer stays valid until removeAudioBusses.
  mAudioInputs.push_back(std::make_unique<AudioBus>(name, kInput, arrangement, busType, flags));
  return mAudioInputs.back().get();
}

AudioBus* SingleComponentEffect::addAudioOutput(const char* name, SpeakerArrangement arrangement,
                                                BusType busType, uint32 flags) {
  mAudioOutputs.push_back(std::make_unique<AudioBus>(name, kOutput, arrangement, busType, flags));
  return mAudioOutputs.back().get();
}

AudioBus* SingleComponentEffect::replaceAudioInput(int32 index, const char* name,
                                                   SpeakerArrangement arrangement, BusType busType,
                                                   uint32 flags) {
  AudioBus* bus = getAudioInput(index);
  // The bus is changed in place, so pointers handed out earlier still point at it. A bad index
  // changes nothing and returns null.
  if (bus) bus->assign(name, arrangement, busType, flags);
  return bus;
}

AudioBus* SingleComponentEffect::replaceAudioOutput(int32 index, const char* name,
                                                    SpeakerArrangement arrangement, BusType busType,
                                                    uint32 flags) {
  AudioBus* bus = getAudioOutput(index);
  if (bus) bus->assign(name, arrangement, busType, flags);
  return bus;
}

AudioBus* SingleComponentEffect::getAudioInput(int32 index) const { return audioBus(kInput, index); }

AudioBus* SingleComponentEffect::getAudioOutput(int32 index) const { return audioBus(kOutput, index); }

void SingleComponentEffect::removeAudioBusses() {
  // This destroys the buses, so pointers returned by the add, get and replace helpers are no
  // longer valid.
  mAudioInputs.clear();
  mAudioOutputs.clear();
}

AudioBus* SingleComponentEffect::audioBus(BusDirection dir, int32 index) const {
  // The list is picked before the direction check, but it is read only after that check passes.
  const auto& list = dir == kInput ? mAudioInputs : mAudioOutputs;
  // A negative index or one at or past the size gives null. Example: with one input, index 0
  // returns that bus and index 1 returns null.
  if ((dir != kInput && dir != kOutput) || index < 0 || static_cast<size_t>(index) >= list.size())
    return nullptr;
  return list[static_cast<size_t>(index)].get();
}

}  // namespace Steinberg::Vst
