/*
 * Keeps at most one referenced cairo surface and its context; Attach releases both before taking a
 * new surface, and destruction detaches.
 */
#include "SharedCairoCanvas.h"

SharedCairoCanvas::SharedCairoCanvas(IPlugBase* owner) : mOwner(owner) {}

SharedCairoCanvas::~SharedCairoCanvas() { Attach(nullptr); }

void SharedCairoCanvas::Attach(cairo_surface_t* surface) {
  if (mContext) cairo_destroy(mContext);
  if (mSurface) cairo_surface_destroy(mSurface);
  mContext = nullptr;
  mSurface = nullptr;
  if (!surface) return;
  mSurface = cairo_surface_reference(surface);
  mContext = cairo_create(mSurface);
}
