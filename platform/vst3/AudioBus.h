#pragma once

#include "IComponent.h"

namespace Steinberg::Vst {

// One audio bus of a component: name (UTF-16), direction, bus type, flags,
// speaker arrangement and the host's activation. The channel count is the
// number of speakers in the arrangement. Changed on the user-interface thread
// while processing is off; read from any thread.
class AudioBus {
 public:
  // `name` is UTF-8 (null = empty).
  AudioBus(const char* name, BusDirection direction, SpeakerArrangement arrangement, BusType busType = kMain,
           uint32 flags = BusInfo::kDefaultActive);

  // Gives the bus a new name, arrangement, type and flags in place (the
  // activation starts over from the default-active flag).
  void assign(const char* name, SpeakerArrangement arrangement, BusType busType, uint32 flags);

  // Fills `info` completely (the same bytes on every call while unchanged).
  void getInfo(BusInfo& info) const;

  SpeakerArrangement getArrangement() const { return mArrangement; }
  void setArrangement(SpeakerArrangement arrangement) { mArrangement = arrangement; }
  int32 getChannelCount() const { return SpeakerArr::getChannelCount(mArrangement); }
  BusDirection getDirection() const { return mDirection; }
  BusType getBusType() const { return mBusType; }
  uint32 getFlags() const { return mFlags; }
  const TChar* getName() const { return mName; }
  bool isActive() const { return mActive; }
  void setActive(bool active) { mActive = active; }

 private:
  String128 mName;
  BusDirection mDirection;
  SpeakerArrangement mArrangement;
  BusType mBusType;
  uint32 mFlags;
  bool mActive;
};

}  // namespace Steinberg::Vst
