#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

// A PNG decoded from memory by cairo, read as straight (not premultiplied) RGBA.
class PngImage {
 public:
  PngImage(const unsigned char* data, size_t size);
  ~PngImage();
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  bool Ok() const { return cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(mSurface); }
  int Height() const { return cairo_image_surface_get_height(mSurface); }
  cairo_format_t Format() const { return cairo_image_surface_get_format(mSurface); }

  struct Rgba {
    int r, g, b, a;
  };
  // The pixel at column x, row y, unpremultiplied.
  Rgba At(int x, int y) const;

 private:
  cairo_surface_t* mSurface;
};
