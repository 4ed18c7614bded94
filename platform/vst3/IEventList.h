#pragma once

#include <cstddef>

#include "FUnknown.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// One event of an event list. 48 bytes. Only the common header is typed here;
// the per-type payload (notes, data, expressions, ...) is kept as raw bytes.
struct Event {
  enum EventFlags : uint16 { kIsLive = 1 << 0 };

  int32 busIndex;
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  alignas(8) uint8 payload[24];
};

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

static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
static_assert(offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16 &&
              offsetof(Event, type) == 18 && offsetof(Event, payload) == 24);

}  // namespace Steinberg::Vst
