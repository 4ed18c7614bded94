#pragma once

#include <cstddef>

#include "FUnknown.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit Windows packs events to 4 bytes.
#pragma pack(push, 4)
#endif

// One event of an event list. 48 bytes (40 on 32-bit Windows, payload at 20).
// Only the common header is typed here; the per-type payload (notes, data,
// expressions, ...) is kept as raw bytes.
struct Event {
  enum EventFlags : uint16 { kIsLive = 1 << 0 };

  int32 busIndex;
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
#if defined(_WIN32) && !defined(_WIN64)
  uint8 payload[20];
#else
  alignas(8) uint8 payload[24];
#endif
};

#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(pop)
#endif

// A list of events within a block. Slots 3-5. Audio thread.
class IEventList : public FUnknown {
 public:
  // The number of events.
  virtual int32 PLUGIN_API getEventCount() = 0;
  // Copies event `index` to `e`.
  virtual tresult PLUGIN_API getEvent(int32 index, Event& e) = 0;
  // Appends a copy of `e`.
  virtual tresult PLUGIN_API addEvent(Event& e) = 0;

  static constexpr FUID iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(Event) == 40 && offsetof(Event, payload) == 20);
#else
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
static_assert(offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16 &&
              offsetof(Event, type) == 18 && offsetof(Event, payload) == 24);
#endif

}  // namespace Steinberg::Vst
