#pragma once

#include "IAttributeList.h"

namespace Steinberg::Vst {

// A host-provided message between connected objects. Slots 3-5.
class IMessage : public FUnknown {
 public:
  // The message's ID text.
  virtual FIDString PLUGIN_API getMessageID() = 0;
  // Sets the message's ID text.
  virtual void PLUGIN_API setMessageID(FIDString id) = 0;
  // The attributes (borrowed).
  virtual IAttributeList* PLUGIN_API getAttributes() = 0;

  static constexpr FUID iid{0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613};
};

}  // namespace Steinberg::Vst
