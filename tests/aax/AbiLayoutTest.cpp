// The AAX layer's binary facts against the published figures of the AAX
// binary interface: IDs byte by byte, the vtable slot of every method a host
// or the plug-in calls, struct layouts, result, property and stem numbers.
// The expected values are written out here, not taken from our headers.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "aax/AAX_IDs.h"
#include "aax/AAX_Interfaces.h"

namespace {

// The 16 bytes of a GUID text {D1-D2-D3-D4a-D4b} as they lie in memory on a little-endian machine.
std::string GuidBytes(const char* text) {
  // The five dash-separated hex groups land in d1, d2, d3 and a, with the last 48 bits in b; b
  // needs 64 bits because it can exceed 32.
  unsigned d1 = 0, d2 = 0, d3 = 0, a = 0;
  unsigned long long b = 0;
  // On malformed text this check fails and the unread groups stay 0, so the byte comparison fails
  // too instead of reading garbage.
  EXPECT_EQ(std::sscanf(text, "%8x-%4x-%4x-%4x-%12llx", &d1, &d2, &d3, &a, &b), 5) << text;
  // The first three groups go least significant byte first and the fourth most significant first:
  // 964E333D-334C-533F-C2C7-... gives 3D 33 4E 96, 4C 33, 3F 53, C2 C7.
  unsigned char bytes[16] = {static_cast<unsigned char>(d1),       static_cast<unsigned char>(d1 >> 8),
                             static_cast<unsigned char>(d1 >> 16), static_cast<unsigned char>(d1 >> 24),
                             static_cast<unsigned char>(d2),       static_cast<unsigned char>(d2 >> 8),
                             static_cast<unsigned char>(d3),       static_cast<unsigned char>(d3 >> 8),
                             static_cast<unsigned char>(a >> 8),   static_cast<unsigned char>(a)};
  // The last six bytes are b in big-endian order: i = 0 takes bits 40 to 47 and i = 5 takes bits 0
  // to 7, so ...000000000046 ends in 0x46.
  for (int i = 0; i < 6; ++i) bytes[10 + i] = static_cast<unsigned char>(b >> (8 * (5 - i)));
  return std::string(reinterpret_cast<const char*>(bytes), 16);
}

// Gives the ID's raw bytes as they lie in memory, so one string comparison checks both field order
// and byte order.
std::string Bytes(const acfUID& id) { return std::string(reinterpret_cast<const char*>(&id), sizeof id); }

// Each expected ID is written as canonical text and turned into bytes by GuidBytes, independently
// of how the headers spell the constants.
TEST(AaxAbi, InterfaceAndComponentIds) {
  struct Case {
    const char* name;
    const acfUID& id;
    const char* text;
  };
  const Case table[] = {
      {"IACFUnknown", IID_IACFUnknown, "00000000-0000-0000-C000-000000000046"},
      {"IACFDefinition", IID_IACFDefinition, "E51741F1-7FCF-11D6-AAC3-00306542A024"},
      {"IACFPluginDefinition", IID_IACFPluginDefinition, "00EEF015-7FD0-11D6-8485-00306542A024"},
      {"IACFComponentFactory", IID_IACFComponentFactory, "382B6A96-7FD0-11D6-BCFE-00306542A024"},
      {"AAXCompID_AAXCollection", AAXCompID_AAXCollection, "89882C2D-77BC-42EF-707B-7981B7BD0CCA"},
      {"AAXCompID_AAXEffectDescriptor", AAXCompID_AAXEffectDescriptor,
       "89872C2D-75BC-423F-401B-F9A1BAAD0CCA"},
      {"AAXCompID_AAXComponentDescriptor", AAXCompID_AAXComponentDescriptor,
       "94872C3D-95BC-413D-D0DB-D9B12AAD0CCA"},
      {"AAXCompID_AAXPropertyMap", AAXCompID_AAXPropertyMap, "A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA"},
      {"CollectionV1", IID_IAAXCollectionV1, "96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA"},
      {"EffectDescriptorV1", IID_IAAXEffectDescriptorV1, "96D42C2D-EBBC-41EF-D1CB-499442E40FDA"},
      {"EffectDescriptorV2", IID_IAAXEffectDescriptorV2, "41ECCC52-416B-4072-84BD-40B05210A74C"},
      {"ComponentDescriptorV1", IID_IAAXComponentDescriptorV1, "96E42C2D-E2BC-51EF-61C7-48994AEB0CDA"},
      {"ComponentDescriptorV2", IID_IAAXComponentDescriptorV2, "1895259E-AAA9-4F0F-A985-149837B76F89"},
      {"ComponentDescriptorV3", IID_IAAXComponentDescriptorV3, "979CFCD4-2BCB-43AE-9CD0-2D0ECD2ADCD5"},
      {"PropertyMapV1", IID_IAAXPropertyMapV1, "96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE"},
      {"PropertyMapV2", IID_IAAXPropertyMapV2, "7177DF80-7C9C-11E2-B92A-0800200C9A66"},
      {"PropertyMapV3", IID_IAAXPropertyMapV3, "6D4AB208-D34B-4368-B4F1-58BC243F45C9"},
      {"ControllerV1", IID_IAAXControllerV1, "9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E"},
      {"AutomationDelegateV1", IID_IAAXAutomationDelegateV1, "9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E"},
      {"TransportV1", IID_IAAXTransportV1, "5CEE4EF4-6337-4359-B63B-FE58DC36543A"},
      {"ViewContainerV1", IID_IAAXViewContainerV1, "22DA0BBC-D550-4D5E-8CC6-734483B8837F"},
      {"ViewContainerV2", IID_IAAXViewContainerV2, "9143A0BE-7A79-4D02-AE25-AADBA76A50B2"},
      {"ViewContainerV3", IID_IAAXViewContainerV3, "07CDA0FD-BE98-4DD7-92E0-023757DF2E01"},
      {"EffectParametersV1", IID_IAAXEffectParametersV1, "964E333D-334C-533F-C2C7-3834C3C23E3E"},
      {"EffectParametersV2", IID_IAAXEffectParametersV2, "F1F47D06-308F-4CC5-9C7C-50A83F8AB813"},
      {"EffectParametersV3", IID_IAAXEffectParametersV3, "D2540E9D-9163-42BB-A6FD-81E10EA32498"},
      {"EffectParametersV4", IID_IAAXEffectParametersV4, "2E485536-31A3-4697-9C16-E59BF6B28A41"},
      {"EffectGUIV1", IID_IAAXEffectGUIV1, "964E323D-424C-5E1A-2227-282423222E1E"},
      {"EffectGUIV2", IID_IAAXEffectGUIV2, "A0A8FB30-7E5D-4B4A-AA00-BC334A420DBB"},
  };
  // The message names the failing entry, since a bare failure would show only two 16-byte strings.
  for (const Case& c : table) EXPECT_EQ(Bytes(c.id), GuidBytes(c.text)) << c.name;
  // The published worked example, byte by byte.
  const unsigned char example[16] = {0x3D, 0x33, 0x4E, 0x96, 0x4C, 0x33, 0x3F, 0x53,
                                     0xC2, 0xC7, 0x38, 0x34, 0xC3, 0xC2, 0x3E, 0x3E};
  // Checks GuidBytes itself against bytes written by hand: this IID must match both, so a wrong
  // conversion cannot hide a wrong header constant.
  EXPECT_EQ(std::memcmp(&IID_IAAXEffectParametersV1, example, 16), 0);
  // Bytes copies sizeof id, so this confirms that every table comparison covered exactly 16 bytes.
  EXPECT_EQ(sizeof(acfUID), 16u);
  EXPECT_EQ(alignof(acfUID), 4u);
}

// The vtable slot of a virtual method, from its pointer-to-member (Itanium C++ ABI: 1 + byte offset).
template <class M>
long Slot(M method) {
  // This is the Itanium form of a member-function pointer: ptr holds the function address, or for
  // a virtual function 1 plus its vtable byte offset, and adj adjusts this.
  struct {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  // Stops the build where a member-function pointer is not two words, so the memcpy never reads
  // past method.
  static_assert(sizeof(method) == sizeof(raw));
  std::memcpy(&raw, &method, sizeof raw);
  // On a 64-bit target, slot 3 sits at byte offset 24, is stored as ptr 25, and (25 - 1) / 8 gives
  // back 3.
  return static_cast<long>((raw.ptr - 1) / sizeof(void*));
}

// Builds a SlotCase from the Class::Method text for the failure message, the measured slot and the
// expected one.
#define SLOT(Class, Method, expected) \
  { #Class "::" #Method, Slot(&Class::Method), expected }

// Windows hosts are MSVC programs: one destructor slot where the Itanium ABI has two.
#if defined(_WIN32)
constexpr long kMsvc = 1;
#else
// Itanium-ABI builds keep both destructor slots, so the expected numbers below apply unchanged.
constexpr long kMsvc = 0;
#endif

// One vtable check: a printable name, the slot measured through Slot, and the slot the interface
// requires.
struct SlotCase {
  const char* name;
  long slot, expected;
};

// These are host-side objects; a slot off by one here would make the plug-in call a different host
// method than it names.
TEST(AaxAbi, SlotsOfTheHostInterfacesThePluginCalls) {
  // IACFUnknown fills slots 0 to 2, so each derived interface's own methods start at 3. Gaps such
  // as AddEffect at 7 belong to methods that are not listed.
  const SlotCase table[] = {
      SLOT(IACFUnknown, QueryInterface, 0),
      SLOT(IACFUnknown, AddRef, 1),
      SLOT(IACFUnknown, Release, 2),
      SLOT(IACFComponentFactory, CreateComponent, 3),
      SLOT(IACFPluginDefinition, InitializePlugin, 6),
      SLOT(AAX_IACFCollection, AddEffect, 7),
      SLOT(AAX_IACFCollection, SetManufacturerName, 8),
      SLOT(AAX_IACFCollection, AddPackageName, 9),
      SLOT(AAX_IACFCollection, SetPackageVersion, 10),
      SLOT(AAX_IACFCollection, SetProperties, 11),
      SLOT(AAX_IACFEffectDescriptor, AddComponent, 3),
      SLOT(AAX_IACFEffectDescriptor, AddName, 4),
      SLOT(AAX_IACFEffectDescriptor, AddCategory, 5),
      SLOT(AAX_IACFEffectDescriptor, AddProcPtr, 7),
      SLOT(AAX_IACFEffectDescriptor, AddMeterDescription, 10),
      SLOT(AAX_IACFEffectDescriptor_V2, AddControlMIDINode, 11),
      SLOT(AAX_IACFComponentDescriptor, Clear, 3),
      SLOT(AAX_IACFComponentDescriptor, AddAudioIn, 5),
      SLOT(AAX_IACFComponentDescriptor, AddAudioOut, 6),
      SLOT(AAX_IACFComponentDescriptor, AddAudioBufferLength, 7),
      SLOT(AAX_IACFComponentDescriptor, AddAuxOutputStem, 12),
      SLOT(AAX_IACFComponentDescriptor, AddPrivateData, 13),
      SLOT(AAX_IACFComponentDescriptor, AddMIDINode, 15),
      SLOT(AAX_IACFComponentDescriptor, AddProcessProc_Native, 16),
      SLOT(AAX_IACFComponentDescriptor, AddMeters, 18),
      SLOT(AAX_IACFComponentDescriptor_V3, AddProcessProc, 20),
      SLOT(AAX_IACFPropertyMap, GetProperty, 3),
      SLOT(AAX_IACFPropertyMap, AddProperty, 4),
      SLOT(AAX_IACFPropertyMap_V3, AddProperty64, 9),
      SLOT(AAX_IACFController, GetSampleRate, 4),
      SLOT(AAX_IACFController, GetInputStemFormat, 5),
      SLOT(AAX_IACFController, GetOutputStemFormat, 6),
      SLOT(AAX_IACFController, SetSignalLatency, 10),
      SLOT(AAX_IACFController, PostPacket, 12),
      SLOT(AAX_IACFController, GetNextMIDIPacket, 19),
      SLOT(AAX_IACFAutomationDelegate, RegisterParameter, 3),
      SLOT(AAX_IACFAutomationDelegate, UnregisterParameter, 4),
      SLOT(AAX_IACFAutomationDelegate, PostSetValueRequest, 5),
      SLOT(AAX_IACFAutomationDelegate, PostCurrentValue, 6),
      SLOT(AAX_IACFAutomationDelegate, PostTouchRequest, 7),
      SLOT(AAX_IACFAutomationDelegate, PostReleaseRequest, 8),
      SLOT(AAX_IACFTransport, GetCurrentTempo, 3),
      SLOT(AAX_IACFTransport, GetCurrentTicksPerBeat, 12),
      SLOT(AAX_IACFViewContainer, GetType, 3),
      SLOT(AAX_IACFViewContainer, GetPtr, 4),
      SLOT(AAX_IACFViewContainer, SetViewSize, 6),
      SLOT(AAX_IACFViewContainer, HandleParameterMouseDown, 7),
      SLOT(AAX_IACFViewContainer, HandleParameterMouseUp, 9),
      SLOT(AAX_IACFViewContainer_V3, HandleParameterMouseExit, 14),
      // Plain C++ classes with a virtual destructor: two Itanium slots first,
      // one on Windows, where hosts are built with MSVC.
      SLOT(AAX_IString, Length, 2 - kMsvc),
      SLOT(AAX_IString, MaxLength, 3 - kMsvc),
      SLOT(AAX_IString, Get, 4 - kMsvc),
      SLOT(AAX_IString, Set, 5 - kMsvc),
      SLOT(AAX_IMIDINode, GetNodeBuffer, 2 - kMsvc),
      SLOT(AAX_IMIDINode, PostMIDIPacket, 3 - kMsvc),
      SLOT(AAX_IMIDINode, GetTransport, 4 - kMsvc),
      SLOT(AAX_ITransport, GetCurrentTempo, 2 - kMsvc),
      SLOT(AAX_ITransport, GetCurrentNativeSampleLocation, 7 - kMsvc),
      SLOT(AAX_ITransport, GetHDTimeCodeInfo, 16 - kMsvc),
      SLOT(AAX_ITransport, RequestTransportStart, 17 - kMsvc),
      SLOT(AAX_ITransport, GetKeySignature, 20 - kMsvc),
  };
  // Each row is checked on its own, so one wrong slot reports its name and the other rows still
  // run.
  for (const SlotCase& c : table) EXPECT_EQ(c.slot, c.expected) << c.name;
}

// These are plug-in-side objects: the host calls through these slots, so each listed method must
// sit exactly at its number.
TEST(AaxAbi, SlotsOfThePluginInterfacesAHostCalls) {
  using P = AAX_IACFEffectParameters;
  // The base interface ends at slot 44, and the V2, V3 and V4 entries continue from 45 on. That
  // holds only if each version adds its methods after all earlier ones.
  const SlotCase table[] = {
      SLOT(P, Initialize, 3),
      SLOT(P, Uninitialize, 4),
      SLOT(P, NotificationReceived, 5),
      SLOT(P, GetNumberOfParameters, 6),
      SLOT(P, GetMasterBypassParameter, 7),
      SLOT(P, GetParameterIsAutomatable, 8),
      SLOT(P, GetParameterNumberOfSteps, 9),
      SLOT(P, GetParameterName, 10),
      SLOT(P, GetParameterNameOfLength, 11),
      SLOT(P, GetParameterDefaultNormalizedValue, 12),
      SLOT(P, GetParameterType, 14),
      SLOT(P, GetParameterOrientation, 15),
      SLOT(P, GetParameter, 16),
      SLOT(P, GetParameterIndex, 17),
      SLOT(P, GetParameterIDFromIndex, 18),
      SLOT(P, GetParameterValueInfo, 19),
      SLOT(P, GetParameterValueFromString, 20),
      SLOT(P, GetParameterStringFromValue, 21),
      SLOT(P, GetParameterValueString, 22),
      SLOT(P, GetParameterNormalizedValue, 23),
      SLOT(P, SetParameterNormalizedValue, 24),
      SLOT(P, SetParameterNormalizedRelative, 25),
      SLOT(P, TouchParameter, 26),
      SLOT(P, ReleaseParameter, 27),
      SLOT(P, UpdateParameterTouch, 28),
      SLOT(P, UpdateParameterNormalizedValue, 29),
      SLOT(P, UpdateParameterNormalizedRelative, 30),
      SLOT(P, GenerateCoefficients, 31),
      SLOT(P, ResetFieldData, 32),
      SLOT(P, GetNumberOfChunks, 33),
      SLOT(P, GetChunkIDFromIndex, 34),
      SLOT(P, GetChunkSize, 35),
      SLOT(P, GetChunk, 36),
      SLOT(P, SetChunk, 37),
      SLOT(P, CompareActiveChunk, 38),
      SLOT(P, GetNumberOfChanges, 39),
      SLOT(P, TimerWakeup, 40),
      SLOT(P, GetCurveData, 41),
      SLOT(P, GetCustomData, 42),
      SLOT(P, SetCustomData, 43),
      SLOT(P, DoMIDITransfers, 44),
      SLOT(AAX_IACFEffectParameters_V2, RenderAudio_Hybrid, 45),
      SLOT(AAX_IACFEffectParameters_V2, UpdateControlMIDINodes, 47),
      SLOT(AAX_IACFEffectParameters_V3, GetCurveDataMeterIds, 48),
      SLOT(AAX_IACFEffectParameters_V3, GetCurveDataDisplayRange, 49),
      SLOT(AAX_IACFEffectParameters_V4, UpdatePageTable, 50),
      SLOT(AAX_IACFEffectGUI, Initialize, 3),
      SLOT(AAX_IACFEffectGUI, Uninitialize, 4),
      SLOT(AAX_IACFEffectGUI, SetViewContainer, 6),
      SLOT(AAX_IACFEffectGUI, GetViewSize, 7),
      SLOT(AAX_IACFEffectGUI, Draw, 8),
      SLOT(AAX_IACFEffectGUI, TimerWakeup, 9),
      SLOT(AAX_IACFEffectGUI, ParameterUpdated, 10),
      SLOT(AAX_IACFEffectGUI, GetCustomLabel, 11),
      SLOT(AAX_IACFEffectGUI, SetControlHighlightInfo, 12),
      SLOT(AAX_IACFEffectGUI_V2, GetMinimumViewSize, 13),
  };
  // Failures carry the Class::Method name built by SLOT.
  for (const SlotCase& c : table) EXPECT_EQ(c.slot, c.expected) << c.name;
  // No data members: an interface is its vtable pointer alone.
  EXPECT_EQ(sizeof(AAX_IACFEffectParameters_V4), sizeof(void*));
  EXPECT_EQ(sizeof(AAX_IACFComponentDescriptor_V3), sizeof(void*));
}

// These offsets and sizes are those of the records exchanged with the host, so a reordered or
// widened field fails here and not inside a host.
TEST(AaxAbi, StructLayouts) {
  EXPECT_EQ(offsetof(AAX_SPlugInChunk, fSize), 0u);
  EXPECT_EQ(offsetof(AAX_SPlugInChunk, fVersion), 4u);
  EXPECT_EQ(offsetof(AAX_SPlugInChunk, fManufacturerID), 8u);
  EXPECT_EQ(offsetof(AAX_SPlugInChunk, fProductID), 12u);
  EXPECT_EQ(offsetof(AAX_SPlugInChunk, fPlugInID), 16u);
  EXPECT_EQ(offsetof(AAX_SPlugInChunk, fChunkID), 20u);
  // fName runs from 24 to 56, 32 bytes, and fData starts right after it.
  EXPECT_EQ(offsetof(AAX_SPlugInChunk, fName), 24u);
  EXPECT_EQ(offsetof(AAX_SPlugInChunk, fData), 56u);
  EXPECT_EQ(sizeof(AAX_SPlugInChunkHeader), 56u);
  // The chunk struct ends 4 bytes past fData's offset: 56 + 4 = 60.
  EXPECT_EQ(sizeof(AAX_SPlugInChunk), 60u);
  // The constant must agree with both the header's size and fData's offset, all 56.
  EXPECT_EQ(kAAX_ChunkHeaderSize, 56);
  EXPECT_EQ(sizeof(AAX_SPlugInIdentifierTriad), 12u);
  EXPECT_EQ(sizeof(AAX_CMidiPacket), 16u);
  EXPECT_EQ(offsetof(AAX_CMidiPacket, mIsImmediate), 12u);
  EXPECT_EQ(sizeof(AAX_CMidiStream), 16u);
  EXPECT_EQ(offsetof(AAX_CMidiStream, mBuffer), 8u);
  EXPECT_EQ(sizeof(AAX_Point), 8u);
  EXPECT_EQ(offsetof(AAX_Point, horz), 4u);
  EXPECT_EQ(sizeof(AAX_Rect), 16u);
  // The enumerations must be 4 bytes wide, the width of the values they carry across the
  // interface.
  EXPECT_EQ(sizeof(AAX_EStemFormat), 4u);
  EXPECT_EQ(sizeof(AAX_EProperty), 4u);
  EXPECT_EQ(sizeof(AAX_CBoolean), 1u);
  EXPECT_EQ(sizeof(AAX_CSampleRate), 4u);
}

// Error codes, property ids, stem formats and four-character codes are checked as plain numbers.
// Each is widened to long long so that signed and unsigned spellings compare by value.
TEST(AaxAbi, NumbersOfTheInterface) {
  // The 0x8... codes are cast through int32_t, so the constants must hold the negative values:
  // 0x80000001 becomes -2147483647.
  const std::pair<long long, long long> table[] = {
      {ACF_E_UNEXPECTED, static_cast<int32_t>(0x8000FFFFu)},
      {ACF_E_NOINTERFACE, static_cast<int32_t>(0x80000004u)},
      {ACF_E_NOTIMPL, static_cast<int32_t>(0x80000001u)},
      {AAX_ERROR_INVALID_PARAMETER_ID, -20001},
      {AAX_ERROR_NULL_OBJECT, -20004},
      {AAX_ERROR_INVALID_CHUNK_INDEX, -20006},
      {AAX_ERROR_INVALID_CHUNK_ID, -20007},
      {AAX_ERROR_INCORRECT_CHUNK_SIZE, -20008},
      {AAX_ERROR_UNIMPLEMENTED, -20009},
      {AAX_ERROR_MALFORMED_CHUNK, -20026},
      {AAX_ERROR_NULL_ARGUMENT, -20044},
      {AAX_eProperty_ManufacturerID, 11},
      {AAX_eProperty_ProductID, 12},
      {AAX_eProperty_PlugInID_Native, 13},
      {AAX_eProperty_PlugInID_AudioSuite, 14},
      {AAX_eProperty_InputStemFormat, 51},
      {AAX_eProperty_OutputStemFormat, 52},
      {AAX_eProperty_LatencyContribution, 56},
      {AAX_eProperty_CanBypass, 60},
      {AAX_eStemFormat_Mono, 0x1},
      {AAX_eStemFormat_Stereo, 0x10002},
      {AAX_eStemFormat_6_1, 0x80007},
      {AAX_eStemFormat_7_1_DTS, 0xC0008},
      {AAX_eStemFormat_None, static_cast<int32_t>(0xFF9C0000u)},
      {AAX_eMIDINodeType_Transport, 3},
      {AAX_FourCC("Trlx"), 0x54726C78},
      {AAX_FourCC("Plmo"), 0x506C6D6F},
  };
  // AAX_FourCC puts the first character highest: 'T' 0x54, 'r' 0x72, 'l' 0x6C and 'x' 0x78 give
  // 0x54726C78. No row name is printed on failure, so the numbers identify the row.
  for (const auto& [value, expected] : table) EXPECT_EQ(value, expected);
  // A four-character code lies in memory as a native integer: 'Plmo' reads "omlP".
  const AAX_CTypeID code = AAX_FourCC("Plmo");
  // This holds only on a little-endian target, where 0x506C6D6F stores its lowest byte, 0x6F
  // ('o'), first.
  EXPECT_EQ(std::memcmp(&code, "omlP", 4), 0);
}

}  // namespace
