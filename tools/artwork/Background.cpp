#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Artwork.h"
#include "PngFile.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 480;

struct Rgb {
  double r, g, b;
};

// Palette, 0 to 255.
constexpr Rgb kAccent{255, 205, 67};          // the controls' accent colour
constexpr double kAccentAlpha = 178 / 255.0;  // printed as the read-outs draw it
constexpr Rgb kCaption{196, 196, 200};        // light grey captions
constexpr Rgb kScale{170, 170, 174};          // scale numbers
constexpr Rgb kTick{98, 98, 102};             // scale tick lines
constexpr Rgb kPlate{33, 33, 35};             // value and letter plates
constexpr Rgb kSocket{22, 22, 24};            // the round sockets of the switches
constexpr Rgb kSubtitle{142, 142, 148};
constexpr Rgb kOrigin{112, 112, 118};

void Source(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// A vertical linear gradient between two greys (with alphas) over y0..y1.
cairo_pattern_t* VerticalGrey(double y0, double g0, double a0, double y1, double g1, double a1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, g0 / 255.0, g0 / 255.0, g0 / 255.0, a0);
  cairo_pattern_add_color_stop_rgba(p, 1, g1 / 255.0, g1 / 255.0, (g1 + 2) / 255.0, a1);
  return p;
}

void FillWith(cairo_t* cr, cairo_pattern_t* p) {
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// The dark grey ground: levels 61 to 69, a slight fall of light from the top
// and a fine diagonal hatch every four pixels with a little grain.
void Ground(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < kWidth; ++x) {
      const double light = 1.5 - 3.0 * y / (kHeight - 1);
      const int phase = (x + y) % 4;
      const double hatch = phase == 0 ? 2.0 : phase == 1 ? 0.8 : 0.0;
      uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      h ^= h >> 15;
      const double grain = static_cast<double>(h % 3) * 0.5 - 0.5;
      const int v = std::clamp(static_cast<int>(std::lround(64.0 + light + hatch + grain)), 61, 69);
      const int b = std::min(v + 1, 70);
      row[x] = 0xff000000u | static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(v) << 8 |
               static_cast<uint32_t>(b);
    }
  }
  cairo_surface_mark_dirty(surface);
}

// A recessed frame one pixel round a rectangle: dark above, lit below.
void Bevel(cairo_t* cr, double x, double y, double w, double h, double r) {
  RoundedRect(cr, x - 1, y - 1, w + 2, h + 2, r + 1);
  FillWith(cr, VerticalGrey(y - 1, 18, 1.0, y + h + 1, 96, 1.0));
}

// Knob body, 60 pixels across, centred on (cx, cy), in a darker surround, with
// dots marking the sweep from 135 degrees left to 135 degrees right of up.
void Knob(cairo_t* cr, double cx, double cy) {
  Source(cr, Rgb{118, 118, 124});
  for (int i = 0; i <= 10; ++i) {
    const double a = (-135.0 + 27.0 * i) * M_PI / 180.0;
    cairo_arc(cr, cx + 39.0 * std::sin(a), cy - 39.0 * std::cos(a), i % 5 == 0 ? 1.3 : 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
  }

  // Surround: a shallow well, dark at its upper rim and catching light below.
  cairo_arc(cr, cx, cy, 35.0, 0, 2 * M_PI);
  FillWith(cr, VerticalGrey(cy - 35, 20, 1.0, cy + 35, 86, 1.0));
  cairo_arc(cr, cx, cy, 34.0, 0, 2 * M_PI);
  FillWith(cr, VerticalGrey(cy - 34, 28, 1.0, cy + 34, 40, 1.0));

  // Shadow the body throws downwards inside the well.
  for (int i = 3; i >= 1; --i) {
    cairo_arc(cr, cx, cy + 1.5, 30.0 + i * 0.8, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
  }

  // Body, lit from above.
  cairo_arc(cr, cx, cy, 30.0, 0, 2 * M_PI);
  FillWith(cr, VerticalGrey(cy - 30, 112, 1.0, cy + 30, 40, 1.0));
  // Face: a slightly concave top, darker towards its upper edge.
  cairo_arc(cr, cx, cy, 26.5, 0, 2 * M_PI);
  FillWith(cr, VerticalGrey(cy - 26.5, 58, 1.0, cy + 26.5, 74, 1.0));
  cairo_pattern_t* sheen = cairo_pattern_create_radial(cx, cy - 14, 2, cx, cy - 6, 26);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.07);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
  cairo_arc(cr, cx, cy, 26.5, 0, 2 * M_PI);
  cairo_set_source(cr, sheen);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
  // Rim highlight along the top of the body.
  cairo_set_line_width(cr, 1.0);
  cairo_arc(cr, cx, cy, 29.5, 0, 2 * M_PI);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - 30, 0, cy + 30);
  cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.32);
  cairo_pattern_add_color_stop_rgba(rim, 0.45, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(rim, 1, 0, 0, 0, 0.35);
  cairo_set_source(cr, rim);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);
}

// A dark rounded plate with a faint lit lower edge.
void Plate(cairo_t* cr, double x, double y, double w, double h, double r) {
  RoundedRect(cr, x, y + 1, w, h, r);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
  cairo_fill(cr);
  RoundedRect(cr, x, y, w, h, r);
  Source(cr, kPlate);
  cairo_fill(cr);
}

// A round socket for a switch, centred on (cx, cy).
void Socket(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  Source(cr, kPlate);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 2.0, 0, 2 * M_PI);
  FillWith(cr, VerticalGrey(cy - r, 14, 1.0, cy + r, 34, 1.0));
}

void Report(const char* what, const cairo_text_extents_t& e) {
  std::printf("  %-18s ink x %6.2f to %6.2f, y %6.2f to %6.2f\n", what, e.x_bearing, e.x_bearing + e.width,
              e.y_bearing, e.y_bearing + e.height);
}

}  // namespace

ArtworkImage DrawBackground(const ArtworkFont& font) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  Ground(surface);
  cairo_t* cr = cairo_create(surface);
  std::printf("bkg.png\n");

  // Knob bodies and their value plates (under the read-outs, 55 pixels below
  // each knob's rectangle, 50 by 22).
  const double knobs[5][2] = {{65, 52}, {102, 153}, {65, 254}, {199, 420}, {289, 420}};
  for (const auto& k : knobs) Knob(cr, k[0], k[1]);
  for (const auto& k : knobs) Plate(cr, k[0] - 25 + 1, k[1] + 30 + 1, 48, 21, 5);

  // Letters F, G, Q in the accent hue on small plates beside their knobs.
  const double letterSize = font.FitSize(cr, "F", 100, 17.0);
  struct Letter {
    const char* text;
    double x0, y0, x1, y1;  // ink box, continuous
  } letters[] = {{"F", 115, 44, 128, 61}, {"G", 38, 144, 52, 161}, {"Q", 115, 245, 129, 264}};
  for (const auto& l : letters) Plate(cr, l.x0 - 5, l.y0 - 4, l.x1 - l.x0 + 10, 25, 4);
  for (const auto& l : letters) {
    Source(cr, kAccent, kAccentAlpha);
    const double size = std::min(letterSize, font.FitSize(cr, l.text, l.x1 - l.x0, l.y1 - l.y0));
    Report(l.text, font.DrawInk(cr, l.text, size, (l.x0 + l.x1) / 2, 0.5, l.y0));
  }

  // "Set EQ" on a plate that ends in the socket of the Set mode switch (105, 330, 119, 344).
  RoundedRect(cr, 36, 329, 80, 16, 8);
  Source(cr, kPlate);
  cairo_fill(cr);
  Socket(cr, 112, 337, 11.5);
  const double captionSize = font.FitSize(cr, "L", 100, 10.0);  // capitals 10 pixels high
  Source(cr, kAccent, kAccentAlpha);
  const double setEqSize = font.FitSize(cr, "Set EQ", 41.0, 100);
  Report("Set EQ", font.DrawInk(cr, "Set EQ", setEqSize, 44.0, 0.0, 332.0));

  // Meter panel: x 158 to 384, y 9 to 345, with a thin darker outline.
  RoundedRect(cr, 158, 9, 227, 337, 9);
  FillWith(cr, VerticalGrey(9, 46, 1.0, 346, 40, 1.0));
  RoundedRect(cr, 158.5, 9.5, 226, 336, 8.5);
  cairo_set_source_rgba(cr, 0.07, 0.07, 0.08, 1);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_move_to(cr, 167, 10.5);
  cairo_line_to(cr, 376, 10.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  cairo_stroke(cr);

  // Captions over the slots: "Input" over the two input meters, "Threshold"
  // over the detector meter and the fader track; ink from y 17 to 29.
  const double headSize = font.FitSize(cr, "Input", 100, 13.0);
  Source(cr, kCaption);
  Report("Input (meters)", font.DrawInk(cr, "Input", headSize, 196.5, 0.5, 17.0));
  const double headTop =
      17.0 + font.Ink(cr, "Input", headSize).y_bearing - font.Ink(cr, "Threshold", headSize).y_bearing;
  Report("Threshold", font.DrawInk(cr, "Threshold", headSize, 296.0, 0.5, headTop));

  // Scale: ticks on the meters' level lines for -6, -12, -24 and -36 dB
  // (50 + 256 x dB / 48), two pixels high, across the panel between the slots;
  // the numbers stand on the lines midway between the right input slot and the
  // detector slot, the line broken around them.
  const char* marks[] = {"-6", "-12", "-24", "-36"};
  const int tickRows[] = {81, 113, 177, 241};
  const double scaleSize = font.FitSize(cr, "0", 100, 7.0);
  for (int i = 0; i < 4; ++i) {
    const cairo_text_extents_t e = font.Ink(cr, marks[i], scaleSize);
    const double gapL = std::floor(240.5 - e.width / 2 - 3);
    const double gapR = std::ceil(240.5 + e.width / 2 + 3);
    const double spans[][2] = {{166, 177}, {193, 200}, {216, gapL}, {gapR, 265}, {281, 321}, {327, 377}};
    Source(cr, kTick);
    for (const auto& s : spans) cairo_rectangle(cr, s[0], tickRows[i], s[1] - s[0], 2);
    cairo_fill(cr);
    Source(cr, kScale);
    font.DrawInkMiddle(cr, marks[i], scaleSize, 240.5, 0.5, tickRows[i] + 1.0);
  }

  // Black meter slots exactly under the meters, and the fader track.
  for (double x : {178.0, 201.0, 266.0}) {
    Bevel(cr, x, 50, 14, 256, 2);
    RoundedRect(cr, x, 50, 14, 256, 2);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
  }
  Bevel(cr, 322, 50, 4, 256, 1);
  cairo_rectangle(cr, 322, 50, 4, 256);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);

  // Under the slots: "L", "R", "S.C." and, right of the Auto threshold switch, "Auto".
  Source(cr, kCaption);
  Report("L", font.DrawInk(cr, "L", captionSize, 185.0, 0.5, 326.0));
  Report("R", font.DrawInk(cr, "R", captionSize, 208.0, 0.5, 326.0));
  Report("S.C.", font.DrawInk(cr, "S.C.", captionSize, 273.0, 0.5, 326.0));
  Source(cr, kAccent, kAccentAlpha);
  Report("Auto (panel)", font.DrawInk(cr, "Auto", font.FitSize(cr, "Auto", 28.0, 10.2), 338.0, 0.0, 326.0));

  // "Input" and "Speed" over the two lower knobs, ink from y 359 to 371.
  Source(cr, kCaption);
  Report("Input (knob)", font.DrawInk(cr, "Input", headSize, 199.0, 0.5, 359.0));
  const double speedTop =
      359.0 + font.Ink(cr, "Input", headSize).y_bearing - font.Ink(cr, "Speed", headSize).y_bearing;
  Report("Speed", font.DrawInk(cr, "Speed", headSize, 289.0, 0.5, speedTop));

  // "Auto" on a plate that begins with the socket of the Auto speed switch (328, 385, 342, 399).
  RoundedRect(cr, 330, 384, 54, 16, 8);
  Source(cr, kPlate);
  cairo_fill(cr);
  Socket(cr, 335, 392, 11.5);
  Source(cr, kAccent, kAccentAlpha);
  const double autoSize = font.FitSize(cr, "A", 100, 9.0);
  Report("Auto (plate)", font.DrawInk(cr, "Auto", autoSize, 351.0, 0.0, 387.0));

  // The product name on two lines, right-aligned at x 138, from y 381 to 423.
  const double nameSize = font.FitSize(cr, "Tl", 100, 19.5);
  const cairo_text_extents_t plumo = font.Ink(cr, "Plumo", nameSize);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  font.DrawInk(cr, "Tarlix", nameSize, 139.0 + 0.8, 1.0, 381.0 + 1.0);
  font.DrawInk(cr, "Plumo", nameSize, 139.0 + 0.8, 1.0, 424.0 - plumo.height + 1.0);
  Source(cr, Rgb{214, 214, 218});
  Report("Tarlix", font.DrawInk(cr, "Tarlix", nameSize, 139.0, 1.0, 381.0));
  Report("Plumo", font.DrawInk(cr, "Plumo", nameSize, 139.0, 1.0, 424.0 - plumo.height));

  // Subtitle, x 29 to 131, y 432 to 442.
  Source(cr, kSubtitle);
  const double subSize = font.FitSize(cr, "Dynamic Equalizer", 103.0, 11.0);
  Report("Dynamic Equalizer", font.DrawInkSpread(cr, "Dynamic Equalizer", subSize, 29.0, 132.0, 432.0));

  // Origin line, bottom right, x 326 to 389, y 460 to 468.
  Source(cr, kOrigin);
  const double originSize = font.FitSize(cr, "Made by Tarlix", 64.0, 9.0);
  Report("Made by Tarlix", font.DrawInkSpread(cr, "Made by Tarlix", originSize, 326.0, 390.0, 460.0));

  cairo_destroy(cr);
  ArtworkImage img{kWidth, kHeight, StraightRgba(surface)};
  cairo_surface_destroy(surface);
  return img;
}
