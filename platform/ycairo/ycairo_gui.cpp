/*
 * Clips the shared context to this control's rectangle for one paint, then resets every clip.
 */
#include "ycairo_gui.h"

bool ycairo_gui::ClipToControl() {
  cairo_t* cr = Context();
  if (!cr || !mRect) return false;
  cairo_new_path(cr);
  cairo_rectangle(cr, mRect->L, mRect->T, mRect->W(), mRect->H());
  cairo_clip(cr);
  return true;
}

void ycairo_gui::ReleaseClip() {
  if (cairo_t* cr = Context()) cairo_reset_clip(cr);
}
