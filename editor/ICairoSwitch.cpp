/*
 * Draws a round on/off button and flips its two-state parameter on any press.
 */
#include "ICairoSwitch.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

ICairoSwitch::ICairoSwitch(IPlugBase* plug, int paramIdx, SharedCairoCanvas* canvas, IRECT rect, IColor color)
    : IControl(plug, rect, paramIdx, IChannelBlend(0, 1.0f)), ycairo_gui(canvas, &mRECT), color(color) {}

void ICairoSwitch::HandleMouseDown(int, int, IMouseKeys*) {
  // Adding 1 and then wrapping past 1.001 toggles the value: 0 gives 1, and 1 gives 2 and so 0. A
  // value of 0.0005 gives 1.0005, which stays and is then clamped to 1.
  double value = GetValue() + 1.0;
  if (value > 1.001) value = 0.0;
  SetValue(value);
  MarkForRedraw(true);  // clamps to 1.0 and sends
}

bool ICairoSwitch::Paint(IGraphics*) {
  if (!ClipToControl()) return true;
  cairo_t* cr = Context();
  const int w = mRECT.R - mRECT.L;
  // A 30-pixel width gives a line width of 3, a ring radius of 12 and a dot radius of 9.
  const int lw = static_cast<int>(w / 10.0);
  const double cx = mRECT.L + w * 0.5;
  const double cy = mRECT.T + (mRECT.B - mRECT.T) * 0.5;

  cairo_set_source_rgb(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0);
  cairo_set_line_width(cr, lw);
  cairo_arc(cr, cx, cy, w * 0.5 - lw, 0.0, kTwoPi);
  cairo_stroke(cr);
  if (GetValue() > 0.0) {
    cairo_arc(cr, cx, cy, w * 0.5 - 2 * lw, 0.0, kTwoPi);
    cairo_fill(cr);
  }
  ReleaseClip();
  return true;
}
