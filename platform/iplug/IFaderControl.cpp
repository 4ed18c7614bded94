/*
 * Draws a bitmap fader and turns pointer input into values: ThumbRect maps the normalized value to
 * the handle's position, and presses, drags and wheel notches map positions back to values. Both
 * directions share one travel, the length minus the handle size. SnapToMouse inverts ThumbRect so
 * that the handle's middle lands under the pointer. Every input path ends in MarkForRedraw(true),
 * which clamps the value to 0..1 and sends it to the plug-in.
 */
#include "IFaderControl.h"

#include "IGraphics.h"

namespace {

// The rectangle is computed here because the base constructor stores it. The handle's cross size
// sets the track thickness: its width when vertical, its frame height when horizontal.
IRECT FaderRect(int x, int y, int length, const IImageStrip& handle, int direction) {
  return direction == 0 ? IRECT(x, y, x + handle.width, y + length)
                        : IRECT(x, y, x + length, y + handle.FrameHeight());
}

}  // namespace

IFaderControl::IFaderControl(IPlugBase* plug, int x, int y, int length, int paramIdx,
                             const IImageStrip& handleImage, int direction, bool handleOnly)
    : IControl(plug, FaderRect(x, y, length, handleImage, direction), paramIdx, IChannelBlend(0, 1.0f)),
      mLength(length),
      mHandleSize(direction == 0 ? handleImage.FrameHeight() : handleImage.width),
      mDirection(direction),
      mHandleOnly(handleOnly),
      mHandleImage(handleImage) {}

IRECT IFaderControl::ThumbRect(double value) const {
  // Example: length 100 with a handle of 20 gives travel 80. A vertical value of 0.5 puts the
  // handle's top at T + 40, value 1 at T, and value 0 at T + 80.
  const double travel = static_cast<double>(mLength - mHandleSize);
  const int w = mHandleImage.width, h = mHandleImage.FrameHeight();
  if (mDirection == 0) {
    const int top = mRECT.T + static_cast<int>(travel * (1.0 - value));
    return IRECT(mRECT.L, top, mRECT.L + w, top + h);
  }
  const int left = mRECT.L + static_cast<int>(travel * value);
  return IRECT(left, mRECT.T, left + w, mRECT.T + h);
}

bool IFaderControl::Paint(IGraphics* graphics) {
  if (!graphics || !mHandleImage.image) return true;
  const IRECT thumb = ThumbRect(GetValue());
  cairo_t* cr = graphics->DrawContext();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, thumb.L, thumb.T, thumb.W(), thumb.H());
  // The clip is the thumb rectangle, so only the strip's first frame shows.
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(cr, mHandleImage.image, thumb.L, thumb.T);
  cairo_paint_with_alpha(cr, Blend().weight);
  cairo_restore(cr);
  return true;
}

void IFaderControl::HandleMouseDown(int x, int y, IMouseKeys* keys) {
  // A right press does nothing here, because the base slot that opens the value entry is not
  // called.
  if (keys && keys->R) return;
  SnapToMouse(x, y);
}

void IFaderControl::HandleMouseDrag(int x, int y, int, int, IMouseKeys*) { SnapToMouse(x, y); }

void IFaderControl::HandleMouseWheel(int, int, IMouseKeys* keys, int d) {
  // IGraphics calls this once per notch with d of 1 or -1. Example: three notches up from 0.5 with
  // shift held end at 0.503, and an overshoot past 1 is clamped by MarkForRedraw.
  const double step = keys && (keys->S || keys->C) ? kFineWheelStep : kWheelStep;
  SetValue(GetValue() + step * static_cast<double>(d));
  MarkForRedraw(true);
}

bool IFaderControl::IsHit(int x, int y) const {
  if (mHandleOnly) return ThumbRect(GetValue()).Contains(x, y);
  return IControl::IsHit(x, y);
}

void IFaderControl::SnapToMouse(int x, int y) {
  const int travel = mLength - mHandleSize;
  // This also keeps the division below from dividing by zero.
  if (travel <= 0) return;  // a handle as long as the track has nowhere to go
  const int half = mHandleSize / 2;
  // Example: vertical, length 100, handle 20, pointer at top + 50 gives 1 - (50 - 10) / 80 = 0.5.
  // A pointer above the track gives a value over 1, which MarkForRedraw clamps.
  const double value = mDirection == 0 ? 1.0 - static_cast<double>(y - mRECT.T - half) / travel
                                       : static_cast<double>(x - mRECT.L - half) / travel;
  SetValue(value);
  MarkForRedraw(true);
}
