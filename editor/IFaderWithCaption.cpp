#include "IFaderWithCaption.h"

#include "IGraphics.h"
#include "IPlugBase.h"

IFaderWithCaption::IFaderWithCaption(IPlugBase* plug, int x, int y, int length, int paramIdx,
                                     const IImageStrip& handleImage, int direction, bool handleOnly)
    : IFaderControl(plug, x, y, length, paramIdx, handleImage, direction, handleOnly) {}

bool IFaderWithCaption::Paint(IGraphics* graphics) {
  IFaderControl::Paint(graphics);
  IGraphics* g = graphics ? graphics : (mPlug ? mPlug->EditorGraphics() : nullptr);
  IControl* caption = g ? g->ControlAt(captionIndex) : nullptr;
  if (!caption || caption == this) return true;
  // The value is read again here; a value pushed in between marks the fader,
  // and the next tick draws handle and caption together again.
  const IRECT thumb = ThumbRect(GetValue());
  caption->Relocate(thumb.L + kCaptionDX, thumb.T + kCaptionDY);
  caption->Paint(graphics);
  return true;
}
