#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "IControl.h"
#include "IGraphics.h"
#include "IGraphicsStructs.h"

// Helpers shared by the drawing, mouse and value-entry tests.
namespace drawing_test {

// An image of one premultiplied ARGB32 colour per frame, frames stacked top to bottom.
inline cairo_surface_t* MakeStrip(int w, int frameH, std::initializer_list<uint32_t> colours) {
  const int frames = static_cast<int>(colours.size());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, frameH * frames);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int f = 0;
  for (uint32_t colour : colours) {
    for (int y = f * frameH; y < (f + 1) * frameH; ++y)
      for (int x = 0; x < w; ++x) std::memcpy(data + y * stride + x * 4, &colour, 4);
    ++f;
  }
  cairo_surface_mark_dirty(s);
  return s;
}

inline uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  uint32_t p;
  std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
  return p;
}

inline int Alpha(uint32_t p) { return static_cast<int>(p >> 24); }

// Fills the whole surface with one premultiplied colour.
inline void Fill(cairo_surface_t* s, uint32_t colour) {
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
      std::memcpy(data + y * stride + x * 4, &colour, 4);
  cairo_surface_mark_dirty(s);
}

// Consumes every redraw mark of every control.
inline void ClearMarks(IGraphics& g) {
  for (int i = 0; i < g.NControls(); ++i)
    while (g.ControlAt(i)->TakeDirtyMark()) {
    }
}

// A control that records its paints (into a log shared by the test) and its mouse calls.
class RecordingControl : public IControl {
 public:
  RecordingControl(IPlugBase* plug, IRECT rect, int paramIdx, std::vector<int>* paintLog)
      : IControl(plug, rect, paramIdx), mLog(paintLog) {}
  bool Paint(IGraphics*) override {
    ++paints;
    if (mLog) mLog->push_back(tag);
    return true;
  }
  void HandleMouseDown(int x, int y, IMouseKeys* keys) override {
    ++downs;
    lastX = x;
    lastY = y;
    IControl::HandleMouseDown(x, y, keys);
  }
  void HandleMouseUp(int, int, IMouseKeys*) override { ++ups; }
  void HandleMouseDrag(int, int, int dX, int dY, IMouseKeys*) override {
    drags.push_back(dX);
    drags.push_back(dY);
  }
  void HandleDoubleClick(int x, int y, IMouseKeys* keys) override {
    ++doubles;
    IControl::HandleDoubleClick(x, y, keys);
  }

  int tag = 0;
  int paints = 0, downs = 0, ups = 0, doubles = 0;
  int lastX = -1, lastY = -1;
  std::vector<int> drags;

 private:
  std::vector<int>* mLog;
};

}  // namespace drawing_test
