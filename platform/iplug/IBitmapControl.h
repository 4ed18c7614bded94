#pragma once

#include "IControl.h"
#include "IImageStrip.h"

// A control that draws one frame of a bitmap strip at its rectangle (on
// IGraphics::DrawContext, within the clip already set there): the
// frame nearest to value x (frames - 1) for a strip of several frames. Blend
// method 1 copies the pixels opaque, any other method draws them over what
// lies beneath; either way with the control's blend weight (0.25 while greyed).
// An empty strip draws nothing. Used for the editor background. Painted on
// the user-interface thread.
class IBitmapControl : public IControl {
 public:
  // Rectangle (x, y, x + image width, y + frame height).
  IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, const IImageStrip& image,
                 IChannelBlend blend = IChannelBlend(0, 1.0f));

  // User-interface thread. Draws the frame into the graphics' backing bitmap; true.
  bool Paint(IGraphics* graphics) override;

  const IImageStrip& Image() const { return mImage; }

 protected:
  IImageStrip mImage;
};
