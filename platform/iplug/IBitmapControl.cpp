/*
 * Draws one frame of a vertically stacked image strip, chosen from the control's value, clipped to
 * the control's rectangle.
 */
#include "IBitmapControl.h"

#include "IGraphics.h"

IBitmapControl::IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, const IImageStrip& image,
                               IChannelBlend blend)
    : IControl(plug, IRECT(x, y, x + image.width, y + image.FrameHeight()), paramIdx, blend), mImage(image) {}

bool IBitmapControl::Paint(IGraphics* graphics) {
  if (!graphics || !mImage.image) return true;
  int frame = 0;
  if (mImage.frames > 1) {
    const double v = GetValue();
    // The value is clamped to 0..1 and rounded to the nearest frame: with 5 frames, 0.6 gives 0.6
    // * 4 + 0.5 = 2.9, which is frame 2.
    const double f = (v > 1.0 ? 1.0 : (v >= 0.0 ? v : 0.0)) * (mImage.frames - 1) + 0.5;
    frame = static_cast<int>(f);
  }
  const IChannelBlend blend = Blend();
  cairo_t* cr = graphics->DrawContext();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, mRECT.L, mRECT.T, mRECT.W(), mRECT.H());
  cairo_clip(cr);
  // Blend method 1 replaces the pixels under the control; any other method composites over them.
  cairo_set_operator(cr, blend.method == 1 ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  // Shifting the strip up by frame heights brings the chosen frame to the rectangle's top, and the
  // clip hides the rest.
  cairo_set_source_surface(cr, mImage.image, mRECT.L, mRECT.T - frame * mImage.FrameHeight());
  cairo_paint_with_alpha(cr, blend.weight);
  cairo_restore(cr);
  return true;
}
