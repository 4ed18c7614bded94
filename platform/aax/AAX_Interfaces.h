/*
 * Declares, as classes of pure virtual methods, the binary interfaces an AAX host and this module
 * call each other through, so that a call through a pointer to one of them lands in the slot the
 * other side fills. Declaration order is vtable order: adding, removing or reordering a method
 * moves every later slot and sends calls to the wrong function. Each versioned face (_V2, _V3,
 * _V4) derives from the face before it and only appends methods, so a newer face also serves as
 * any older one. The plain C++ classes open with a macro that gives their destructor slots the
 * layout of the host's compiler on each platform.
 */
#pragma once

#include "aax/ACFUnknown.h"

// The AAX interfaces, in the slot order real hosts use (slot numbers in the
// comments are absolute vtable indices, the three IACFUnknown slots
// included). Host-side interfaces are implemented by the host and called by
// the plug-in; AAX_IACFEffectParameters and AAX_IACFEffectGUI are implemented
// by the plug-in and called by the host.

class AAX_IParameter;
// This struct and AAX_IParameter above are only named through pointers here, so an incomplete
// declaration is enough and their layouts are not fixed by this header.
struct AAX_SHybridRenderInfo;

// ---- Plain C++ classes that cross the boundary: they have a virtual
// destructor, so their vtables follow the platform's C++ ABI (two destructor
// slots on Itanium, one on Windows). Only Length, MaxLength, Get and
// Set(const char*) of a host string are called here, never the operator=
// slots, whose Windows order is not settled.
//
// Windows hosts are built with MSVC, whose vtable holds one destructor slot
// (the scalar deleting destructor) where GCC, mingw included, would put the
// Itanium ABI's two. On Windows the one slot is declared by hand, so that
// every method after it lies where an MSVC host puts it; the destructor itself
// is not virtual there. Nothing deletes a host's object through these
// classes, and no object of ours is handed to a host for deleting, so the slot
// of our own objects does nothing.
#if defined(_WIN32)
#define AAX_HOST_CLASS_DESTRUCTOR(Class)                                        \
 public:                                                                        \
  virtual void* MsvcDeletingDestructor(unsigned int /*flags*/) { return this; } \
                                                                                \
 protected:                                                                     \
  ~Class() = default;                                                           \
                                                                                \
 public:
#else
// Off Windows an ordinary virtual destructor yields the Itanium pair (complete and deleting) at
// slots 0 and 1, which the slot tables below count. Both forms of the macro end in a public
// section, so the methods declared after it are public even though these are declared with class.
#define AAX_HOST_CLASS_DESTRUCTOR(Class) \
 public:                                 \
  virtual ~Class() {}
#endif

// Slots (Itanium): 0-1 destructors, 2 Length, 3 MaxLength, 4 Get, 5 Set, 6-7 operator=.
// Slots (Windows): 0 destructor, 1 Length, 2 MaxLength, 3 Get, 4 Set, 5-6 operator=.
class AAX_IString {
  // The macro has to stay the first member, so that the destructor slot or slots come before
  // Length; placed anywhere else, it would shift every method's index.
  AAX_HOST_CLASS_DESTRUCTOR(AAX_IString)
  virtual uint32_t Length() const = 0;
  virtual uint32_t MaxLength() const = 0;
  virtual const char* Get() const = 0;
  virtual void Set(const char* text) = 0;
  // Both operator= overloads are pure, so any class of ours implementing AAX_IString must still
  // define them before it can be instantiated.
  virtual AAX_IString& operator=(const AAX_IString& other) = 0;
  virtual AAX_IString& operator=(const char* text) = 0;
};

// Slots (Itanium): 0-1 destructors, 2 GetCurrentTempo ... 20 GetKeySignature (Windows: one less).
class AAX_ITransport {
  AAX_HOST_CLASS_DESTRUCTOR(AAX_ITransport)
  virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;
  virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
  virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
  virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTick, int64_t* endTick) const = 0;
  virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sample) const = 0;
  virtual AAX_Result GetCustomTickPosition(int64_t* tick, int64_t sampleLocation) const = 0;
  virtual AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                        int64_t sampleLocation) const = 0;
  virtual AAX_Result GetTicksPerQuarter(uint32_t* ticks) const = 0;
  virtual AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const = 0;
  virtual AAX_Result GetTimelineSelectionStartPosition(int64_t* sample) const = 0;
  virtual AAX_Result GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const = 0;
  virtual AAX_Result GetFeetFramesInfo(int32_t* rate, int64_t* offset) const = 0;
  virtual AAX_Result IsMetronomeEnabled(int32_t* enabled) const = 0;
  virtual AAX_Result GetHDTimeCodeInfo(int32_t* rate, int64_t* offset) const = 0;
  // Const is not part of the slot layout, so these two non-const request calls hold their places
  // in sequence like the const getters.
  virtual AAX_Result RequestTransportStart() = 0;
  virtual AAX_Result RequestTransportStop() = 0;
  // The end of the timeline selection sits after the request calls, away from its start
  // counterpart at slot 12, and must stay at slot 19 on Itanium (18 on Windows).
  virtual AAX_Result GetTimelineSelectionEndPosition(int64_t* sample) const = 0;
  // Unlike the other getters, the sample location comes first and the output pointer second;
  // keeping this order matters, since the arguments are matched by position.
  virtual AAX_Result GetKeySignature(int64_t sampleLocation, uint32_t* keySignature) const = 0;
};

// Slots (Itanium): 0-1 destructors, 2 GetNodeBuffer, 3 PostMIDIPacket, 4 GetTransport (Windows: one less).
class AAX_IMIDINode {
  AAX_HOST_CLASS_DESTRUCTOR(AAX_IMIDINode)
  virtual AAX_CMidiStream* GetNodeBuffer() = 0;
  virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
  // The result is the plain C++ AAX_ITransport, not the ACF AAX_IACFTransport, so calls on it use
  // the destructor-dependent indices above rather than counting from slot 3.
  virtual AAX_ITransport* GetTransport() = 0;
};

// ---- Description (host side)

// IID_IAAXCollectionV1; slots 7-11 after IACFPluginDefinition.
class AAX_IACFCollection : public IACFPluginDefinition {
 public:
  // AddEffect is slot 7 and SetProperties slot 11. The descriptor is passed as a bare IACFUnknown,
  // so the type system gives no check that an effect descriptor is what gets passed.
  virtual AAX_Result AddEffect(const char* effectID, IACFUnknown* effectDescriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
  virtual AAX_Result SetProperties(IACFUnknown* propertyMap) = 0;
};

// IID_IAAXEffectDescriptorV1 (slots 3-10) and V2 (slot 11).
class AAX_IACFEffectDescriptor : public IACFUnknown {
 public:
  virtual AAX_Result AddComponent(IACFUnknown* componentDescriptor) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t categoryBits) = 0;
  virtual AAX_Result AddCategoryBypassParameter(uint32_t category, AAX_CParamID id) = 0;
  // AddProcPtr is slot 7. procID is a plain int32_t here, while the description wrapper takes
  // AAX_EProcPtrID; that enum's underlying type is int32_t, so a value passes unchanged.
  virtual AAX_Result AddProcPtr(void* proc, int32_t procID) = 0;
  virtual AAX_Result SetProperties(IACFUnknown* propertyMap) = 0;
  virtual AAX_Result AddResourceInfo(int32_t resourceType, const char* info) = 0;
  virtual AAX_Result AddMeterDescription(AAX_CTypeID meterID, const char* name, IACFUnknown* propertyMap) = 0;
};
// A V1 pointer must not be cast to this face: an object offering only V1 has no slot 11. Get it by
// querying the V2 IID.
class AAX_IACFEffectDescriptor_V2 : public AAX_IACFEffectDescriptor {
 public:
  virtual AAX_Result AddControlMIDINode(AAX_CTypeID nodeID, int32_t nodeType, const char* name,
                                        uint32_t channelMask) = 0;
};

// IID_IAAXComponentDescriptorV1 (slots 3-18), V2 (19), V3 (20).
class AAX_IACFComponentDescriptor : public IACFUnknown {
 public:
  virtual AAX_Result Clear() = 0;
  virtual AAX_Result AddReservedField(AAX_CFieldIndex index, uint32_t fieldType) = 0;
  // AddAudioIn lands at slot 5 only because Clear and AddReservedField hold slots 3 and 4, so
  // those two must stay declared even where nothing calls them.
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddSampleRate(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddClock(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddSideChainIn(AAX_CFieldIndex index) = 0;
  virtual AAX_Result AddDataInPort(AAX_CFieldIndex index, uint32_t packetSize, int32_t portType) = 0;
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex index, int32_t stemFormat, const char* name) = 0;
  // Unlike the wrapper's AddPrivateData, options has no default here. Default arguments bind to
  // the static type and never cross the vtable, so every caller of this face passes the value
  // itself.
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex index, int32_t size, uint32_t options) = 0;
  virtual AAX_Result AddDmaInstance(AAX_CFieldIndex index, int32_t mode) = 0;
  // nodeType is int32_t, the underlying type of AAX_EMIDINodeType, so an enum value converts
  // without change.
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex index, int32_t nodeType, const char* name,
                                 uint32_t channelMask) = 0;
  // Slot 16. The property map goes across as its IACFUnknown face, and outProcID has no default
  // here.
  virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc render, IACFUnknown* propertyMap,
                                           AAX_CInstanceInitProc init, AAX_CBackgroundProc background,
                                           AAX_CSelector* outProcID) = 0;
  // Slot 17 takes a module name and symbol names as strings where slot 16 takes function pointers;
  // it has to stay declared so that AddMeters keeps slot 18.
  virtual AAX_Result AddProcessProc_TI(const char* dll, const char* procSymbol, IACFUnknown* propertyMap,
                                       const char* initSymbol, const char* backgroundSymbol,
                                       AAX_CSelector* outProcID) = 0;
  virtual AAX_Result AddMeters(AAX_CFieldIndex index, const AAX_CTypeID* meterIDs, uint32_t count) = 0;
};
class AAX_IACFComponentDescriptor_V2 : public AAX_IACFComponentDescriptor {
 public:
  // Slot 19, reachable only through a pointer obtained for the V2 IID.
  virtual AAX_Result AddTemporaryData(AAX_CFieldIndex index, uint32_t elementSize) = 0;
};
class AAX_IACFComponentDescriptor_V3 : public AAX_IACFComponentDescriptor_V2 {
 public:
  // Slot 20, the only method of the V3 face.
  virtual AAX_Result AddProcessProc(IACFUnknown* propertyMap, AAX_CSelector* outProcIDs,
                                    int32_t capacity) = 0;
};

// IID_IAAXPropertyMapV1 (slots 3-5), V2 (6-7), V3 (8-9).
class AAX_IACFPropertyMap : public IACFUnknown {
 public:
  // Slots 3 to 5. property is int32_t, matching AAX_EProperty's underlying type. GetProperty
  // answers an AAX_CBoolean, a single byte, rather than an AAX_Result.
  virtual AAX_CBoolean GetProperty(int32_t property, AAX_CPropertyValue* value) const = 0;
  virtual AAX_Result AddProperty(int32_t property, AAX_CPropertyValue value) = 0;
  virtual AAX_Result RemoveProperty(int32_t property) = 0;
};
class AAX_IACFPropertyMap_V2 : public AAX_IACFPropertyMap {
 public:
  // Slots 6 and 7. Each AAX_SPlugInIdentifierTriad is three AAX_CTypeID values with no padding, 12
  // bytes, so count entries span count × 12 bytes.
  virtual AAX_Result AddPropertyWithIDArray(int32_t property, const AAX_SPlugInIdentifierTriad* ids,
                                            uint32_t count) = 0;
  virtual AAX_CBoolean GetPropertyWithIDArray(int32_t property, const AAX_SPlugInIdentifierTriad** ids,
                                              uint32_t* count) const = 0;
};
class AAX_IACFPropertyMap_V3 : public AAX_IACFPropertyMap_V2 {
 public:
  // Slots 8 and 9 repeat the V1 get and add with a 64-bit value type.
  virtual AAX_CBoolean GetProperty64(int32_t property, AAX_CPropertyValue64* value) const = 0;
  virtual AAX_Result AddProperty64(int32_t property, AAX_CPropertyValue64 value) = 0;
};

// ---- Instance services (host side)

// IID_IAAXControllerV1 (slots 3-19); only the V1 face is used here.
class AAX_IACFController : public IACFUnknown {
 public:
  // Slot 3. The argument is an AAX_IString, a plain C++ class, so the string object passed must
  // follow the per-platform destructor layout above.
  virtual AAX_Result GetEffectID(AAX_IString* id) const = 0;
  virtual AAX_Result GetSampleRate(AAX_CSampleRate* rate) const = 0;
  virtual AAX_Result GetInputStemFormat(int32_t* stemFormat) const = 0;
  virtual AAX_Result GetOutputStemFormat(int32_t* stemFormat) const = 0;
  virtual AAX_Result GetSignalLatency(int32_t* samples) const = 0;
  virtual AAX_Result GetCycleCount(int32_t property, int32_t* cycles) const = 0;
  virtual AAX_Result GetTODLocation(int64_t* tod) const = 0;
  virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
  virtual AAX_Result SetCycleCount(int32_t* properties, int32_t* values, int32_t count) = 0;
  virtual AAX_Result PostPacket(AAX_CFieldIndex index, const void* payload, uint32_t size) = 0;
  virtual AAX_Result GetCurrentMeterValue(AAX_CTypeID meter, float* value) const = 0;
  virtual AAX_Result GetMeterPeakValue(AAX_CTypeID meter, float* value) const = 0;
  // The clear calls are declared const like the getters; removing const would not move the slot
  // but would change the signature an implementation overrides.
  virtual AAX_Result ClearMeterPeakValue(AAX_CTypeID meter) const = 0;
  virtual AAX_Result GetMeterClipped(AAX_CTypeID meter, AAX_CBoolean* clipped) const = 0;
  virtual AAX_Result ClearMeterClipped(AAX_CTypeID meter) const = 0;
  virtual AAX_Result GetMeterCount(uint32_t* count) const = 0;
  virtual AAX_Result GetNextMIDIPacket(AAX_CFieldIndex* port, AAX_CMidiPacket* packet) = 0;
};

// IID_IAAXAutomationDelegateV1, slots 3-9.
class AAX_IACFAutomationDelegate : public IACFUnknown {
 public:
  virtual AAX_Result RegisterParameter(AAX_CParamID id) = 0;
  virtual AAX_Result UnregisterParameter(AAX_CParamID id) = 0;
  // Slots 5 and 6 take the value as a normalized double.
  virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) const = 0;
  virtual AAX_Result PostCurrentValue(AAX_CParamID id, double normalized) const = 0;
  virtual AAX_Result PostTouchRequest(AAX_CParamID id) = 0;
  virtual AAX_Result PostReleaseRequest(AAX_CParamID id) = 0;
  virtual AAX_Result GetTouchState(AAX_CParamID id, AAX_CBoolean* touched) = 0;
};

// IID_IAAXTransportV1, slots 3-12 (control-thread transport).
class AAX_IACFTransport : public IACFUnknown {
 public:
  // Slots 3 to 12, the same ten calls that open AAX_ITransport, but reached through an ACF face
  // whose first three slots are IACFUnknown's.
  virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;
  virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
  virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
  virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTick, int64_t* endTick) const = 0;
  virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sample) const = 0;
  virtual AAX_Result GetCustomTickPosition(int64_t* tick, int64_t sampleLocation) const = 0;
  virtual AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                        int64_t sampleLocation) const = 0;
  virtual AAX_Result GetTicksPerQuarter(uint32_t* ticks) const = 0;
  virtual AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const = 0;
};

// IID_IAAXViewContainerV1 (slots 3-9), V2 (10-12), V3 (13-14). Mouse calls
// answer 0 when the host took the event, AAX_ERROR_UNIMPLEMENTED when the
// plug-in handles it itself.
class AAX_IACFViewContainer : public IACFUnknown {
 public:
  virtual int32_t GetType() = 0;
  virtual void* GetPtr() = 0;
  virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
  virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
  // modifiers is a set of AAX_EModifiers bits; Shift with Command, for example, is 1 | 8 = 9.
  virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) = 0;
  virtual AAX_Result HandleParameterMouseDrag(AAX_CParamID id, uint32_t modifiers) = 0;
  virtual AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t modifiers) = 0;
};
class AAX_IACFViewContainer_V2 : public AAX_IACFViewContainer {
 public:
  // Slots 10 to 12 take count parameter IDs starting at ids, in place of the single id of the V1
  // calls.
  virtual AAX_Result HandleMultipleParametersMouseDown(const AAX_CParamID* ids, uint32_t count,
                                                       uint32_t modifiers) = 0;
  virtual AAX_Result HandleMultipleParametersMouseDrag(const AAX_CParamID* ids, uint32_t count,
                                                       uint32_t modifiers) = 0;
  virtual AAX_Result HandleMultipleParametersMouseUp(const AAX_CParamID* ids, uint32_t count,
                                                     uint32_t modifiers) = 0;
};
class AAX_IACFViewContainer_V3 : public AAX_IACFViewContainer_V2 {
 public:
  // Slots 13 and 14, present only on the V3 face.
  virtual AAX_Result HandleParameterMouseEnter(AAX_CParamID id, uint32_t modifiers) = 0;
  virtual AAX_Result HandleParameterMouseExit(AAX_CParamID id, uint32_t modifiers) = 0;
};

// ---- Plug-in side

// IID_IAAXEffectParametersV1 (slots 3-44); V2 (45-47), V3 (48-49), V4 (50).
class AAX_IACFEffectParameters : public IACFUnknown {
 public:
  // Slot 3 of the plug-in's parameters object. The controller arrives typed IACFUnknown, so
  // reaching AAX_IACFController's slots takes a QueryInterface for its IID rather than a cast.
  virtual AAX_Result Initialize(IACFUnknown* controller) = 0;
  virtual AAX_Result Uninitialize() = 0;
  virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) = 0;
  virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
  virtual AAX_Result GetMasterBypassParameter(AAX_IString* id) const = 0;
  virtual AAX_Result GetParameterIsAutomatable(AAX_CParamID id, AAX_CBoolean* automatable) const = 0;
  virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const = 0;
  virtual AAX_Result GetParameterName(AAX_CParamID id, AAX_IString* name) const = 0;
  virtual AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t maxChars) const = 0;
  virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const = 0;
  virtual AAX_Result SetParameterDefaultNormalizedValue(AAX_CParamID id, double value) = 0;
  virtual AAX_Result GetParameterType(AAX_CParamID id, int32_t* type) const = 0;
  virtual AAX_Result GetParameterOrientation(AAX_CParamID id, int32_t* orientation) const = 0;
  virtual AAX_Result GetParameter(AAX_CParamID id, AAX_IParameter** parameter) = 0;
  virtual AAX_Result GetParameterIndex(AAX_CParamID id, int32_t* index) const = 0;
  virtual AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* id) const = 0;
  virtual AAX_Result GetParameterValueInfo(AAX_CParamID id, int32_t selector, int32_t* value) const = 0;
  // The text comes by const reference where its neighbours take AAX_IString*; in the binary
  // interface both are passed as a pointer.
  virtual AAX_Result GetParameterValueFromString(AAX_CParamID id, double* normalized,
                                                 const AAX_IString& text) const = 0;
  virtual AAX_Result GetParameterStringFromValue(AAX_CParamID id, double normalized, AAX_IString* text,
                                                 int32_t maxChars) const = 0;
  virtual AAX_Result GetParameterValueString(AAX_CParamID id, AAX_IString* text, int32_t maxChars) const = 0;
  virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const = 0;
  virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) = 0;
  virtual AAX_Result SetParameterNormalizedRelative(AAX_CParamID id, double delta) = 0;
  virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
  virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
  virtual AAX_Result UpdateParameterTouch(AAX_CParamID id, AAX_CBoolean touched) = 0;
  // source is int32_t, the underlying type of AAX_EUpdateSource, so any of its values passes
  // unchanged.
  virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) = 0;
  virtual AAX_Result UpdateParameterNormalizedRelative(AAX_CParamID id, double delta) = 0;
  virtual AAX_Result GenerateCoefficients() = 0;
  virtual AAX_Result ResetFieldData(AAX_CFieldIndex index, void* block, uint32_t size) const = 0;
  virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;
  virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const = 0;
  virtual AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const = 0;
  // A chunk occupies kAAX_ChunkHeaderSize + fSize bytes, not sizeof(AAX_SPlugInChunk) + fSize.
  // With fSize 100 that is 56 + 100 = 156, whereas sizeof, which counts the one-byte fData padded
  // to 60, would give 160.
  virtual AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const = 0;
  virtual AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* equal) const = 0;
  virtual AAX_Result GetNumberOfChanges(int32_t* count) const = 0;
  virtual AAX_Result TimerWakeup() = 0;
  virtual AAX_Result GetCurveData(AAX_CTypeID curve, const float* in, uint32_t n, float* out) const = 0;
  virtual AAX_Result GetCustomData(AAX_CTypeID block, uint32_t size, void* out, uint32_t* written) const = 0;
  virtual AAX_Result SetCustomData(AAX_CTypeID block, uint32_t size, const void* in) = 0;
  virtual AAX_Result DoMIDITransfers() = 0;
};
class AAX_IACFEffectParameters_V2 : public AAX_IACFEffectParameters {
 public:
  // Slots 45 to 47. The packet arrives by non-const reference, passed as a pointer in the binary
  // interface.
  virtual AAX_Result RenderAudio_Hybrid(AAX_SHybridRenderInfo* info) = 0;
  virtual AAX_Result UpdateMIDINodes(AAX_CFieldIndex index, AAX_CMidiPacket& packet) = 0;
  virtual AAX_Result UpdateControlMIDINodes(AAX_CTypeID nodeID, AAX_CMidiPacket& packet) = 0;
};
class AAX_IACFEffectParameters_V3 : public AAX_IACFEffectParameters_V2 {
 public:
  // Slots 48 and 49, the curve data calls that take only a curve ID.
  virtual AAX_Result GetCurveDataMeterIds(AAX_CTypeID curve, uint32_t* x, uint32_t* y) const = 0;
  virtual AAX_Result GetCurveDataDisplayRange(AAX_CTypeID curve, float* xMin, float* xMax, float* yMin,
                                              float* yMax) const = 0;
};
class AAX_IACFEffectParameters_V4 : public AAX_IACFEffectParameters_V3 {
 public:
  // Slot 50, the only method of the V4 face; it is const, so an override must be const as well.
  virtual AAX_Result UpdatePageTable(uint32_t tableType, int32_t pageSize, IACFUnknown* host,
                                     IACFUnknown* pageTable) const = 0;
};

// IID_IAAXEffectGUIV1 (slots 3-12), V2 (13).
class AAX_IACFEffectGUI : public IACFUnknown {
 public:
  virtual AAX_Result Initialize(IACFUnknown* controller) = 0;
  virtual AAX_Result Uninitialize() = 0;
  virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) = 0;
  // Slot 6. As with Initialize, the container is a bare IACFUnknown, and the AAX_IACFViewContainer
  // faces above are reached from it by querying their IIDs.
  virtual AAX_Result SetViewContainer(IACFUnknown* container) = 0;
  // AAX_Point's first field is vert and its second horz; filling them the other way round swaps
  // the two sizes.
  virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
  // AAX_Rect holds top, left, width and height in that order, all floats.
  virtual AAX_Result Draw(AAX_Rect* rect) = 0;
  virtual AAX_Result TimerWakeup() = 0;
  virtual AAX_Result ParameterUpdated(AAX_CParamID id) = 0;
  virtual AAX_Result GetCustomLabel(int32_t selector, AAX_IString* text) const = 0;
  virtual AAX_Result SetControlHighlightInfo(AAX_CParamID id, AAX_CBoolean on, int32_t color) = 0;
};
class AAX_IACFEffectGUI_V2 : public AAX_IACFEffectGUI {
 public:
  // Slot 13, present only on the V2 face.
  virtual AAX_Result GetMinimumViewSize(AAX_Point* size) const = 0;
};
