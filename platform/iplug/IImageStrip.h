#pragma once

#include <cairo.h>

// A decoded bitmap as the editor's bitmap controls use it: the image, its size
// in pixels and the number of equal frames stacked top to bottom. The strip
// does not own the image: whoever loaded it keeps it alive for as long as the
// controls that draw it exist.
struct IImageStrip {
  cairo_surface_t* image = nullptr;
  int width = 0;
  int height = 0;
  int frames = 1;

  IImageStrip() = default;
  IImageStrip(cairo_surface_t* img, int w, int h, int n = 1) : image(img), width(w), height(h), frames(n) {}
  // Height of one frame (the whole height when the frame count is below 1).
  int FrameHeight() const { return frames > 1 ? height / frames : height; }
};
