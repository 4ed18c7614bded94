#pragma once

#include <cstdint>

#include "IFaderControl.h"

// The framework's bitmap fader carrying a caption control on its handle: at
// every paint it draws the handle, moves the control at captionIndex of the
// editor's list to (handle left + 35, handle top + 4), keeping its size, and
// paints it there. The caption should come later in the list than the fader,
// so that it takes the clicks that land on it. A caption index that names no
// control (or the fader itself) leaves the fader without caption.
// Painted and clicked on the user-interface thread.
class IFaderWithCaption : public IFaderControl {
 public:
  // Caption's offset from the handle's left-top corner, pixels.
  static constexpr int kCaptionDX = 35;
  static constexpr int kCaptionDY = 4;

  // Every argument goes unchanged to IFaderControl.
  IFaderWithCaption(IPlugBase* plug, int x, int y, int length, int paramIdx, const IImageStrip& handleImage,
                    int direction, bool handleOnly);

  // User-interface thread. Draws the handle, then moves and paints the caption; true.
  bool Paint(IGraphics* graphics) override;

  // Editor-list index of the caption; written once by the editor build (-1: none).
  int32_t captionIndex = -1;
};
