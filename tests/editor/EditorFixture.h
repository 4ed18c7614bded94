#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "IControl.h"
#include "IGraphics.h"
#include "IParam.h"
#include "TarlixPlumo.h"

// Shared helpers of the editor tests: real plug-in objects made the way a
// host makes them, and pixel access to their editor's backing bitmap.
namespace editor_test {

using PlugPtr = std::unique_ptr<TarlixPlumo>;

// A plug-in as a host has it after creation and initialisation: the
// framework's initialise step restores preset 0, which applies every
// parameter (Auto speed, on by default, greys the Speed controls).
inline PlugPtr MakePlug() {
  PlugPtr plug(CreatePluginInstance());
  plug->RestorePreset(0);
  return plug;
}

// One pixel, alpha and colour components 0 to 255 as stored (premultiplied;
// the editor bitmap is opaque, so they are the plain colour).
struct Rgb {
  int a, r, g, b;
  int MaxDiff(const Rgb& o) const {
    int d = 0;
    for (int v : {a - o.a, r - o.r, g - o.g, b - o.b}) d = v < 0 ? (-v > d ? -v : d) : (v > d ? v : d);
    return d;
  }
};

inline Rgb PixelAt(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  uint32_t p;
  std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
  return Rgb{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
             static_cast<int>(p & 255)};
}

// A copy of an image surface, to compare a later state with.
inline cairo_surface_t* CopySurface(cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(copy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(copy);
  return copy;
}

// Paints, in list order, every visible control whose rectangle meets area:
// what the editor loop does for a dirty area, without taking marks.
inline void PaintArea(IGraphics* g, const IRECT& area) {
  for (int i = 0; i < g->NControls(); ++i) {
    IControl* c = g->ControlAt(i);
    if (!c->IsHidden() && c->GetRECT().Intersects(area)) c->Paint(g);
  }
}

// The ink of everything drawn into rect that differs from before by more than
// a threshold: the bounding box, empty when nothing differs.
inline IRECT InkBox(cairo_surface_t* now, cairo_surface_t* before, const IRECT& rect, int threshold = 24) {
  IRECT box;
  bool any = false;
  for (int y = rect.T; y < rect.B; ++y)
    for (int x = rect.L; x < rect.R; ++x) {
      if (PixelAt(now, x, y).MaxDiff(PixelAt(before, x, y)) <= threshold) continue;
      if (!any) {
        box = IRECT(x, y, x + 1, y + 1);
        any = true;
      } else {
        box = box.Union(IRECT(x, y, x + 1, y + 1));
      }
    }
  return box;
}

// Sets a parameter's plain value as the host would deliver it: under the
// plug-in lock, stored and applied, then shown in its controls.
inline void SetParamFromHost(TarlixPlumo& plug, int index, double plain) {
  {
    WDL_MutexLock lock(&plug.PluginLock());
    plug.ParamAt(index)->StoreValue(plain);
    plug.ApplyParameterChange(index, kOriginHost);
  }
  plug.EditorGraphics()->PushParamValue(index, plain, false);
}

}  // namespace editor_test
