/*
 * Checks TestEffect, one object that answers both as component and as controller. Each interface
 * is a separate subobject, yet all of them share one reference count and one FUnknown identity.
 * Calls through interface pointers, or through raw vtable slots, reach the right methods. Further
 * tests cover the default answers, the host context kept from initialize to terminate, and edits
 * forwarded to a component handler. Others cover bus description and replacement, bus
 * arrangements, parameters served through the controller, and unit info. Each test starts from one
 * creation reference, and TearDown expects that reference to be the last.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "TestEffect.h"
#include "vst3/IPluginFactory.h"
#include "vst3/IPtr.h"
#include "vst3/SingleComponentEffect.h"
#include "vst3/StringConvert.h"
#include "vst3/hosting/HostApplication.h"
#include "vst3/hosting/MemoryStream.h"
#include "vst3/hosting/RecordingComponentHandler.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using tp_test::RefCountOf;
using tp_test::TestEffect;

// Holds a fresh TestEffect by its creation reference, as a host holds what
// createInstance answered.
class EffectTest : public ::testing::Test {
 protected:
  // The new effect carries one reference, the one TearDown gives back.
  void SetUp() override { effect = new TestEffect; }
  // Releasing that reference must answer 0. A test that drops it itself sets effect to null to
  // skip this step, and liveCount then confirms the object is gone.
  void TearDown() override {
    if (effect) {
      EXPECT_EQ(effect->release(), 0u);
    }
    EXPECT_EQ(TestEffect::liveCount.load(), 0);
  }
  // Returns a borrowed interface pointer: the query's reference is given back at once, so the
  // count stays 1 and the pointer lives as long as the creation reference.
  template <class I>
  I* Query() {
    void* obj = nullptr;
    EXPECT_EQ(effect->unknown()->queryInterface(I::iid, &obj), kResultOk);
    static_cast<FUnknown*>(obj)->release();  // keep the test's count at the creation reference
    return static_cast<I*>(obj);
  }

  TestEffect* effect = nullptr;
};

TEST_F(EffectTest, AnswersEachInterfaceWithItsOwnSubobject) {
  struct Case {
    const FUID* iid;
    void* expected;
  };
  // Expected addresses come from casting the effect to each interface, which yields the address of
  // that base subobject.
  const Case cases[] = {
      {&IComponent::iid, static_cast<IComponent*>(effect)},
      {&IAudioProcessor::iid, static_cast<IAudioProcessor*>(effect)},
      {&IProcessContextRequirements::iid, static_cast<IProcessContextRequirements*>(effect)},
      {&IEditController::iid, static_cast<IEditController*>(effect)},
      {&IEditController2::iid, static_cast<IEditController2*>(effect)},
      {&IConnectionPoint::iid, static_cast<IConnectionPoint*>(effect)},
      {&IUnitInfo::iid, static_cast<IUnitInfo*>(effect)},
      {&IMidiMapping::iid, static_cast<IMidiMapping*>(effect)},
  };
  // Collecting the answers in a set shows that no two interfaces share an address.
  std::set<void*> distinct;
  for (const Case& c : cases) {
    void* obj = nullptr;
    ASSERT_EQ(effect->unknown()->queryInterface(*c.iid, &obj), kResultOk);
    EXPECT_EQ(obj, c.expected);
    distinct.insert(obj);
    // From every interface pointer the FUnknown answer is the same identity.
    void* identity = nullptr;
    ASSERT_EQ(static_cast<FUnknown*>(obj)->queryInterface(FUnknown::iid, &identity), kResultOk);
    EXPECT_EQ(identity, effect->unknown());
    // The creation reference plus the two queries just made gives 3; both are released before the
    // next case, so every case starts from 1.
    EXPECT_EQ(RefCountOf(effect->unknown()), 3u);
    static_cast<FUnknown*>(identity)->release();
    static_cast<FUnknown*>(obj)->release();
  }
  EXPECT_EQ(distinct.size(), std::size(cases));
  // IPluginBase is answered with the component's base, which is the identity's address.
  void* base = nullptr;
  ASSERT_EQ(effect->unknown()->queryInterface(IPluginBase::iid, &base), kResultOk);
  // The cast goes through IComponent because IEditController also derives from IPluginBase, which
  // would make a direct cast ambiguous.
  EXPECT_EQ(base, static_cast<IPluginBase*>(static_cast<IComponent*>(effect)));
  static_cast<FUnknown*>(base)->release();
  // Every reference taken in the loop and for IPluginBase has been given back.
  EXPECT_EQ(RefCountOf(effect->unknown()), 1u);
}

TEST_F(EffectTest, RefusesOtherInterfacesWithNullAndNoReference) {
  const FUID ignored[] = {IPluginFactory::iid, IBStream::iid, IHostApplication::iid,
                          FUID(0x6B2449CC, 0x419740B5, 0xAB3C79DA, 0xC5FE5C86)};  // IMidiLearn
  for (const FUID& iid : ignored) {
    // A non-null seed shows that the refusal clears the out pointer.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(effect->unknown()->queryInterface(iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
  // Refusals take no reference, so the count is still the creation reference alone.
  EXPECT_EQ(RefCountOf(effect->unknown()), 1u);
  EXPECT_EQ(effect->unknown()->queryInterface(IComponent::iid, nullptr), kInvalidArgument);
}

TEST_F(EffectTest, ReleasingThroughAnyInterfaceCountsOnTheOneObject) {
  // The processor is queried through the controller pointer, so both come from one object and
  // count on it: the creation reference plus two gives 3.
  IPtr<IEditController> controller = queryInterfaceAs<IEditController>(effect->unknown());
  IPtr<IAudioProcessor> processor = queryInterfaceAs<IAudioProcessor>(controller.get());
  ASSERT_TRUE(controller && processor);
  EXPECT_EQ(RefCountOf(processor.get()), 3u);
  effect->release();  // drop the creation reference; the two interface pointers keep it alive
  // Nulling effect keeps TearDown from releasing a reference already dropped.
  effect = nullptr;
  EXPECT_EQ(TestEffect::liveCount.load(), 1);
  controller.reset();
  // The processor pointer still holds the object, so it stays alive until the last reset.
  EXPECT_EQ(TestEffect::liveCount.load(), 1);
  processor.reset();
  EXPECT_EQ(TestEffect::liveCount.load(), 0);
}

// Calls through the interface pointers, as a host compiled against its own
// headers does, land in the right methods.
TEST_F(EffectTest, InterfacePointersReachTheirMethods) {
  auto* component = Query<IComponent>();
  auto* processor = Query<IAudioProcessor>();
  auto* controller = Query<IEditController>();
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
  EXPECT_EQ(controller->getParameterCount(), 3);
  EXPECT_EQ(Query<IUnitInfo>()->getUnitCount(), 1);
  // The knob mode set through IEditController2 is read back from the object itself.
  EXPECT_EQ(Query<IEditController2>()->setKnobMode(kLinearMode), kResultOk);
  EXPECT_EQ(effect->getKnobMode(), kLinearMode);
}

// The same calls made the way a C host makes them: slot N of the vtable,
// with the interface pointer as the first argument.
TEST_F(EffectTest, RawVtableSlotsReachTheirMethods) {
  // Reads entry index of the table whose address sits at the start of the interface object. Slots
  // 0 to 2 are queryInterface, addRef and release. IComponent and IEditController then start with
  // IPluginBase's initialize and terminate at 3 and 4. That puts getBusCount at slot 7 of
  // IComponent and getParameterCount at slot 8 of IEditController.
  auto slot = [](void* iface, int index) { return (*static_cast<void***>(iface))[index]; };
  void* component = Query<IComponent>();
  void* processor = Query<IAudioProcessor>();
  void* controller = Query<IEditController>();
  void* requirements = Query<IProcessContextRequirements>();

  using GetBusCount = int32 (*)(void*, int32, int32);
  using CanProcess = tresult (*)(void*, int32);
  using GetParameterCount = int32 (*)(void*);
  using GetParamNormalized = double (*)(void*, uint32);
  using SetActive = tresult (*)(void*, TBool);
  using GetState = tresult (*)(void*, IBStream*);
  using GetRequirements = uint32 (*)(void*);
  using GetLatency = uint32 (*)(void*);

  EXPECT_EQ(reinterpret_cast<GetBusCount>(slot(component, 7))(component, kAudio, kOutput), 1);
  // Slot 11 is setActive; the activation is visible on the object afterwards.
  EXPECT_EQ(reinterpret_cast<SetActive>(slot(component, 11))(component, 1), kResultOk);
  EXPECT_TRUE(effect->isActive());
  EXPECT_EQ(reinterpret_cast<CanProcess>(slot(processor, 5))(processor, kSample32), kResultTrue);
  // 7 names neither sample size, so it is refused.
  EXPECT_EQ(reinterpret_cast<CanProcess>(slot(processor, 5))(processor, 7), kResultFalse);
  EXPECT_EQ(reinterpret_cast<GetLatency>(slot(processor, 6))(processor), 0u);
  EXPECT_EQ(reinterpret_cast<GetParameterCount>(slot(controller, 8))(controller), 3);
  // Slot 14 is getParamNormalized; it answers the gain's current normalized value.
  EXPECT_DOUBLE_EQ(
      reinterpret_cast<GetParamNormalized>(slot(controller, 14))(controller, TestEffect::kGainId),
      30.0 / 48.0);
  // A result of 0 means the effect asks for no process context fields.
  EXPECT_EQ(reinterpret_cast<GetRequirements>(slot(requirements, 3))(requirements), 0u);

  // Slot 13 of IComponent and slot 7 of IEditController are the two getState calls.
  auto* stream = new MemoryStream;
  // The component's getState writes nothing, so the stream is still empty when the controller's
  // call writes its 4 bytes.
  EXPECT_EQ(reinterpret_cast<GetState>(slot(component, 13))(component, stream), kNotImplemented);
  EXPECT_EQ(stream->getSize(), 0);
  EXPECT_EQ(reinterpret_cast<GetState>(slot(controller, 7))(controller, stream), kResultOk);
  EXPECT_EQ(stream->getSize(), 4);
  stream->release();
}

TEST_F(EffectTest, ComponentAndControllerStatesAreSeparate) {
  auto* component = Query<IComponent>();
  auto* controller = Query<IEditController>();
  auto* stream = new MemoryStream;
  // Only the controller has state: the component writes nothing and the controller writes the four
  // bytes CTRL.
  EXPECT_EQ(component->getState(stream), kNotImplemented);
  EXPECT_EQ(stream->getSize(), 0);
  EXPECT_EQ(controller->getState(stream), kResultOk);
  ASSERT_EQ(stream->getSize(), 4);
  EXPECT_EQ(std::memcmp(stream->getData().data(), "CTRL", 4), 0);

  // Rewinding is needed before the state can be read back; the position check after the refused
  // calls then shows they consumed nothing, so setState sees the whole state.
  stream->seek(0, IBStream::kIBSeekSet, nullptr);
  EXPECT_EQ(component->setState(stream), kNotImplemented);
  EXPECT_EQ(controller->setComponentState(stream), kNotImplemented);
  int64 position = -1;
  stream->tell(&position);
  EXPECT_EQ(position, 0);  // the not-implemented calls touched nothing
  EXPECT_EQ(controller->setState(stream), kResultOk);
  EXPECT_TRUE(effect->lastControllerStateOk);
  stream->release();
}

TEST_F(EffectTest, DefaultAnswersMatchASingleObjectEffect) {
  auto* component = Query<IComponent>();
  auto* processor = Query<IAudioProcessor>();
  auto* controller = Query<IEditController>();
  TUID cid;
  RoutingInfo in{}, out{};
  // getControllerClassId, setIoMode, getRoutingInfo and setProcessing answer kNotImplemented, the
  // tail is 0 samples, and createView gives no editor.
  EXPECT_EQ(component->getControllerClassId(cid), kNotImplemented);
  EXPECT_EQ(component->setIoMode(kSimple), kNotImplemented);
  EXPECT_EQ(component->getRoutingInfo(in, out), kNotImplemented);
  EXPECT_EQ(processor->setProcessing(0), kNotImplemented);
  EXPECT_EQ(processor->getTailSamples(), 0u);
  EXPECT_EQ(controller->createView("editor"), nullptr);
  // Deactivating a never-activated component (a scanner does this) succeeds, repeatedly.
  EXPECT_EQ(component->setActive(0), kResultOk);
  EXPECT_EQ(component->setActive(0), kResultOk);
  EXPECT_FALSE(effect->isActive());

  // A 64-bit sample size is refused and leaves the stored setup untouched, with maxSamplesPerBlock
  // still 0. The same setup with 32-bit samples is accepted and stored.
  ProcessSetup setup{kRealtime, kSample64, 1024, 48000.0};
  EXPECT_EQ(processor->setupProcessing(setup), kResultFalse);
  EXPECT_EQ(effect->getProcessSetup().maxSamplesPerBlock, 0);
  setup.symbolicSampleSize = kSample32;
  EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
  EXPECT_EQ(effect->getProcessSetup().sampleRate, 48000.0);

  // process accepts the validator's parameter flush: no buses, no buffers, no changes.
  ProcessData data{};
  EXPECT_EQ(processor->process(data), kResultOk);
}

TEST_F(EffectTest, InitializeKeepsOneHostContextUntilTerminate) {
  // The test holds the host's first reference.
  auto* host = new HostApplication("Test Host");
  auto* component = Query<IComponent>();
  ASSERT_EQ(component->initialize(host), kResultOk);
  // initialize keeps the host with a reference of its own, giving 2, and exposes it as the host
  // context.
  EXPECT_EQ(host->refCount(), 2u);
  EXPECT_EQ(effect->getHostContext(), host);
  // A second initialize is refused and takes no further reference.
  EXPECT_EQ(component->initialize(host), kResultFalse);
  EXPECT_EQ(host->refCount(), 2u);
  // Terminate then initialize again on the same object (a validator round).
  EXPECT_EQ(component->terminate(), kResultOk);
  // terminate releases the host and forgets it, so the count returns to 1.
  EXPECT_EQ(host->refCount(), 1u);
  EXPECT_EQ(effect->getHostContext(), nullptr);
  // Initializing again through IEditController is accepted, because component and controller
  // initialize the same object.
  EXPECT_EQ(Query<IEditController>()->initialize(host), kResultOk);
  EXPECT_EQ(host->refCount(), 2u);
  // Buses and parameters survive the round.
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(effect->getParameterCount(), 3);
  effect->release();  // destruction releases the context still kept
  effect = nullptr;
  EXPECT_EQ(host->refCount(), 1u);
  // The test's own reference is the host's last.
  host->release();
}

TEST_F(EffectTest, EditsReachTheComponentHandlerWhenOneIsSet) {
  // With no handler set, edits have nowhere to go and answer kResultFalse.
  EXPECT_EQ(effect->beginEdit(TestEffect::kGainId), kResultFalse);
  EXPECT_EQ(effect->performEdit(TestEffect::kGainId, 0.5), kResultFalse);
  EXPECT_EQ(effect->endEdit(TestEffect::kGainId), kResultFalse);

  auto* handler = new RecordingComponentHandler;
  auto* controller = Query<IEditController>();
  ASSERT_EQ(controller->setComponentHandler(handler), kResultOk);
  // The handler is kept with one reference, and setting the same handler again takes no second
  // one.
  EXPECT_EQ(handler->refCount(), 2u);
  EXPECT_EQ(controller->setComponentHandler(handler), kResultOk);
  EXPECT_EQ(handler->refCount(), 2u);

  EXPECT_EQ(effect->beginEdit(TestEffect::kGainId), kResultOk);
  EXPECT_EQ(effect->performEdit(TestEffect::kGainId, 0.75), kResultOk);
  EXPECT_EQ(effect->endEdit(TestEffect::kGainId), kResultOk);
  // The handler recorded the three calls in order, each with the gain's ID, and the performEdit
  // call with its value.
  const auto calls = handler->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, RecordingComponentHandler::Kind::kBeginEdit);
  EXPECT_EQ(calls[1].kind, RecordingComponentHandler::Kind::kPerformEdit);
  EXPECT_EQ(calls[1].value, 0.75);
  EXPECT_EQ(calls[2].kind, RecordingComponentHandler::Kind::kEndEdit);
  for (const auto& call : calls) EXPECT_EQ(call.id, TestEffect::kGainId);

  // setComponentHandler(nullptr) before terminate drops the reference; so does terminate.
  EXPECT_EQ(controller->setComponentHandler(nullptr), kResultOk);
  EXPECT_EQ(handler->refCount(), 1u);
  ASSERT_EQ(controller->setComponentHandler(handler), kResultOk);
  // terminate also drops the handler, after which edits answer kResultFalse again.
  EXPECT_EQ(controller->terminate(), kResultOk);
  EXPECT_EQ(handler->refCount(), 1u);
  EXPECT_EQ(effect->performEdit(TestEffect::kGainId, 0.1), kResultFalse);
  handler->release();
}

TEST_F(EffectTest, BusesDescribeThemselvesConsistently) {
  auto* component = Query<IComponent>();
  auto* processor = Query<IAudioProcessor>();
  for (BusDirection dir : {kInput, kOutput}) {
    BusInfo first, second;
    // The two structs start with different byte patterns, so equal results show that getBusInfo
    // writes every byte itself.
    std::memset(&first, 0x5A, sizeof(first));
    std::memset(&second, 0xA5, sizeof(second));
    ASSERT_EQ(component->getBusInfo(kAudio, dir, 0, first), kResultOk);
    ASSERT_EQ(component->getBusInfo(kAudio, dir, 0, second), kResultOk);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof(first)), 0);  // byte-identical, padding and tail included
    EXPECT_EQ(first.mediaType, kAudio);
    EXPECT_EQ(first.direction, dir);
    // Each direction has one stereo main bus, active by default, with its own default name.
    EXPECT_EQ(first.busType, kMain);
    EXPECT_EQ(first.flags, BusInfo::kDefaultActive);
    EXPECT_EQ(StringConvert::toUtf8(first.name), dir == kInput ? "Main Input" : "Output");
    SpeakerArrangement arr = 0;
    ASSERT_EQ(processor->getBusArrangement(dir, 0, arr), kResultOk);
    // The processor's arrangement and the bus info's channel count describe the same bus.
    EXPECT_EQ(SpeakerArr::getChannelCount(arr), first.channelCount);
    EXPECT_EQ(first.channelCount, 2);
    // activateBus switches the bus off and on again, visible on the bus object itself.
    EXPECT_EQ(component->activateBus(kAudio, dir, 0, 0), kResultOk);
    EXPECT_FALSE((dir == kInput ? effect->getAudioInput(0) : effect->getAudioOutput(0))->isActive());
    EXPECT_EQ(component->activateBus(kAudio, dir, 0, 1), kResultOk);
    EXPECT_TRUE((dir == kInput ? effect->getAudioInput(0) : effect->getAudioOutput(0))->isActive());
  }
  BusInfo info;
  SpeakerArrangement arr = 0;
  // Only audio bus 0 exists in each direction. Index 1 or -1, event buses and the invalid
  // direction 2 are refused, and an unknown direction counts 0 buses.
  EXPECT_EQ(component->getBusInfo(kAudio, kInput, 1, info), kInvalidArgument);
  EXPECT_EQ(component->getBusInfo(kAudio, kInput, -1, info), kInvalidArgument);
  EXPECT_EQ(component->getBusInfo(kEvent, kInput, 0, info), kInvalidArgument);
  EXPECT_EQ(component->getBusInfo(kAudio, 2, 0, info), kInvalidArgument);
  EXPECT_EQ(component->activateBus(kEvent, kInput, 0, 1), kInvalidArgument);
  EXPECT_EQ(component->activateBus(kAudio, kOutput, 1, 1), kInvalidArgument);
  EXPECT_EQ(processor->getBusArrangement(kOutput, 1, arr), kInvalidArgument);
  EXPECT_EQ(component->getBusCount(kAudio, 5), 0);
}

TEST_F(EffectTest, ReplacingABusKeepsTheObjectAndChangesWhatTheHostSees) {
  AudioBus* input = effect->getAudioInput(0);
  // Replacement reuses the existing bus object and answers it; an index with no bus gives null and
  // changes nothing.
  EXPECT_EQ(effect->replaceAudioInput(0, "Input", SpeakerArr::kMono), input);
  EXPECT_EQ(effect->replaceAudioInput(1, "Input", SpeakerArr::kMono), nullptr);
  BusInfo info;
  ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 0, info), kResultOk);
  EXPECT_EQ(info.channelCount, 1);
  EXPECT_EQ(StringConvert::toUtf8(info.name), "Input");
  // No stale characters of the longer old name remain.
  for (int i = 5; i < 128; ++i) EXPECT_EQ(info.name[i], 0) << i;
  SpeakerArrangement arr = 0;
  // The arrangement follows the replacement, so host queries now see mono.
  ASSERT_EQ(effect->getBusArrangement(kInput, 0, arr), kResultOk);
  EXPECT_EQ(arr, SpeakerArr::kMono);

  // With flags 0 the new aux bus starts inactive; it becomes the second input.
  AudioBus* aux = effect->addAudioInput("Side", SpeakerArr::kStereo, kAux, 0);
  EXPECT_EQ(effect->getBusCount(kAudio, kInput), 2);
  EXPECT_FALSE(aux->isActive());
  // removeAudioBusses empties both directions.
  effect->removeAudioBusses();
  EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 0);
}

TEST_F(EffectTest, DefaultBusArrangementsAcceptOnlyTheCurrentOnes) {
  struct Case {
    std::vector<SpeakerArrangement> ins, outs;
    bool nullInputs;
    tresult expected;
  };
  // Only the current arrangement, one stereo input and one stereo output, is accepted. Other
  // channel counts, other bus counts, no input, or a null input array with a count of 1 are all
  // refused.
  const Case cases[] = {
      {{SpeakerArr::kStereo}, {SpeakerArr::kStereo}, false, kResultTrue},
      {{SpeakerArr::kMono}, {SpeakerArr::kMono}, false, kResultFalse},
      {{SpeakerArr::kStereo, SpeakerArr::kStereo}, {SpeakerArr::kStereo}, false, kResultFalse},
      {{}, {SpeakerArr::kStereo}, false, kResultFalse},
      {{SpeakerArr::kStereo}, {SpeakerArr::kStereo}, true, kResultFalse},
  };
  for (const Case& c : cases) {
    // Copies are taken because the call takes non-const arrays while c is const.
    auto ins = c.ins;
    auto outs = c.outs;
    EXPECT_EQ(effect->setBusArrangements(c.nullInputs ? nullptr : ins.data(), static_cast<int32>(ins.size()),
                                         outs.data(), static_cast<int32>(outs.size())),
              c.expected);
  }
}

TEST_F(EffectTest, ParametersAreServedThroughTheController) {
  auto* controller = Query<IEditController>();
  ParameterInfo info;
  // Index 0 is the gain in dB; index 2 is a two-entry list carrying the bypass flag.
  ASSERT_EQ(controller->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(info.id, TestEffect::kGainId);
  EXPECT_EQ(StringConvert::toUtf8(info.title), "Gain");
  EXPECT_EQ(StringConvert::toUtf8(info.units), "dB");
  ASSERT_EQ(controller->getParameterInfo(2, info), kResultOk);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass);
  EXPECT_EQ(info.stepCount, 1);
  // There are only 3 parameters, so 3 and -1 are out of range.
  EXPECT_EQ(controller->getParameterInfo(3, info), kInvalidArgument);
  EXPECT_EQ(controller->getParameterInfo(-1, info), kInvalidArgument);

  // Conversions reach the gain parameter: 0.25 gives -12 and 12 gives 0.75, as for a -24 to 24
  // range.
  EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(TestEffect::kGainId, 0.25), -12.0);
  EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(TestEffect::kGainId, 12.0), 0.75);
  EXPECT_EQ(controller->setParamNormalized(TestEffect::kGainId, 0.25), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(TestEffect::kGainId), 0.25);
  // An unknown ID is refused on set and reads as 0.0, and its conversion passes the value through
  // unchanged.
  EXPECT_EQ(controller->setParamNormalized(999, 0.25), kResultFalse);
  EXPECT_EQ(controller->getParamNormalized(999), 0.0);
  EXPECT_EQ(controller->normalizedParamToPlain(999, 0.3), 0.3);

  String128 text;
  // Mode at 1.0 is its second entry; an unknown ID has no text.
  ASSERT_EQ(controller->getParamStringByValue(TestEffect::kModeId, 1.0, text), kResultOk);
  EXPECT_EQ(StringConvert::toUtf8(text), "on");
  EXPECT_EQ(controller->getParamStringByValue(999, 1.0, text), kResultFalse);
  String128 input;
  StringConvert::toString128("off", input);
  ParamValue value = -1.0;
  ASSERT_EQ(controller->getParamValueByString(TestEffect::kModeId, input, value), kResultOk);
  EXPECT_EQ(value, 0.0);
  StringConvert::toString128("-6", input);
  ASSERT_EQ(controller->getParamValueByString(TestEffect::kGainId, input, value), kResultOk);
  EXPECT_DOUBLE_EQ(value, 18.0 / 48.0);
  // A null string is an argument error, not a failed parse.
  EXPECT_EQ(controller->getParamValueByString(TestEffect::kGainId, nullptr, value), kInvalidArgument);
}

TEST_F(EffectTest, UnitInfoShowsOneRootUnitAndNoPrograms) {
  auto* units = Query<IUnitInfo>();
  UnitInfo info;
  // The single root unit has ID 0, no parent (-1) and no program list (-1); index 1 is refused.
  ASSERT_EQ(units->getUnitInfo(0, info), kResultOk);
  EXPECT_EQ(info.id, 0);
  EXPECT_EQ(info.parentUnitId, -1);
  EXPECT_EQ(info.programListId, -1);
  EXPECT_FALSE(StringConvert::toUtf8(info.name).empty());
  EXPECT_EQ(units->getUnitInfo(1, info), kInvalidArgument);
  EXPECT_EQ(units->getProgramListCount(), 0);
  EXPECT_EQ(units->getSelectedUnit(), 0);
  ParamID id = 0;
  // No MIDI controller is mapped to a parameter.
  EXPECT_EQ(Query<IMidiMapping>()->getMidiControllerAssignment(0, 0, 7, id), kResultFalse);
  auto* connection = Query<IConnectionPoint>();
  // Connecting the connection point to itself and disconnecting it are both accepted.
  EXPECT_EQ(connection->connect(connection), kResultOk);
  EXPECT_EQ(connection->disconnect(connection), kResultOk);
  EXPECT_EQ(RefCountOf(effect->unknown()), 1u);  // a self-connection keeps no reference
}

}  // namespace
