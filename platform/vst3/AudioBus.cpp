/*
 * Stores one bus's description and fills the host's BusInfo from it. The constructor and assign
 * share one path, so both convert the name and reset the activation from the flags.
 */
#include "AudioBus.h"

#include <cstring>

#include "StringConvert.h"

namespace Steinberg::Vst {

AudioBus::AudioBus(const char* name, BusDirection direction, SpeakerArrangement arrangement, BusType busType,
                   uint32 flags)
    : mDirection(direction) {
  assign(name, arrangement, busType, flags);
}

void AudioBus::assign(const char* name, SpeakerArrangement arrangement, BusType busType, uint32 flags) {
  StringConvert::toString128(name, mName);
  mArrangement = arrangement;
  mBusType = busType;
  mFlags = flags;
  mActive = (flags & BusInfo::kDefaultActive) != 0;
}

void AudioBus::getInfo(BusInfo& info) const {
  // Zeroing first keeps padding and unused name units the same on every call.
  std::memset(&info, 0, sizeof(info));
  info.mediaType = kAudio;
  info.direction = mDirection;
  info.channelCount = getChannelCount();
  std::memcpy(info.name, mName, sizeof(info.name));
  info.busType = mBusType;
  info.flags = mFlags;
}

}  // namespace Steinberg::Vst
