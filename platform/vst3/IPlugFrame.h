#pragma once

#include "IPlugView.h"

namespace Steinberg {

// The host's frame around an editor view. Slot 3. User-interface thread.
class IPlugFrame : public FUnknown {
 public:
  // Asks the host to resize `view` to `newSize`; the host answers with onSize.
  virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;

  static constexpr FUID iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
};

}  // namespace Steinberg
