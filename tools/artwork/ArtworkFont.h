#pragma once

#include <cairo.h>

#include <string>

// The artwork's one typeface, the committed Open Sans Regular, loaded through
// FreeType and handed to cairo, with placement by ink extents: the artwork is
// laid out by where the letters' ink falls, in editor pixels, not by baselines.
// Unhinted outlines and unrounded metrics, so placement is exact to the
// fraction of a pixel. Single-threaded tool code.
class ArtworkFont {
 public:
  explicit ArtworkFont(const std::string& path);
  ~ArtworkFont();
  ArtworkFont(const ArtworkFont&) = delete;
  ArtworkFont& operator=(const ArtworkFont&) = delete;

  // True when the file was read and cairo made a face of it.
  bool Ok() const { return mFace != nullptr; }

  // Sets this font at size (pixels) on cr, unhinted, grey antialiasing.
  void Use(cairo_t* cr, double size) const;

  // Ink extents of text at size.
  cairo_text_extents_t Ink(cairo_t* cr, const char* text, double size) const;

  // The largest size at which text's ink fits a box of w by h pixels.
  double FitSize(cairo_t* cr, const char* text, double w, double h) const;

  // Draws text at size with its ink's left (anchorX 0), centre (0.5) or
  // right (1) at x and its ink top at top, in the current source. Returns
  // the ink box actually covered (x, y, width, height in the extents record).
  cairo_text_extents_t DrawInk(cairo_t* cr, const char* text, double size, double x, double anchorX,
                               double top) const;

  // As DrawInk, but with the ink's vertical centre at midY.
  cairo_text_extents_t DrawInkMiddle(cairo_t* cr, const char* text, double size, double x, double anchorX,
                                     double midY) const;

  // Draws text at size, letter-spaced so that its ink spans exactly left to
  // right, with its ink top at top. Returns the ink box as DrawInk does.
  cairo_text_extents_t DrawInkSpread(cairo_t* cr, const char* text, double size, double left, double right,
                                     double top) const;

 private:
  cairo_font_face_t* mFace = nullptr;
};
