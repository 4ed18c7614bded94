#include <cairo.h>

#include <cmath>

#include "Artwork.h"

namespace {

constexpr int kSize = 50;
// The pointer's colour and its alpha inside the shape; edges get less alpha.
constexpr uint8_t kGold[3] = {255, 204, 67};
constexpr double kAlpha = 125.0;

// A teardrop pointing up on the vertical axis x = cx: a small tip circle
// (tipY, tipR) joined by tangents to a big round base (baseY, baseR).
void TeardropPath(cairo_t* cr, double cx, double tipY, double tipR, double baseY, double baseR) {
  const double d = baseY - tipY;
  const double ny = -(baseR - tipR) / d;  // outward normal of the right tangent: (nx, ny)
  const double nx = std::sqrt(1.0 - ny * ny);
  const double right = std::atan2(ny, nx);
  const double left = std::atan2(ny, -nx);
  cairo_new_path(cr);
  cairo_arc(cr, cx, tipY, tipR, left, right + 2.0 * M_PI);  // over the top of the tip
  cairo_arc(cr, cx, baseY, baseR, right, left);             // round the bottom of the base
  cairo_close_path(cr);
}

}  // namespace

ArtworkImage DrawKnobPointer() {
  // Coverage of the shape, antialiased; the colour is applied afterwards so
  // that every pixel keeps the exact hue and only its alpha fades at the edge.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
  cairo_t* cr = cairo_create(mask);
  // Base circle spans x 18.25 to 31.75 and y 5.5 to 18.75; the tip reaches y 0.3.
  TeardropPath(cr, 25.0, 2.1, 1.8, 12.1, 6.65);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);

  ArtworkImage img{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4, 0)};
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const unsigned cov = data[y * stride + x];
      if (cov == 0) continue;
      uint8_t* p = &img.rgba[(y * kSize + x) * 4];
      p[0] = kGold[0];
      p[1] = kGold[1];
      p[2] = kGold[2];
      p[3] = static_cast<uint8_t>(std::lround(kAlpha * cov / 255.0));
    }
  }
  cairo_surface_destroy(mask);
  return img;
}
