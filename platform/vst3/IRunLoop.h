#pragma once

#include "FUnknown.h"

namespace Steinberg::Linux {

using FileDescriptor = int;
using TimerInterval = uint64;

// A plug-in's handler of a file descriptor that the host watches. Slot 3.
class IEventHandler : public FUnknown {
 public:
  // User-interface thread. fd is readable.
  virtual void PLUGIN_API onFDIsSet(FileDescriptor fd) = 0;

  static constexpr FUID iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};
};

// A plug-in's handler of a repeating timer that the host runs. Slot 3.
class ITimerHandler : public FUnknown {
 public:
  // User-interface thread. The timer's interval has passed.
  virtual void PLUGIN_API onTimer() = 0;

  static constexpr FUID iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};
};

// The host's user-interface loop on Linux, found on the editor's frame or the
// host context. Slots 3-6. User-interface thread.
class IRunLoop : public FUnknown {
 public:
  // Calls handler->onFDIsSet(fd) whenever fd is readable.
  virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;
  // Calls handler->onTimer() every milliseconds until unregistered.
  virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;

  static constexpr FUID iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};
};

}  // namespace Steinberg::Linux
