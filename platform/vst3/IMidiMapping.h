#pragma once

#include "FUnknown.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// Maps MIDI controllers to parameters. Slot 3. User-interface thread.
class IMidiMapping : public FUnknown {
 public:
  // The parameter that controller `midiControllerNumber` on a bus and channel drives.
  virtual tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                         CtrlNumber midiControllerNumber, ParamID& id) = 0;

  static constexpr FUID iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};
};

}  // namespace Steinberg::Vst
