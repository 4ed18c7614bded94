/*
 * Tests ycairo_gui, which clips the context of a shared canvas to a control rectangle it reads
 * through a pointer and later releases that clip. The fixture attaches a 100 x 60 image surface to
 * the canvas. Each test paints through the clip, then Painted scans the pixels to find where the
 * paint landed. A result equal to the control rectangle means nothing escaped the clip.
 */
#include <gtest/gtest.h>

#include "ycairo_gui.h"

namespace {

// A 100 x 60 surface under a canvas, painted transparent.
class GuiFixture : public ::testing::Test {
 protected:
  GuiFixture() { canvas.Attach(surface); }
  // Detaches before destroying the surface so the canvas drops its reference first.
  ~GuiFixture() override {
    canvas.Attach(nullptr);
    cairo_surface_destroy(surface);
  }
  // The bounding box of the pixels that are not transparent (L, T, R, B exclusive).
  IRECT Painted() {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Starts inverted so the first non-zero pixel sets every edge; with nothing painted the box
    // stays (1000, 1000, -1, -1).
    IRECT box(1000, 1000, -1, -1);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 100; ++x) {
        // Rows are addressed by stride, which may exceed 100 * 4 bytes.
        if (reinterpret_cast<const uint32_t*>(data + y * stride)[x] == 0) continue;
        box = IRECT(std::min(box.L, x), std::min(box.T, y), std::max(box.R, x + 1), std::max(box.B, y + 1));
      }
    }
    return box;
  }
  void Clear() {
    cairo_t* cr = cairo_create(surface);
    // CLEAR zeroes every pixel, alpha included, so Painted finds nothing until the next paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  // Declared before canvas, so the surface exists by the time the constructor body attaches it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 60);
  SharedCairoCanvas canvas{nullptr};
};

}  // namespace

TEST_F(GuiFixture, ClipKeepsPaintInsideTheControlAndFollowsItWhenItMoves) {
  IRECT rect(10, 5, 30, 25);
  ycairo_gui gui(&canvas, &rect);
  ASSERT_TRUE(gui.ClipToControl());
  EXPECT_EQ(gui.Context(), canvas.Context());
  cairo_set_source_rgb(gui.Context(), 1, 1, 1);
  cairo_paint(gui.Context());
  gui.ReleaseClip();
  EXPECT_EQ(Painted(), rect);

  // The control moved: the next paint follows its rectangle.
  Clear();
  // gui holds &rect, so changing rect is enough for the next ClipToControl to use the new place.
  rect = IRECT(50, 30, 70, 40);
  ASSERT_TRUE(gui.ClipToControl());
  cairo_paint(gui.Context());
  gui.ReleaseClip();
  EXPECT_EQ(Painted(), rect);
}

TEST_F(GuiFixture, ReleasedClipDoesNotNarrowTheNextControl) {
  IRECT first(0, 0, 20, 20), second(40, 20, 60, 40);
  ycairo_gui a(&canvas, &first), b(&canvas, &second);
  ASSERT_TRUE(a.ClipToControl());
  a.ReleaseClip();
  ASSERT_TRUE(b.ClipToControl());
  cairo_set_source_rgb(b.Context(), 1, 1, 1);
  cairo_paint(b.Context());
  b.ReleaseClip();
  EXPECT_EQ(Painted(), second) << "a clip left in force would have emptied this paint";

  // After the release the whole surface is open again.
  cairo_paint(canvas.Context());
  EXPECT_EQ(Painted(), IRECT(0, 0, 100, 60));
}

TEST_F(GuiFixture, ClipStartsANewPathSoNothingPendingLeaksIntoTheClip) {
  IRECT rect(10, 10, 20, 20);
  ycairo_gui gui(&canvas, &rect);
  // Without a new path, this rectangle would join the clip path and let paint land outside rect.
  cairo_rectangle(canvas.Context(), 60, 40, 10, 10);  // left over by someone else
  ASSERT_TRUE(gui.ClipToControl());
  cairo_set_source_rgb(gui.Context(), 1, 1, 1);
  cairo_paint(gui.Context());
  gui.ReleaseClip();
  EXPECT_EQ(Painted(), rect);
}

TEST(Gui, WithoutASurfaceNothingIsDrawnAndNothingBreaks) {
  SharedCairoCanvas canvas(nullptr);
  IRECT rect(0, 0, 10, 10);
  ycairo_gui gui(&canvas, &rect);
  // With no surface attached there is no context, so the clip is refused and ReleaseClip must be
  // harmless; the same holds with neither canvas nor rect.
  EXPECT_FALSE(gui.ClipToControl());
  EXPECT_EQ(gui.Context(), nullptr);
  gui.ReleaseClip();
  ycairo_gui orphan(nullptr, nullptr);
  EXPECT_FALSE(orphan.ClipToControl());
  orphan.ReleaseClip();
}
