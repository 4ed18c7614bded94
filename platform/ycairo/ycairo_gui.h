#pragma once

#include <cairo.h>

#include "IGraphicsStructs.h"
#include "SharedCairoCanvas.h"

// The cairo drawing base of a control: binds it to the editor's shared canvas
// and to the control's own rectangle, read through a pointer at every paint so
// that drawing follows the control when it moves. A control derives from it
// (non-publicly) and brackets each paint with ClipToControl and ReleaseClip.
// Holds the canvas and the rectangle without owning them. User-interface thread.
class ycairo_gui {
 public:
  // canvas: the plug-in's shared canvas; rect: the owning control's rectangle,
  // which must outlive this object. Either may be null: nothing is then drawn.
  ycairo_gui(SharedCairoCanvas* canvas, const IRECT* rect) : mCanvas(canvas), mRect(rect) {}

  // Takes the canvas's current surface and context, starts a new path and
  // clips the context to the control's rectangle. False (and nothing done)
  // while the canvas has no context.
  bool ClipToControl();

  // Removes every clip from the shared context (cairo_reset_clip).
  void ReleaseClip();

  // The canvas's current surface and context; null while it is detached.
  cairo_surface_t* Surface() const { return mCanvas ? mCanvas->Surface() : nullptr; }
  cairo_t* Context() const { return mCanvas ? mCanvas->Context() : nullptr; }
  SharedCairoCanvas* Canvas() const { return mCanvas; }

 private:
  SharedCairoCanvas* mCanvas;
  const IRECT* mRect;
};
