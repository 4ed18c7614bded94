/*
 * Loads one font file through FreeType, wraps it as a cairo face and places text by where its ink
 * falls rather than by its baseline. The constructor attaches a FaceOwner to the cairo face as
 * user data, so the FreeType objects are freed only when cairo drops its last reference; the
 * destructor releases just this object's reference. If loading fails, mFace stays null. Every
 * measuring or drawing method calls Use first, so it leaves this font, its size and unhinted
 * options set on cr.
 */
#include "ArtworkFont.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

struct FaceOwner {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// cairo calls this when its last reference to the face goes away.
void ReleaseFace(void* p) {
  auto* owner = static_cast<FaceOwner*>(p);
  FT_Done_Face(owner->face);
  FT_Done_FreeType(owner->library);
  delete owner;
}

// Only this key's address matters: it tags the owner record on the face.
const cairo_user_data_key_t kFaceKey{};

}  // namespace

ArtworkFont::ArtworkFont(const std::string& path) {
  auto* owner = new FaceOwner;
  if (FT_Init_FreeType(&owner->library) != 0) {
    delete owner;
    return;
  }
  if (FT_New_Face(owner->library, path.c_str(), 0, &owner->face) != 0) {
    FT_Done_FreeType(owner->library);
    delete owner;
    return;
  }
  mFace = cairo_ft_font_face_create_for_ft_face(owner->face, FT_LOAD_NO_HINTING);
  // If the owner cannot be attached, cairo will never free it, so the face is dropped before its
  // FreeType objects are freed here.
  if (cairo_font_face_set_user_data(mFace, &kFaceKey, owner, &ReleaseFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(mFace);
    mFace = nullptr;
    FT_Done_Face(owner->face);
    FT_Done_FreeType(owner->library);
    delete owner;
  }
}

ArtworkFont::~ArtworkFont() {
  if (mFace) cairo_font_face_destroy(mFace);
}

void ArtworkFont::Use(cairo_t* cr, double size) const {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr, mFace);
  cairo_set_font_size(cr, size);
}

cairo_text_extents_t ArtworkFont::Ink(cairo_t* cr, const char* text, double size) const {
  Use(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  return e;
}

double ArtworkFont::FitSize(cairo_t* cr, const char* text, double w, double h) const {
  // Measures at size 100 and scales linearly, since unhinted metrics grow in proportion to size.
  // Example: ink 60 by 70 at size 100 in a 30 by 14 box gives min(0.5, 0.2) × 100 = 20.
  const cairo_text_extents_t e = Ink(cr, text, 100.0);
  return std::min(w / e.width, h / e.height) * 100.0;
}

cairo_text_extents_t ArtworkFont::DrawInk(cairo_t* cr, const char* text, double size, double x,
                                          double anchorX, double top) const {
  cairo_text_extents_t e = Ink(cr, text, size);
  const double left = x - anchorX * e.width;
  // Ink starts at origin plus bearing, so subtracting the bearings puts the ink's left at left and
  // its top at top.
  cairo_move_to(cr, left - e.x_bearing, top - e.y_bearing);
  cairo_show_text(cr, text);
  // The bearing fields now hold the ink box's absolute position.
  e.x_bearing = left;  // report the ink box in editor pixels
  e.y_bearing = top;
  return e;
}

cairo_text_extents_t ArtworkFont::DrawInkMiddle(cairo_t* cr, const char* text, double size, double x,
                                                double anchorX, double midY) const {
  const cairo_text_extents_t e = Ink(cr, text, size);
  return DrawInk(cr, text, size, x, anchorX, midY - e.height / 2.0);
}

cairo_text_extents_t ArtworkFont::DrawInkSpread(cairo_t* cr, const char* text, double size, double left,
                                                double right, double top) const {
  cairo_text_extents_t e = Ink(cr, text, size);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_text_to_glyphs(font, left - e.x_bearing, top - e.y_bearing, text, -1, &glyphs, &count,
                                       nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
    // Falls back to plain left-aligned drawing without letter-spacing.
    return DrawInk(cr, text, size, left, 0.0, top);
  }
  // The leftover width is shared over the gaps between glyphs. Example: ink 90 wide, span 103 and
  // 5 glyphs give 3.25 per gap, so the last glyph moves 13. A single glyph is not moved.
  const double extra = count > 1 ? (right - left - e.width) / (count - 1) : 0.0;
  for (int i = 0; i < count; ++i) glyphs[i].x += extra * i;
  cairo_show_glyphs(cr, glyphs, count);
  cairo_glyph_free(glyphs);
  e.x_bearing = left;
  e.y_bearing = top;
  e.width = right - left;
  return e;
}
