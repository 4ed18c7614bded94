#pragma once

#include <cstdint>
#include <cstring>

// The AAX binary interface's plain types, result codes, IDs, property numbers,
// stem formats and shared structs. Every value here is a fact of the binary
// interface that real AAX hosts speak; sizes and layouts are checked by tests.
//
// Calling conventions: ACF and AAX methods use the platform's default C++
// convention on every 64-bit target (on Windows x64 the SDK's __stdcall and
// __cdecl keywords change nothing), so no keyword is needed here; they are
// kept as macros so that a 32-bit build would know where they belong.
#if defined(_WIN32) && !defined(_WIN64)
#define ACFMETHODCALLTYPE __stdcall
#define AAX_CALLBACK __cdecl
#else
#define ACFMETHODCALLTYPE
#define AAX_CALLBACK
#endif

#if defined(_WIN32)
#define ACFAPI extern "C" __declspec(dllexport) ACFRESULT ACFMETHODCALLTYPE
#else
#define ACFAPI extern "C" __attribute__((visibility("default"))) ACFRESULT
#endif

// ---- Basic types
using ACFRESULT = int32_t;
using AAX_Result = int32_t;
using acfUInt32 = uint32_t;
using acfSInt32 = int32_t;
using acfUInt64 = uint64_t;
using AAX_CBoolean = uint8_t;
using AAX_CIndex = int32_t;
using AAX_CCount = int32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CSelector = uint32_t;
using AAX_CTypeID = uint32_t;
using AAX_CTimestamp = int64_t;
using AAX_CSampleRate = float;
using AAX_CPropertyValue = int32_t;
using AAX_CPropertyValue64 = int64_t;
using AAX_CParamID = const char*;
using AAX_CEffectID = const char*;

// acfUID = acfIID = acfCLSID: the COM GUID layout, 16 bytes, alignment 4.
struct acfUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using acfIID = acfUID;
using acfCLSID = acfUID;

inline bool operator==(const acfUID& a, const acfUID& b) { return std::memcmp(&a, &b, sizeof(acfUID)) == 0; }
inline bool operator!=(const acfUID& a, const acfUID& b) { return !(a == b); }

// A four-character code: the first character in the most significant byte.
constexpr AAX_CTypeID AAX_FourCC(const char (&c)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(c[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(c[3]));
}

// ---- ACF results
inline constexpr ACFRESULT ACF_OK = 0;
inline constexpr ACFRESULT ACF_FALSE = 1;
inline constexpr ACFRESULT ACF_E_UNEXPECTED = static_cast<ACFRESULT>(0x8000FFFFu);
inline constexpr ACFRESULT ACF_E_NOTIMPL = static_cast<ACFRESULT>(0x80000001u);
inline constexpr ACFRESULT ACF_E_OUTOFMEMORY = static_cast<ACFRESULT>(0x80000002u);
inline constexpr ACFRESULT ACF_E_INVALIDARG = static_cast<ACFRESULT>(0x80000003u);
inline constexpr ACFRESULT ACF_E_NOINTERFACE = static_cast<ACFRESULT>(0x80000004u);
inline constexpr ACFRESULT ACF_E_POINTER = static_cast<ACFRESULT>(0x80000005u);
inline constexpr ACFRESULT ACF_E_FAIL = static_cast<ACFRESULT>(0x80000008u);
inline constexpr ACFRESULT ACF_E_CLASSNOTREG = static_cast<ACFRESULT>(0x80040154u);

// ---- AAX results
inline constexpr AAX_Result AAX_SUCCESS = 0;
inline constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20001;
inline constexpr AAX_Result AAX_ERROR_INVALID_STRING_CONVERSION = -20002;
inline constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
inline constexpr AAX_Result AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008;
inline constexpr AAX_Result AAX_ERROR_UNIMPLEMENTED = -20009;
inline constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_INDEX = -20010;
inline constexpr AAX_Result AAX_ERROR_NOT_INITIALIZED = -20011;
inline constexpr AAX_Result AAX_ERROR_NULL_COMPONENT = -20015;
inline constexpr AAX_Result AAX_ERROR_INVALID_FIELD_INDEX = -20025;
inline constexpr AAX_Result AAX_ERROR_MALFORMED_CHUNK = -20026;
inline constexpr AAX_Result AAX_ERROR_SIGNED_INT_OVERFLOW = -20033;
inline constexpr AAX_Result AAX_ERROR_UNKNOWN_EXCEPTION = -20042;
inline constexpr AAX_Result AAX_ERROR_INVALID_ARGUMENT = -20043;
inline constexpr AAX_Result AAX_ERROR_NULL_ARGUMENT = -20044;

// ---- SDK version reported by ACFGetSDKVersion: (version << 32) + revision.
inline constexpr uint64_t AAX_SDK_VERSION = 0x0209;
inline constexpr uint64_t AAX_SDK_CURRENT_REVISION = 20209000;

// ---- Properties (AAX_EProperty)
enum AAX_EProperty : int32_t {
  AAX_eProperty_ManufacturerID = 11,
  AAX_eProperty_ProductID = 12,
  AAX_eProperty_PlugInID_Native = 13,
  AAX_eProperty_PlugInID_AudioSuite = 14,
  AAX_eProperty_InputStemFormat = 51,
  AAX_eProperty_OutputStemFormat = 52,
  AAX_eProperty_LatencyContribution = 56,
  AAX_eProperty_SampleRate = 58,
  AAX_eProperty_CanBypass = 60,
  AAX_eProperty_UsesClientGUI = 151,
  AAX_eProperty_UsesTransport = 306,
};

// ---- Stem formats: (layout index << 16) | channel count.
enum AAX_EStemFormat : int32_t {
  AAX_eStemFormat_Mono = 0x00000001,
  AAX_eStemFormat_Stereo = 0x00010002,
  AAX_eStemFormat_LCR = 0x00020003,
  AAX_eStemFormat_Quad = 0x00040004,
  AAX_eStemFormat_5_0 = 0x00050005,
  AAX_eStemFormat_5_1 = 0x00060006,
  AAX_eStemFormat_6_1 = 0x00080007,
  AAX_eStemFormat_7_1_DTS = 0x000C0008,
  AAX_eStemFormat_None = static_cast<int32_t>(0xFF9C0000u),
  AAX_eStemFormat_Any = static_cast<int32_t>(0xFFFF0000u),
};
// The channel count of a stem format (its low 16 bits).
constexpr int AAX_STEM_FORMAT_CHANNEL_COUNT(int32_t stemFormat) {
  return static_cast<int>(static_cast<uint32_t>(stemFormat) & 0xFFFFu);
}

// ---- Plug-in categories (AddCategory bits)
enum AAX_EPlugInCategory : uint32_t {
  AAX_ePlugInCategory_None = 0,
  AAX_ePlugInCategory_EQ = 0x1,
  AAX_ePlugInCategory_Dynamics = 0x2,
  AAX_ePlugInCategory_PitchShift = 0x4,
  AAX_ePlugInCategory_Reverb = 0x8,
  AAX_ePlugInCategory_Delay = 0x10,
  AAX_ePlugInCategory_Modulation = 0x20,
  AAX_ePlugInCategory_Harmonic = 0x40,
  AAX_ePlugInCategory_NoiseReduction = 0x80,
  AAX_ePlugInCategory_Dither = 0x100,
  AAX_ePlugInCategory_SoundField = 0x200,
};

// ---- Create-procedure IDs (AddProcPtr)
enum AAX_EProcPtrID : int32_t {
  kAAX_ProcPtrID_Create_EffectParameters = 0,
  kAAX_ProcPtrID_Create_EffectGUI = 1,
};

// ---- Other enums crossing the boundary
enum AAX_EMIDINodeType : int32_t {
  AAX_eMIDINodeType_LocalInput = 0,
  AAX_eMIDINodeType_LocalOutput = 1,
  AAX_eMIDINodeType_Global = 2,
  AAX_eMIDINodeType_Transport = 3,
};
enum AAX_EUpdateSource : int32_t {
  AAX_eUpdateSource_Unspecified = 0,
  AAX_eUpdateSource_Parameter = 1,
  AAX_eUpdateSource_Chunk = 2,
  AAX_eUpdateSource_Delay = 3,
};
enum AAX_EParameterType : int32_t { AAX_eParameterType_Discrete = 0, AAX_eParameterType_Continuous = 1 };
enum AAX_EViewContainer_Type : int32_t {
  AAX_eViewContainer_Type_NULL = 0,
  AAX_eViewContainer_Type_NSView = 1,
  AAX_eViewContainer_Type_UIView = 2,
  AAX_eViewContainer_Type_HWND = 3,
};
// Modifier bits of the view container's mouse calls.
enum AAX_EModifiers : uint32_t {
  AAX_eModifiers_None = 0,
  AAX_eModifiers_Shift = 1,
  AAX_eModifiers_Control = 2,
  AAX_eModifiers_Option = 4,
  AAX_eModifiers_Command = 8,
  AAX_eModifiers_SecondaryButton = 16,
};

// ---- Shared structs
// A chunk record: a 56-byte header, then fSize bytes of data.
struct AAX_SPlugInChunkHeader {
  int32_t fSize;  // data bytes only, no header
  int32_t fVersion;
  AAX_CTypeID fManufacturerID;
  AAX_CTypeID fProductID;
  AAX_CTypeID fPlugInID;
  AAX_CTypeID fChunkID;
  unsigned char fName[32];
};
struct AAX_SPlugInChunk {
  int32_t fSize;
  int32_t fVersion;
  AAX_CTypeID fManufacturerID;
  AAX_CTypeID fProductID;
  AAX_CTypeID fPlugInID;
  AAX_CTypeID fChunkID;
  unsigned char fName[32];
  char fData[1];
};
inline constexpr int kAAX_ChunkHeaderSize = 56;

struct AAX_SPlugInIdentifierTriad {
  AAX_CTypeID mManufacturerID;
  AAX_CTypeID mProductID;
  AAX_CTypeID mPlugInID;
};
struct AAX_CMidiPacket {
  uint32_t mTimestamp;
  uint32_t mLength;
  unsigned char mData[4];
  AAX_CBoolean mIsImmediate;
};
struct AAX_CMidiStream {
  uint32_t mBufferSize;
  AAX_CMidiPacket* mBuffer;
};
struct AAX_Point {
  float vert;
  float horz;
};
struct AAX_Rect {
  float top;
  float left;
  float width;
  float height;
};

// Render procedure: every instance context from contextsBegin up to contextsEnd (audio thread).
using AAX_CProcessProc = void(AAX_CALLBACK*)(void* const contextsBegin[], const void* contextsEnd);
using AAX_CInstanceInitProc = int32_t(AAX_CALLBACK*)(const void* context, int32_t action);
using AAX_CBackgroundProc = int32_t(AAX_CALLBACK*)();
