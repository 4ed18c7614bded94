#include "ICairoBarMeterVert.h"

#include <cmath>

namespace {
constexpr double kLinearToDb = 8.685889638065037;  // 20 / ln(10)
}  // namespace

ICairoBarMeterVert::ICairoBarMeterVert(IPlugBase* plug, SharedCairoCanvas* canvas, IRECT rect, double rangeDb)
    : IControl(plug, rect, -1, IChannelBlend(0, 1.0f)), ycairo_gui(canvas, &mRECT), mRangeDb(rangeDb) {
  SetTargetRECT(IRECT(0, 0, 0, 0));
}

int ICairoBarMeterVert::BandDepth(double heldPeak, int h) const {
  const double r = std::fabs(mRangeDb);
  const double f = std::fabs(std::log(std::fabs(heldPeak)) * kLinearToDb) / r * h;
  return f < h ? static_cast<int>(f) : h;  // a silent, out-of-range or NaN level covers everything
}

void ICairoBarMeterVert::ReceiveValue(double value) {
  const double v = std::fabs(value);
  double held = mHeldPeak.load(std::memory_order_relaxed);
  while (v > held) {
    if (mHeldPeak.compare_exchange_weak(held, v, std::memory_order_relaxed)) break;
  }
  MarkForRedraw(false);  // unbound: only the redraw marks
}

bool ICairoBarMeterVert::Paint(IGraphics*) {
  double held = mHeldPeak.load(std::memory_order_relaxed);
  const int h = mRECT.B - mRECT.T;
  const double r = std::fabs(mRangeDb);
  // A zero (or NaN) range or an empty rectangle gives the zones no place: nothing is drawn.
  if (h > 0 && r > 0.0 && std::isfinite(r) && ClipToControl()) {
    cairo_t* cr = Context();
    const double s6 = r / 6.0, s12 = r / 12.0;
    const double w = mRECT.R - mRECT.L;
    cairo_set_source_rgb(cr, 0.7, 0.0, 0.0);
    cairo_rectangle(cr, mRECT.L, mRECT.T, w, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.0);
    cairo_rectangle(cr, mRECT.L, mRECT.B - (h / s6) * (s6 - 1.0), w, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.0, 0.7, 0.0);
    cairo_rectangle(cr, mRECT.L, mRECT.B - (h / s12) * (s12 - 1.0), w, h);
    cairo_fill(cr);

    const int d = BandDepth(held, h);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.7);
    cairo_move_to(cr, mRECT.L, mRECT.T);
    cairo_rel_line_to(cr, mRECT.R - mRECT.L, 0);
    cairo_rel_line_to(cr, 0, d);
    cairo_rel_line_to(cr, mRECT.L - mRECT.R, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
    ReleaseClip();
  }
  // Lower the peak that was drawn; if the audio thread raised it meanwhile
  // the exchange fails and the new peak waits, whole, for the next paint.
  double lowered = held - kFallPerPaint;
  if (lowered <= 0.0) lowered = 0.0;
  mHeldPeak.compare_exchange_strong(held, lowered, std::memory_order_relaxed);
  return true;
}
