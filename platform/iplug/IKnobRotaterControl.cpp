/*
 * Draws a knob by turning one bitmap about its rectangle's centre, which the zero-angle offset can
 * raise, and turns drags into value changes scaled by the rectangle's size and gearing. Paint
 * reads the value through AngleAt; the drag handler writes it back through SetValue.
 */
#include "IKnobRotaterControl.h"

#include "IGraphics.h"

IKnobRotaterControl::IKnobRotaterControl(IPlugBase* plug, int x, int y, int paramIdx,
                                         const IImageStrip& image, double minAngle, double maxAngle,
                                         int zeroAngleOffset, int direction, double gearing)
    : IControl(plug, IRECT(x, y, x + image.width, y + image.FrameHeight()), paramIdx, IChannelBlend(0, 1.0f)),
      mImage(image),
      mMinAngle(minAngle),
      mMaxAngle(maxAngle),
      mZeroAngleOffset(zeroAngleOffset),
      mDirection(direction),
      mGearing(gearing) {}

bool IKnobRotaterControl::Paint(IGraphics* graphics) {
  if (!graphics || !mImage.image) return true;
  const double cx = (mRECT.L + mRECT.R) / 2.0;
  // Subtracting the offset raises the pivot: for a 40-pixel-high rectangle at T = 0 with offset 5,
  // cy is 20 - 5 = 15.
  const double cy = (mRECT.T + mRECT.B) / 2.0 - mZeroAngleOffset;
  cairo_t* cr = graphics->DrawContext();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, mRECT.L, mRECT.T, mRECT.W(), mRECT.H());
  // The clip keeps the turned corners inside the control's rectangle; cairo_restore undoes both
  // the clip and the rotation.
  cairo_clip(cr);
  // Turn about the centre (cairo's y axis points down, so a positive angle turns clockwise on screen).
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, AngleAt(GetValue()));
  cairo_translate(cr, -cx, -cy);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(cr, mImage.image, mRECT.L, mRECT.T);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, Blend().weight);
  cairo_restore(cr);
  return true;
}

void IKnobRotaterControl::HandleMouseDrag(int, int, int dX, int dY, IMouseKeys* keys) {
  double gearing = mGearing;
  // A larger gearing makes a larger span, so the same drag moves the value ten times less.
  if (keys && (keys->S || keys->C)) gearing *= kFineGearing;
  const double span = mDirection == 0 ? mRECT.H() * gearing : mRECT.W() * gearing;
  if (!(span > 0.0)) return;  // no gearing, no movement
  // For a height of 50, gearing 2 and dY -10, the span is 100 and the delta is +0.1: dragging up
  // raises the value.
  const double delta = mDirection == 0 ? -static_cast<double>(dY) / span : static_cast<double>(dX) / span;
  SetValue(GetValue() + delta);
  MarkForRedraw(true);
}
