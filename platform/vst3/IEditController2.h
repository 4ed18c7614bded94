#pragma once

#include "FUnknown.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// Optional controller extras: knob mode, help and about box. Slots 3-5.
// User-interface thread.
class IEditController2 : public FUnknown {
 public:
  // Chooses how knobs follow the mouse (KnobModes).
  virtual tresult PLUGIN_API setKnobMode(KnobMode mode) = 0;
  // Opens the help (or, with onlyCheck, tells whether it could).
  virtual tresult PLUGIN_API openHelp(TBool onlyCheck) = 0;
  // Opens the about box (or, with onlyCheck, tells whether it could).
  virtual tresult PLUGIN_API openAboutBox(TBool onlyCheck) = 0;

  static constexpr FUID iid{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};
};

}  // namespace Steinberg::Vst
