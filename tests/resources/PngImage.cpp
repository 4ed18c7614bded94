/*
 * Decodes a PNG held in memory into a cairo image surface, using a read callback that advances a
 * cursor over the buffer. Pixels are read back as straight RGBA.
 */
#include "PngImage.h"

#include <cstring>

namespace {

struct Reader {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

cairo_status_t Read(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  // Refuses a read that would run past the end; comparing against size - pos avoids overflowing
  // pos + length.
  if (length > r->size - r->pos) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PngImage::PngImage(const unsigned char* data, size_t size) {
  Reader reader{data, size, 0};
  mSurface = cairo_image_surface_create_from_png_stream(&Read, &reader);
  cairo_surface_flush(mSurface);
}

PngImage::~PngImage() { cairo_surface_destroy(mSurface); }

PngImage::Rgba PngImage::At(int x, int y) const {
  const unsigned char* row = cairo_image_surface_get_data(mSurface) +
                             static_cast<size_t>(y) * cairo_image_surface_get_stride(mSurface);
  uint32_t p;
  std::memcpy(&p, row + 4 * x, 4);
  const int a = static_cast<int>(p >> 24);
  if (Format() != CAIRO_FORMAT_ARGB32) {
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
            255};
  }
  // Reverses premultiplication with rounding: alpha 125 with a stored 125 gives (31875 + 62) / 125
  // = 255, and alpha 0 gives 0.
  auto un = [a](uint32_t c) { return a ? static_cast<int>((c * 255 + a / 2) / a) : 0; };
  return {un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a};
}
