/*
 * Turns pixels into PNG files in two steps. StraightRgba reads a cairo ARGB32 image surface, whose
 * colour is premultiplied by alpha, and divides the alpha back out into straight r, g, b, a bytes.
 * WriteRgbaPng then writes such a buffer row by row through libpng at compression level 9. The two
 * share no state, but StraightRgba's output has exactly the width × height × 4 layout that
 * WriteRgbaPng checks for.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>

bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // libpng reports errors by longjmp back to this setjmp, which then returns nonzero and skips the
  // block with ok still false, so the file is still closed and the structs still destroyed below.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return std::fclose(file) == 0 && ok;
}

std::vector<uint8_t> StraightRgba(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Each pixel is one native-endian 32-bit word: alpha in the top byte, then red, green and
    // blue.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const unsigned a = p >> 24;
      unsigned c[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
      uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
      // Undoes premultiplication with rounding: a = 128 and c = 64 give (16320 + 64) / 128 = 128.
      // A fully transparent pixel gets black.
      for (int i = 0; i < 3; ++i) o[i] = a ? static_cast<uint8_t>((c[i] * 255 + a / 2) / a) : 0;
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}
