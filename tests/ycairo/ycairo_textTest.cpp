#include <cairo-ft.h>
#include <ft2build.h>
#include <gtest/gtest.h>

#include "ycairo_text.h"
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ModuleResources.h"
#include "ycairo_gui.h"

namespace {

const IColor kAccent(178, 255, 205, 67);
const char* const kFontFile = "resources/OpenSans-Regular.ttf";

// A text control as the editor makes them: a rectangle, a clip and a font.
struct TextControl : ycairo_gui, ycairo_text {
  TextControl(SharedCairoCanvas* canvas, IRECT r, int fontId = kResourceReadoutFont)
      : ycairo_gui(canvas, &rect), ycairo_text(canvas), rect(r) {
    LoadFontFace(fontId, kResourceTypeRcData, kFontFile);
  }
  // The read-out's paint: clip, centred text of size H x scale, release.
  void Paint(const char* text, double scale = 0.5, IColor color = kAccent) {
    if (!ClipToControl()) return;
    PrintAligned(Context(), text, color, 2, rect.H() * scale, rect, 0);
    ReleaseClip();
  }
  IRECT rect;
};

// The editor's 400 x 480 backing bitmap under a canvas whose resource handle
// is this module's resource table.
class TextFixture : public ::testing::Test {
 protected:
  TextFixture() {
    canvas.SetResourceHandle(ThisModuleResources());
    canvas.Attach(surface);
  }
  ~TextFixture() override {
    canvas.Attach(nullptr);
    cairo_surface_destroy(surface);
  }
  uint32_t Pixel(int x, int y) {
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    return p;
  }
  // Bounding box of the ink (pixels not transparent), right and bottom exclusive.
  IRECT Ink() {
    cairo_surface_flush(surface);
    IRECT box(10000, 10000, -1, -1);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 400; ++x) {
        if (Pixel(x, y) == 0) continue;
        box = IRECT(std::min(box.L, x), std::min(box.T, y), std::max(box.R, x + 1), std::max(box.B, y + 1));
      }
    }
    return box;
  }
  std::vector<uint8_t> Snapshot() {
    cairo_surface_flush(surface);
    const unsigned char* d = cairo_image_surface_get_data(surface);
    return {d, d + cairo_image_surface_get_stride(surface) * 480};
  }
  void Clear() {
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 480);
  SharedCairoCanvas canvas{nullptr};
};

// The font set up independently of ycairo_text, straight from the resource bytes.
class ReferenceFont {
 public:
  ReferenceFont() {
    ModuleResource res;
    FindModuleResource(kResourceReadoutFont, &res);
    FT_Init_FreeType(&library);
    FT_New_Memory_Face(library, res.data, static_cast<FT_Long>(res.size), 0, &face);
    cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  ~ReferenceFont() {
    cairo_font_face_destroy(cairoFace);
    // cairo may still cache the face: hand the FreeType objects over to it.
    static const cairo_user_data_key_t key{};
    auto* held = new std::pair<FT_Library, FT_Face>(library, face);
    cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_font_face_set_user_data(f, &key, held, [](void* p) {
      auto* h = static_cast<std::pair<FT_Library, FT_Face>*>(p);
      FT_Done_Face(h->second);
      FT_Done_FreeType(h->first);
      delete h;
    });
    cairo_font_face_destroy(f);
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* cairoFace = nullptr;
};

}  // namespace

TEST_F(TextFixture, AlignedOriginFollowsTheExtentsForEveryAlignment) {
  ReferenceFont ref;
  TextControl control(&canvas, IRECT(0, 0, 1, 1));
  cairo_t* cr = canvas.Context();
  cairo_set_font_face(cr, ref.cairoFace);

  struct Case {
    const char* text;
    double size;
    IRECT rect;
  } cases[] = {{"400Hz", 11.0, IRECT(40, 82, 90, 104)},
               {"-18.0dB", 11.0, IRECT(320, 134, 365, 156)},
               {"1.0.0", 12.0, IRECT(97, 450, 139, 462)},
               {"Wide text beyond its box", 11.0, IRECT(10, 10, 40, 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cairo_set_font_size(cr, c.size);
    cairo_text_extents_t te;
    cairo_font_extents_t fe;
    cairo_text_extents(cr, c.text, &te);
    cairo_font_extents(cr, &fe);
    const double L = c.rect.L, T = c.rect.T, R = c.rect.R, B = c.rect.B;
    const double centreX = L + ((R - L) - te.width - te.x_bearing) / 2.0;
    const double middleY = B - ((B - T) - fe.height) / 2.0 - fe.descent;
    const struct {
      int h, v;
      double x, y;
    } expected[] = {{2, 0, centreX, middleY},
                    {0, 0, L, middleY},
                    {1, 0, R - te.width - te.x_bearing, middleY},
                    {2, 1, centreX, T + fe.ascent},
                    {2, 2, centreX, B - fe.descent},
                    {7, 9, L, middleY}};
    for (const auto& e : expected) {
      control.AlignedOrigin(cr, c.text, e.h, c.rect, e.v);
      double x, y;
      cairo_get_current_point(cr, &x, &y);
      EXPECT_DOUBLE_EQ(x, e.x) << "h " << e.h << " v " << e.v;
      EXPECT_DOUBLE_EQ(y, e.y) << "h " << e.h << " v " << e.v;
    }
    EXPECT_DOUBLE_EQ(control.TextExtents().width, te.width);
    EXPECT_DOUBLE_EQ(control.FontExtents().height, fe.height);
  }
  // The centred case also centres the font's line box vertically: its top
  // (origin - ascent) and bottom (origin + descent) are equally far inside.
  cairo_set_font_size(cr, 11.0);
  control.AlignedOrigin(cr, "400Hz", 2, IRECT(40, 82, 90, 104), 0);
  double x, y;
  cairo_get_current_point(cr, &x, &y);
  const cairo_font_extents_t& fe = control.FontExtents();
  if (std::fabs(fe.height - (fe.ascent + fe.descent)) < 1e-9) {
    EXPECT_NEAR((y - fe.ascent - 82.0), (104.0 - (y + fe.descent)), 1e-9);
  }
}

TEST_F(TextFixture, ReadoutTextIsCentredInItsRectangleInTheControlsColour) {
  TextControl readout(&canvas, IRECT(40, 82, 90, 104));
  ASSERT_TRUE(readout.HasFontFace());
  readout.Paint("400Hz");
  const IRECT ink = Ink();
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.L, 40);
  EXPECT_LE(ink.R, 90);
  EXPECT_GE(ink.T, 82);
  EXPECT_LE(ink.B, 104);
  // Centred within a pixel both ways (11-pixel text in a 50 by 22 box).
  EXPECT_NEAR((ink.L + ink.R) / 2.0, 65.0, 1.0);
  EXPECT_NEAR((ink.T + ink.B) / 2.0, 93.0, 1.5);
  EXPECT_GE(ink.W(), 25);  // five glyphs at 11 pixels, not an empty or tiny draw
  EXPECT_GE(ink.H(), 7);

  // The colour, alpha included: no pixel is more opaque than 178, and the
  // well-covered ones carry the accent hue.
  int maxAlpha = 0;
  for (int y = ink.T; y < ink.B; ++y) {
    for (int x = ink.L; x < ink.R; ++x) {
      const uint32_t p = Pixel(x, y);
      const int a = static_cast<int>(p >> 24);
      maxAlpha = std::max(maxAlpha, a);
      if (a < 120) continue;
      EXPECT_NEAR(((p >> 16) & 0xff) * 255.0 / a, 255, 3);
      EXPECT_NEAR(((p >> 8) & 0xff) * 255.0 / a, 205, 3);
      EXPECT_NEAR((p & 0xff) * 255.0 / a, 67, 3);
    }
  }
  EXPECT_LE(maxAlpha, 178);
  EXPECT_GE(maxAlpha, 120);
}

TEST_F(TextFixture, TextWiderThanTheControlIsCutOnBothSides) {
  // W has ink in every column it spans, so the cut edges show exactly.
  TextControl readout(&canvas, IRECT(320, 134, 365, 156));
  readout.PrintAligned(canvas.Context(), "WWWWWWWW", kAccent, 2, 11.0, readout.rect, 0);
  const IRECT unclipped = Ink();
  EXPECT_LT(unclipped.L, 320);
  EXPECT_GT(unclipped.R, 365);
  Clear();
  readout.Paint("WWWWWWWW");
  const IRECT ink = Ink();
  EXPECT_EQ(ink.L, 320);
  EXPECT_EQ(ink.R, 365);
  EXPECT_GE(ink.T, 134);
  EXPECT_LE(ink.B, 156);
}

TEST_F(TextFixture, LabelDrawsAtTwelvePixelsAndANullTextDrawsNothing) {
  TextControl label(&canvas, IRECT(97, 450, 139, 462), kResourceLabelFont);
  label.Paint(nullptr, 1.0);
  EXPECT_TRUE(Ink().Empty());
  label.Paint("1.0.0", 1.0, IColor(255, 116, 116, 116));
  const IRECT ink = Ink();
  EXPECT_FALSE(ink.Empty());
  EXPECT_GE(ink.L, 97);
  EXPECT_LE(ink.R, 139);
  EXPECT_NEAR((ink.L + ink.R) / 2.0, 118.0, 1.0);
}

TEST_F(TextFixture, AControlWithoutAUsableFontDrawsNothing) {
#if !defined(_WIN32)
  static const unsigned char garbage[64] = {1, 2, 3};
  static const ModuleResourceTable broken{[](int, ModuleResource* out) {
    *out = {garbage, sizeof garbage, kResourceTypeRcData};
    return true;
  }};
#endif
  struct Setup {
    const void* handle;
    int id, type;
  } setups[] = {
    {nullptr, kResourceReadoutFont, kResourceTypeRcData},            // no resource handle
    {ThisModuleResources(), 999, kResourceTypeRcData},               // no such resource
    {ThisModuleResources(), kResourceKnobPng, kResourceTypeRcData},  // not raw data
#if !defined(_WIN32)
    {&broken, kResourceReadoutFont, kResourceTypeRcData},  // not a font
#endif
  };
  for (const Setup& s : setups) {
    canvas.SetResourceHandle(s.handle);
    TextControl control(&canvas, IRECT(40, 82, 90, 104), 0);
    control.LoadFontFace(s.id, s.type, kFontFile);
    EXPECT_FALSE(control.HasFontFace());
    control.Paint("400Hz");
    EXPECT_TRUE(Ink().Empty());
  }
}

TEST_F(TextFixture, EachControlOwnsItsFaceAndOutlivesTheOthers) {
  auto first = std::make_unique<TextControl>(&canvas, IRECT(40, 82, 90, 104));
  TextControl second(&canvas, IRECT(40, 82, 90, 104), kResourceLabelFont);
  first->Paint("400Hz");
  const std::vector<uint8_t> byFirst = Snapshot();
  // The shared context still holds the first control's face when it goes.
  first.reset();
  Clear();
  second.Paint("400Hz");
  EXPECT_EQ(Snapshot(), byFirst);
}

TEST_F(TextFixture, LoadingAgainReplacesTheFace) {
  TextControl control(&canvas, IRECT(40, 82, 90, 104));
  control.Paint("0.0dB");
  const std::vector<uint8_t> once = Snapshot();
  control.LoadFontFace(kResourceLabelFont, kResourceTypeRcData, kFontFile);
  ASSERT_TRUE(control.HasFontFace());
  Clear();
  control.Paint("0.0dB");
  EXPECT_EQ(Snapshot(), once);

  control.LoadFontFace(999, kResourceTypeRcData, kFontFile);
  EXPECT_FALSE(control.HasFontFace()) << "the earlier face is released even when the new one fails";
  Clear();
  control.Paint("0.0dB");
  EXPECT_TRUE(Ink().Empty());
}

// Faces come and go while cairo's caches outlive them (FreeType objects may be
// reused at the same addresses); under AddressSanitizer this shows any read of
// a freed face.
TEST_F(TextFixture, ManyControlsComingAndGoingDrawTheSame) {
  std::vector<uint8_t> first;
  for (int i = 0; i < 40; ++i) {
    Clear();
    {
      TextControl control(&canvas, IRECT(264, 450, 314, 472),
                          i % 2 ? kResourceLabelFont : kResourceReadoutFont);
      control.Paint("400ms");
      if (i % 3 == 0) control.LoadFontFace(kResourceReadoutFont, kResourceTypeRcData, kFontFile);
      control.Paint("400ms");
    }
    if (i % 5 == 0) canvas.Attach(surface);  // a fresh context drops the old one's font
    if (first.empty()) {
      first = Snapshot();
    } else {
      ASSERT_EQ(Snapshot(), first) << i;
    }
  }
}
