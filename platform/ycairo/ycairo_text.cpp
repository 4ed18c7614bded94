/*
 * Loads a TrueType face from a module resource through FreeType and wraps it in a cairo font face
 * whose user data frees the FreeType objects along with it. PrintAligned sets colour, face and
 * size on the context, then AlignedOrigin measures the text and moves the pen before drawing.
 */
#include "ycairo_text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "ModuleResources.h"

namespace {

// The FreeType objects behind one cairo font face; freed with that face.
struct FreeTypeFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

void FreeFreeTypeFont(FreeTypeFont* font) {
  if (font->face) FT_Done_Face(font->face);
  if (font->library) FT_Done_FreeType(font->library);
  delete font;
}

// cairo's destroy callback for the user data attached to our font faces.
void ReleaseFreeTypeFont(void* data) { FreeFreeTypeFont(static_cast<FreeTypeFont*>(data)); }

// cairo tells user data apart by the key's address, not by what the key holds.
const cairo_user_data_key_t kFreeTypeFontKey{};

}  // namespace

ycairo_text::ycairo_text(SharedCairoCanvas* canvas)
    : mResourceHandle(canvas ? canvas->ResourceHandle() : nullptr),
      mTextExtents(std::make_unique<cairo_text_extents_t>()),
      mFontExtents(std::make_unique<cairo_font_extents_t>()) {}

ycairo_text::~ycairo_text() {
  // The FreeType face and library go when cairo drops the face (see the class comment).
  if (mFontFace) cairo_font_face_destroy(mFontFace);
}

void ycairo_text::LoadFontFace(int resourceId, int resourceType, const char* /*fileName*/) {
  if (mFontFace) {
    cairo_font_face_destroy(mFontFace);
    mFontFace = nullptr;
  }
  ModuleResource res;
  // An unknown id, or a resource of another type, leaves the control without a face, since the old
  // face is already gone.
  if (!FindModuleResourceByHandle(mResourceHandle, resourceId, &res) || res.type != resourceType) return;

  auto* font = new FreeTypeFont;
  if (FT_Init_FreeType(&font->library) != 0 ||
      FT_New_Memory_Face(font->library, res.data, static_cast<FT_Long>(res.size), 0, &font->face) != 0) {
    // An unreadable font leaves the control without a face rather than with a broken one.
    font->face = nullptr;
    // Because face was cleared first, only the library is finished, and only when it was
    // initialised.
    FreeFreeTypeFont(font);
    return;
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(font->face, 0);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face, &kFreeTypeFontKey, font, &ReleaseFreeTypeFont) !=
          CAIRO_STATUS_SUCCESS) {
    // The destroy callback was not registered on this path, so the FreeType objects are freed by
    // hand.
    cairo_font_face_destroy(face);
    FreeFreeTypeFont(font);
    return;
  }
  mFontFace = face;
}

void ycairo_text::PrintAligned(cairo_t* cr, const char* text, IColor color, int hAlign, double size,
                               IRECT rect, int vAlign) {
  if (!cr || !text || !mFontFace) return;
  // IColor channels run from 0 to 255 and cairo takes 0 to 1, so 255 becomes 1.0 and 128 about
  // 0.502.
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0);
  cairo_set_font_face(cr, mFontFace);
  cairo_set_font_size(cr, size);
  AlignedOrigin(cr, text, hAlign, rect, vAlign);
  cairo_show_text(cr, text);
}

void ycairo_text::AlignedOrigin(cairo_t* cr, const char* text, int hAlign, IRECT rect, int vAlign) {
  if (!cr || !text) return;
  cairo_font_extents(cr, mFontExtents.get());
  cairo_text_extents(cr, text, mTextExtents.get());
  const cairo_text_extents_t& te = *mTextExtents;
  const cairo_font_extents_t& fe = *mFontExtents;
  const double w = rect.R - rect.L;
  const double h = rect.B - rect.T;

  double x;
  switch (hAlign) {
    case 1:
      // Right: with rect.R 200, width 40 and x_bearing 2, the pen goes to 158, so the ink ends at
      // 200.
      x = rect.R - te.width - te.x_bearing;
      break;
    case 2:
      x = rect.L + (w - te.width - te.x_bearing) / 2.0;
      break;
    default:
      x = rect.L;
      break;
  }
  double y;
  switch (vAlign) {
    case 1:
      y = rect.T + fe.ascent;
      break;
    case 2:
      y = rect.B - fe.descent;
      break;
    default:
      // Centred: with T 0, B 40, font height 20 and descent 5, y = 40 - 10 - 5 = 25, the baseline
      // of a line box from 10 to 30.
      y = rect.B - (h - fe.height) / 2.0 - fe.descent;
      break;
  }
  cairo_move_to(cr, x, y);
}
