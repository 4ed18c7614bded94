#pragma once

#include <vector>

#include "../IEventList.h"
#include "HostObject.h"

namespace Steinberg::Vst {

// The host's event list of one block (events kept as given). One caller at a time.
class EventList : public HostObject<IEventList> {
 public:
  int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }
  // kInvalidArgument for an index outside the list.
  tresult PLUGIN_API getEvent(int32 index, Event& e) override {
    if (index < 0 || index >= getEventCount()) return kInvalidArgument;
    e = mEvents[static_cast<size_t>(index)];
    return kResultOk;
  }
  tresult PLUGIN_API addEvent(Event& e) override {
    mEvents.push_back(e);
    return kResultOk;
  }
  // Empties the list for the next block.
  void clear() { mEvents.clear(); }

 private:
  std::vector<Event> mEvents;
};

}  // namespace Steinberg::Vst
