#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Artwork.h"

namespace {

constexpr int kWidth = 86;
constexpr int kHeight = 31;
constexpr double kGold[3] = {255, 205, 67};
constexpr double kAlpha = 179.0;

cairo_surface_t* Mask() { return cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// A polygon with rounded corners of radius r: the polygon inset by r, filled
// and stroked 2r wide with round joins.
void FillRoundedPolygon(cairo_t* cr, const double (*pts)[2], int n, double r) {
  cairo_new_path(cr);
  for (int i = 0; i < n; ++i) cairo_line_to(cr, pts[i][0], pts[i][1]);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2 * r);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

}  // namespace

ArtworkImage DrawFaderHandle() {
  // Gold shape: the arrowhead (tip at the left edge, row 15; full height at
  // columns 36 to 44) joined to the bar (rows 4 to 26, to column 83).
  cairo_surface_t* shape = Mask();
  cairo_t* cr = cairo_create(shape);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  const double r = 2.0;  // corner radius; the polygon below is inset by it
  const double head[][2] = {{1.6, 15.5}, {44.0 - r, r}, {44.0 - r, 31.0 - r}};
  FillRoundedPolygon(cr, head, 3, r);
  RoundedRect(cr, 40.0, 4.0, 44.0, 23.0, 3.0);
  cairo_fill(cr);
  cairo_destroy(cr);

  // Black window with round ends: columns 33 to 81, rows 6 to 24. It holds
  // the Threshold read-out, which the fader places at (35, 4) on the handle,
  // 45 by 22, with its 11-pixel text centred: the widest captions ("-48.0dB")
  // ink columns 38 to 76 and every caption rows 11 to 18. The window is
  // centred on the read-out and keeps 2 pixels of full dark round that ink,
  // round ends included; a window starting at column 39 put the minus sign on
  // the gold, where it could not be read.
  cairo_surface_t* window = Mask();
  cr = cairo_create(window);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  RoundedRect(cr, 33.0, 6.0, 49.0, 19.0, 9.5);
  cairo_fill(cr);
  cairo_destroy(cr);

  cairo_surface_flush(shape);
  cairo_surface_flush(window);
  const unsigned char* s = cairo_image_surface_get_data(shape);
  const unsigned char* w = cairo_image_surface_get_data(window);
  const int stride = cairo_image_surface_get_stride(shape);
  ArtworkImage img{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight * 4, 0)};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double cs = s[y * stride + x] / 255.0;
      const double cw = w[y * stride + x] / 255.0;
      const double cover = std::max(cs, cw);
      if (cover <= 0.0) continue;
      uint8_t* p = &img.rgba[(y * kWidth + x) * 4];
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::lround(kGold[i] * (1.0 - cw)));
      p[3] = static_cast<uint8_t>(std::lround(kAlpha * cover));
    }
  }
  cairo_surface_destroy(shape);
  cairo_surface_destroy(window);
  return img;
}
