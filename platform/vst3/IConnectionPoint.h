#pragma once

#include "IMessage.h"

namespace Steinberg::Vst {

// A connection between a processor and its controller. Slots 3-5.
// User-interface thread.
class IConnectionPoint : public FUnknown {
 public:
  // Connects to `other`.
  virtual tresult PLUGIN_API connect(IConnectionPoint* other) = 0;
  // Ends the connection to `other`.
  virtual tresult PLUGIN_API disconnect(IConnectionPoint* other) = 0;
  // Delivers a message from the peer.
  virtual tresult PLUGIN_API notify(IMessage* message) = 0;

  static constexpr FUID iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};
};

}  // namespace Steinberg::Vst
