#pragma once

#include <cstddef>

#include "IBStream.h"
#include "IPluginBase.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// The description of one bus. 276 bytes.
struct BusInfo {
  enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };

  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

// A channel of a bus, for routing queries. 12 bytes.
struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;  // -1: all channels
};

// The processing component: buses, I/O mode, activation and its own state.
// Slots 5-13 after IPluginBase.
class IComponent : public IPluginBase {
 public:
  // User-interface thread. The class ID of the separate edit controller.
  virtual tresult PLUGIN_API getControllerClassId(TUID classId) = 0;
  // User-interface thread. Chooses simple, advanced or offline I/O.
  virtual tresult PLUGIN_API setIoMode(IoMode mode) = 0;
  // User-interface thread. The number of buses of a media type and direction.
  virtual int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) = 0;
  // User-interface thread. Describes bus `index`.
  virtual tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  // User-interface thread. Which output a given input is routed to.
  virtual tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  // User-interface thread. Switches bus `index` on or off.
  virtual tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  // User-interface thread. Activates or deactivates the component.
  virtual tresult PLUGIN_API setActive(TBool state) = 0;
  // User-interface thread. Restores the component's own state.
  virtual tresult PLUGIN_API setState(IBStream* state) = 0;
  // User-interface thread. Saves the component's own state.
  virtual tresult PLUGIN_API getState(IBStream* state) = 0;

  static constexpr FUID iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
};

static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12 &&
              offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12 && offsetof(RoutingInfo, channel) == 8);

}  // namespace Steinberg::Vst
