// Binary-interface checks against the published VST3 facts for Linux x86_64:
// result codes, interface IDs (as raw bytes), vtable slots of every method and
// the byte offsets at which a host reads and writes the structs.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vst3/IAttributeList.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IBStream.h"
#include "vst3/IComponent.h"
#include "vst3/IComponentHandler.h"
#include "vst3/IConnectionPoint.h"
#include "vst3/IEditController.h"
#include "vst3/IEditController2.h"
#include "vst3/IEventList.h"
#include "vst3/IHostApplication.h"
#include "vst3/IMessage.h"
#include "vst3/IMidiMapping.h"
#include "vst3/IParameterChanges.h"
#include "vst3/IPlugFrame.h"
#include "vst3/IPlugView.h"
#include "vst3/IPluginFactory3.h"
#include "vst3/IProcessContextRequirements.h"
#include "vst3/IUnitInfo.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

#if defined(_WIN32)
// Compiled only for Windows targets, where the failure codes are the COM-layout values; the Linux
// branch below checks its own set, so exactly one of the two tests exists in any build.
TEST(AbiResultCodes, HaveTheWindowsValues) {
  EXPECT_EQ(kResultOk, 0);
  EXPECT_EQ(kResultTrue, 0);
  EXPECT_EQ(kResultFalse, 1);
  // The Windows failure codes have the top bit set, so they are negative as signed 32-bit numbers;
  // casting to uint32 compares the bit pattern with the unsigned hex literal without sign
  // problems.
  EXPECT_EQ(static_cast<uint32>(kInvalidArgument), 0x80070057u);
  EXPECT_EQ(static_cast<uint32>(kNotImplemented), 0x80004001u);
  EXPECT_EQ(static_cast<uint32>(kInternalError), 0x80004005u);
  EXPECT_EQ(static_cast<uint32>(kNotInitialized), 0x8000FFFFu);
  EXPECT_EQ(static_cast<uint32>(kOutOfMemory), 0x8007000Eu);
  EXPECT_EQ(static_cast<uint32>(kNoInterface), 0x80004002u);
}
#else
TEST(AbiResultCodes, HaveTheLinuxValues) {
  EXPECT_EQ(kResultOk, 0);
  EXPECT_EQ(kResultTrue, 0);
  EXPECT_EQ(kResultFalse, 1);
  EXPECT_EQ(kInvalidArgument, 2);
  EXPECT_EQ(kNotImplemented, 3);
  EXPECT_EQ(kInternalError, 4);
  EXPECT_EQ(kNotInitialized, 5);
  EXPECT_EQ(kOutOfMemory, 6);
  // 0xFFFFFFFF is -1 as a signed 32-bit value; the cast compares bit patterns, so the check holds
  // whether the constant is declared signed or unsigned.
  EXPECT_EQ(static_cast<uint32>(kNoInterface), 0xFFFFFFFFu);
}
#endif

// On Linux the 16 bytes of an ID are its 32-digit text read as hex, in order.
// On Windows (the COM layout) the first word and the two halves of the second
// are stored little-endian: the text shows bytes 3 2 1 0 5 4 7 6 8 ... 15.
std::string HexOf(const char* bytes) {
  // Digit for each 4-bit value; indexing with b >> 4 and b & 15 always stays inside the 16
  // characters.
  static const char* kHex = "0123456789ABCDEF";
#if defined(_WIN32)
  // Position i of the text comes from byte kOrder[i], so the text's first two digits come from
  // byte 3: the little-endian first word is printed back in reading order.
  static const int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
  // Identity order: on Linux the raw bytes are printed exactly as stored.
  static const int kOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Converting to unsigned char first keeps bytes of 0x80 and above from sign-extending, which
    // would make b >> 4 index outside kHex.
    const auto b = static_cast<unsigned char>(bytes[kOrder[i]]);
    // High nibble first, so a byte 0xC0 prints as "C0", matching the published text.
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

// Each published text is compared with the 16 bytes the FUID exposes, so a wrong byte or a wrong
// byte order in the header fails by name.
TEST(AbiInterfaceIds, RawBytesSpellThePublishedText) {
  struct Case {
    const char* name;
    // Held by reference so the test reads the interface's own static ID storage rather than a
    // copy.
    const FUID& iid;
    const char* text;
  };
  // Each text is the ID's 32 hex digits as published; HexOf reorders the bytes on Windows, so the
  // same texts serve both platforms.
  const Case cases[] = {
      {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
      {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
      {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
      {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
      {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
      {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
      {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
      {"IProcessContextRequirements", IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0"},
      {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
      {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
      {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
      {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
      {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
      {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
      {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
      {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
      {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
      {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
      {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
      {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
      {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
      {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
      {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
  };
  // The FUID is passed where HexOf takes const char*, so it must convert to a pointer to its
  // bytes; the interface name is printed when a case fails.
  for (const Case& c : cases) EXPECT_EQ(HexOf(c.iid), c.text) << c.name;
}

// The vtable slot of a virtual member function, read from the Itanium
// pointer-to-member representation (1 + byte offset in the vtable).
template <class F>
long SlotOf(F member) {
  // Mirrors the Itanium C++ ABI form of a pointer to member function: a function word and a
  // this-adjustment, two words in all.
  struct Representation {
    std::uintptr_t ptr;
    std::ptrdiff_t adjustment;
  } rep;
  // Fails the build if the pointer-to-member is not two words, since the copy below would then
  // misread it.
  static_assert(sizeof(rep) == sizeof(member));
  std::memcpy(&rep, &member, sizeof(rep));
  // An even function word is a plain function address, not a vtable offset; -1 never equals a
  // published slot, so such a method fails its case.
  if ((rep.ptr & 1) == 0) return -1;  // not virtual
  // For a virtual method the word is 1 plus the byte offset into the vtable; on x86_64 slot 3 is
  // stored as 25, and (25 - 1) / 8 gives 3.
  return static_cast<long>((rep.ptr - 1) / sizeof(void*));
}

// Stringizes the member for the failure message and computes its actual slot, so each table row
// names a method only once.
#define SLOT(member, slot) \
  { #member, SlotOf(&member), slot }

// A derived interface continues the numbering of its base: IPluginBase's methods follow the three
// FUnknown slots, IComponent and IEditController start at 5, and IPluginFactory2 starts at 7 after
// IPluginFactory's 6.
TEST(AbiVtableSlots, EveryMethodSitsInItsPublishedSlot) {
  struct Case {
    const char* name;
    long actual;
    long expected;
  };
  // A single misplaced or added virtual method in a header shifts every later slot of that
  // interface, so a whole run of cases fails together.
  const Case cases[] = {
      SLOT(FUnknown::queryInterface, 0),
      SLOT(FUnknown::addRef, 1),
      SLOT(FUnknown::release, 2),
      SLOT(IPluginBase::initialize, 3),
      SLOT(IPluginBase::terminate, 4),
      SLOT(IPluginFactory::getFactoryInfo, 3),
      SLOT(IPluginFactory::countClasses, 4),
      SLOT(IPluginFactory::getClassInfo, 5),
      SLOT(IPluginFactory::createInstance, 6),
      SLOT(IPluginFactory2::getClassInfo2, 7),
      SLOT(IPluginFactory3::getClassInfoUnicode, 8),
      SLOT(IPluginFactory3::setHostContext, 9),
      SLOT(IComponent::getControllerClassId, 5),
      SLOT(IComponent::setIoMode, 6),
      SLOT(IComponent::getBusCount, 7),
      SLOT(IComponent::getBusInfo, 8),
      SLOT(IComponent::getRoutingInfo, 9),
      SLOT(IComponent::activateBus, 10),
      SLOT(IComponent::setActive, 11),
      SLOT(IComponent::setState, 12),
      SLOT(IComponent::getState, 13),
      SLOT(IAudioProcessor::setBusArrangements, 3),
      SLOT(IAudioProcessor::getBusArrangement, 4),
      SLOT(IAudioProcessor::canProcessSampleSize, 5),
      SLOT(IAudioProcessor::getLatencySamples, 6),
      SLOT(IAudioProcessor::setupProcessing, 7),
      SLOT(IAudioProcessor::setProcessing, 8),
      SLOT(IAudioProcessor::process, 9),
      SLOT(IAudioProcessor::getTailSamples, 10),
      SLOT(IProcessContextRequirements::getProcessContextRequirements, 3),
      SLOT(IEditController::setComponentState, 5),
      SLOT(IEditController::setState, 6),
      SLOT(IEditController::getState, 7),
      SLOT(IEditController::getParameterCount, 8),
      SLOT(IEditController::getParameterInfo, 9),
      SLOT(IEditController::getParamStringByValue, 10),
      SLOT(IEditController::getParamValueByString, 11),
      SLOT(IEditController::normalizedParamToPlain, 12),
      SLOT(IEditController::plainParamToNormalized, 13),
      SLOT(IEditController::getParamNormalized, 14),
      SLOT(IEditController::setParamNormalized, 15),
      SLOT(IEditController::setComponentHandler, 16),
      SLOT(IEditController::createView, 17),
      SLOT(IEditController2::setKnobMode, 3),
      SLOT(IEditController2::openHelp, 4),
      SLOT(IEditController2::openAboutBox, 5),
      SLOT(IMidiMapping::getMidiControllerAssignment, 3),
      SLOT(IUnitInfo::getUnitCount, 3),
      SLOT(IUnitInfo::getUnitInfo, 4),
      SLOT(IUnitInfo::getProgramListCount, 5),
      SLOT(IUnitInfo::getProgramListInfo, 6),
      SLOT(IUnitInfo::getProgramName, 7),
      SLOT(IUnitInfo::getProgramInfo, 8),
      SLOT(IUnitInfo::hasProgramPitchNames, 9),
      SLOT(IUnitInfo::getProgramPitchName, 10),
      SLOT(IUnitInfo::getSelectedUnit, 11),
      SLOT(IUnitInfo::selectUnit, 12),
      SLOT(IUnitInfo::getUnitByBus, 13),
      SLOT(IUnitInfo::setUnitProgramData, 14),
      SLOT(IConnectionPoint::connect, 3),
      SLOT(IConnectionPoint::disconnect, 4),
      SLOT(IConnectionPoint::notify, 5),
      SLOT(IMessage::getMessageID, 3),
      SLOT(IMessage::setMessageID, 4),
      SLOT(IMessage::getAttributes, 5),
      SLOT(IAttributeList::setInt, 3),
      SLOT(IAttributeList::getInt, 4),
      SLOT(IAttributeList::setFloat, 5),
      SLOT(IAttributeList::getFloat, 6),
      SLOT(IAttributeList::setString, 7),
      SLOT(IAttributeList::getString, 8),
      SLOT(IAttributeList::setBinary, 9),
      SLOT(IAttributeList::getBinary, 10),
      SLOT(IBStream::read, 3),
      SLOT(IBStream::write, 4),
      SLOT(IBStream::seek, 5),
      SLOT(IBStream::tell, 6),
      SLOT(IParameterChanges::getParameterCount, 3),
      SLOT(IParameterChanges::getParameterData, 4),
      SLOT(IParameterChanges::addParameterData, 5),
      SLOT(IParamValueQueue::getParameterId, 3),
      SLOT(IParamValueQueue::getPointCount, 4),
      SLOT(IParamValueQueue::getPoint, 5),
      SLOT(IParamValueQueue::addPoint, 6),
      SLOT(IEventList::getEventCount, 3),
      SLOT(IEventList::getEvent, 4),
      SLOT(IEventList::addEvent, 5),
      SLOT(IHostApplication::getName, 3),
      SLOT(IHostApplication::createInstance, 4),
      SLOT(IComponentHandler::beginEdit, 3),
      SLOT(IComponentHandler::performEdit, 4),
      SLOT(IComponentHandler::endEdit, 5),
      SLOT(IComponentHandler::restartComponent, 6),
      SLOT(IPlugView::isPlatformTypeSupported, 3),
      SLOT(IPlugView::attached, 4),
      SLOT(IPlugView::removed, 5),
      SLOT(IPlugView::onWheel, 6),
      SLOT(IPlugView::onKeyDown, 7),
      SLOT(IPlugView::onKeyUp, 8),
      SLOT(IPlugView::getSize, 9),
      SLOT(IPlugView::onSize, 10),
      SLOT(IPlugView::onFocus, 11),
      SLOT(IPlugView::setFrame, 12),
      SLOT(IPlugView::canResize, 13),
      SLOT(IPlugView::checkSizeConstraint, 14),
      SLOT(IPlugFrame::resizeView, 3),
  };
  // Each slot is checked on its own, so one failure does not hide the others.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Interfaces carry only their vtable pointer.
TEST(AbiVtableSlots, InterfacesHoldOnlyAVtablePointer) {
  // A size of one pointer means the interface has no data members, only its vtable pointer, as a
  // host expects.
  EXPECT_EQ(sizeof(FUnknown), sizeof(void*));
  EXPECT_EQ(sizeof(IComponent), sizeof(void*));
  EXPECT_EQ(sizeof(IAudioProcessor), sizeof(void*));
  EXPECT_EQ(sizeof(IEditController), sizeof(void*));
  EXPECT_EQ(sizeof(IPluginFactory3), sizeof(void*));
  // A virtual destructor would add vtable entries and move every later method out of its published
  // slot.
  EXPECT_FALSE(std::has_virtual_destructor_v<FUnknown>);
  EXPECT_FALSE(std::has_virtual_destructor_v<IComponent>);
  EXPECT_FALSE(std::has_virtual_destructor_v<IEditController>);
}

// Writes `value` at byte `offset` of `storage`, as a host compiled elsewhere would.
template <class T>
void Poke(void* storage, size_t offset, T value) {
  // memcpy writes at any offset without alignment or aliasing faults, and sets exactly sizeof(T)
  // bytes.
  std::memcpy(static_cast<char*>(storage) + offset, &value, sizeof(T));
}

// The raw bytes are filled as a host would lay out ProcessData and then copied into the struct, so
// each field must sit at the offset written here.
TEST(AbiStructBytes, ProcessDataFieldsSitAtTheHostsOffsets) {
  // Zero-filled so that fields left unwritten, such as the parameter-change and event pointers,
  // read back as null; alignas(8) suits the pointer fields.
  alignas(8) unsigned char raw[80] = {};
  AudioBusBuffers inBus{}, outBus{};
  ProcessContext context{};
  Poke<int32>(raw, 0, kOffline);
  Poke<int32>(raw, 4, kSample64);
  Poke<int32>(raw, 8, 512);
  Poke<int32>(raw, 12, 1);
  Poke<int32>(raw, 16, 1);
  // Five int32 fields end at byte 20; the first pointer sits at 24 because pointers are 8-aligned
  // on x86_64, leaving 4 padding bytes.
  Poke<void*>(raw, 24, &inBus);
  Poke<void*>(raw, 32, &outBus);
  Poke<void*>(raw, 72, &context);
  ProcessData data;
  // Copies sizeof(ProcessData) bytes, which must not exceed the 80-byte buffer; the last pointer
  // ends exactly at 80.
  std::memcpy(&data, raw, sizeof(data));
  EXPECT_EQ(data.processMode, kOffline);
  EXPECT_EQ(data.symbolicSampleSize, kSample64);
  EXPECT_EQ(data.numSamples, 512);
  EXPECT_EQ(data.numInputs, 1);
  EXPECT_EQ(data.numOutputs, 1);
  EXPECT_EQ(data.inputs, &inBus);
  EXPECT_EQ(data.outputs, &outBus);
  // Bytes 40 to 71 were left zero, so these pointers must read null; a shifted field would pick up
  // one of the poked pointers instead.
  EXPECT_EQ(data.inputParameterChanges, nullptr);
  EXPECT_EQ(data.inputEvents, nullptr);
  EXPECT_EQ(data.processContext, &context);
}

TEST(AbiStructBytes, ProcessContextAndSetupFieldsSitAtTheHostsOffsets) {
  alignas(8) unsigned char raw[112] = {};
  Poke<uint32>(raw, 0, ProcessContext::kTempoValid | ProcessContext::kPlaying);
  // The 4-byte state field is followed by 4 padding bytes so that the first double, sampleRate,
  // sits 8-aligned at offset 8.
  Poke<double>(raw, 8, 48000.0);
  // Tempo at 72 and the time signature at 80 and 84 pin the doubles and 64-bit fields that lie in
  // between.
  Poke<double>(raw, 72, 123.5);
  Poke<int32>(raw, 80, 7);
  Poke<int32>(raw, 84, 8);
  // samplesToNextClock is the last field written; the 112-byte buffer must hold the whole struct
  // for the copy below.
  Poke<int32>(raw, 104, 99);
  ProcessContext context;
  std::memcpy(&context, raw, sizeof(context));
  // Pins both flag values together: their OR has to be 0x402.
  EXPECT_EQ(context.state, 0x402u);
  EXPECT_EQ(context.sampleRate, 48000.0);
  EXPECT_EQ(context.tempo, 123.5);
  EXPECT_EQ(context.timeSigNumerator, 7);
  EXPECT_EQ(context.timeSigDenominator, 8);
  EXPECT_EQ(context.samplesToNextClock, 99);

  // ProcessSetup is processMode and symbolicSampleSize as int32, maxSamplesPerBlock, then a 4-byte
  // gap before the 8-aligned sampleRate at 16.
  alignas(8) unsigned char setupRaw[24] = {};
  // Offset 0, processMode, stays zero; only the later fields are checked.
  Poke<int32>(setupRaw, 4, kSample64);
  Poke<int32>(setupRaw, 8, 1024);
  Poke<double>(setupRaw, 16, 96000.0);
  ProcessSetup setup;
  std::memcpy(&setup, setupRaw, sizeof(setup));
  EXPECT_EQ(setup.symbolicSampleSize, kSample64);
  EXPECT_EQ(setup.maxSamplesPerBlock, 1024);
  EXPECT_EQ(setup.sampleRate, 96000.0);
}

// The plug-in fills the struct and the test reads bytes, the opposite direction to the tests
// above: what a host reads from a plug-in.
TEST(AbiStructBytes, PluginWrittenStructsLandAtTheHostsOffsets) {
  ParameterInfo info{};
  info.id = 0x62706173;
  info.title[0] = u'B';
  info.units[0] = u'd';
  info.stepCount = 1;
  info.defaultNormalizedValue = 0.25;
  info.unitId = 0;
  info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  auto peek32 = [&](size_t at) {
    int32 v;
    std::memcpy(&v, bytes + at, 4);
    return v;
  };
  double defaultValue;
  std::memcpy(&defaultValue, bytes + 776, 8);
  char16_t titleUnit, unitsUnit;
  std::memcpy(&titleUnit, bytes + 4, 2);
  // Title at 4 and units at 516 are 512 bytes apart, two 128-unit char16_t strings of 256 bytes
  // each.
  std::memcpy(&unitsUnit, bytes + 516, 2);
  EXPECT_EQ(static_cast<uint32>(peek32(0)), 0x62706173u);
  EXPECT_EQ(titleUnit, u'B');
  EXPECT_EQ(unitsUnit, u'd');
  // stepCount follows the 256 bytes of units (516 + 256 = 772); the 8-byte default value then sits
  // 8-aligned at 776.
  EXPECT_EQ(peek32(772), 1);
  EXPECT_EQ(defaultValue, 0.25);
  // With kIsBypass at 0x10000, as checked below, the expected 0x10009 means kCanAutomate and
  // kIsList together contribute 9.
  EXPECT_EQ(peek32(788), 0x10009);

  BusInfo bus{};
  bus.channelCount = 2;
  bus.name[0] = u'O';
  bus.busType = kAux;
  bus.flags = BusInfo::kDefaultActive;
  const auto* busBytes = reinterpret_cast<const unsigned char*>(&bus);
  int32 channels, busType;
  uint32 flags;
  char16_t nameUnit;
  // channelCount at 8 follows two int32 fields; the name string starts at 12 and, at 256 bytes,
  // ends at 268, where busType begins.
  std::memcpy(&channels, busBytes + 8, 4);
  std::memcpy(&nameUnit, busBytes + 12, 2);
  std::memcpy(&busType, busBytes + 268, 4);
  std::memcpy(&flags, busBytes + 272, 4);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(nameUnit, u'O');
  // kAux must be stored as 1 for a host reading the raw enum.
  EXPECT_EQ(busType, 1);
  EXPECT_EQ(flags, 1u);
}

// The expected counts match the number of set bits in each arrangement: 0x3 gives 2 and 0x80000
// gives 1.
TEST(AbiConstants, SpeakerArrangementsAndFlagsHaveTheirBinaryValues) {
  EXPECT_EQ(SpeakerArr::kMono, 0x80000u);
  EXPECT_EQ(SpeakerArr::kStereo, 0x3u);
  EXPECT_EQ(SpeakerArr::getChannelCount(SpeakerArr::kMono), 1);
  EXPECT_EQ(SpeakerArr::getChannelCount(SpeakerArr::kStereo), 2);
  EXPECT_EQ(SpeakerArr::getChannelCount(SpeakerArr::k51), 6);
  // 0x107 has bits 0, 1, 2 and 8 set, so the count is 4.
  EXPECT_EQ(SpeakerArr::getChannelCount(0x107), 4);  // 4.0 cine
  EXPECT_EQ(ParameterInfo::kIsProgramChange, 0x8000);
  EXPECT_EQ(ParameterInfo::kIsBypass, 0x10000);
  EXPECT_EQ(PFactoryInfo::kUnicode, 16);
  EXPECT_EQ(kSimpleModeSupported, 2u);
  EXPECT_EQ(IProcessContextRequirements::kNeedTempo, 0x40u);
  EXPECT_EQ(ProcessContext::kContTimeValid, 0x20000u);
  EXPECT_EQ(ProcessContext::kChordValid, 0x40000u);
}

}  // namespace
