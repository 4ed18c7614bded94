/*
 * Tests SharedCairoCanvas, which holds an owner, a resource handle and, while attached, a cairo
 * surface with a context drawing on it. The fixture owns one reference to each of two image
 * surfaces and drops it in TearDown. A reference count back at 1 therefore shows the canvas has
 * released its own hold.
 */
#include <gtest/gtest.h>

#include "ModuleResources.h"
#include "SharedCairoCanvas.h"

namespace {

class Surfaces : public ::testing::Test {
 protected:
  void TearDown() override {
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
  }
  cairo_surface_t* a = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
  cairo_surface_t* b = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
};

}  // namespace

TEST_F(Surfaces, CanvasStartsDetachedAndKeepsOwnerAndResourceHandle) {
  // A made-up pointer that is only stored and compared, never dereferenced in this test.
  auto* owner = reinterpret_cast<IPlugBase*>(0x1000);
  SharedCairoCanvas canvas(owner);
  EXPECT_EQ(canvas.Owner(), owner);
  EXPECT_EQ(canvas.Surface(), nullptr);
  EXPECT_EQ(canvas.Context(), nullptr);
  EXPECT_EQ(canvas.ResourceHandle(), nullptr);
  canvas.SetResourceHandle(ThisModuleResources());
  EXPECT_EQ(canvas.ResourceHandle(), ThisModuleResources()) << "kept, not copied";
}

TEST_F(Surfaces, AttachDrawsOnTheSurfaceAndHoldsItWhileAttached) {
  {
    SharedCairoCanvas canvas(nullptr);
    canvas.Attach(a);
    ASSERT_NE(canvas.Context(), nullptr);
    EXPECT_EQ(canvas.Surface(), a);
    EXPECT_EQ(cairo_get_target(canvas.Context()), a);
    EXPECT_GT(cairo_surface_get_reference_count(a), 1u) << "held while attached";

    // Drawing through the context lands in the surface.
    cairo_set_source_rgba(canvas.Context(), 1, 0, 0, 1);
    cairo_paint(canvas.Context());
    cairo_surface_flush(a);
    // ARGB32 pixels are native 32-bit words, so opaque red reads as alpha ff, red ff, green and
    // blue 0.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(a)), 0xffff0000u);

    // Re-attaching elsewhere lets go of the first surface.
    canvas.Attach(b);
    EXPECT_EQ(cairo_get_target(canvas.Context()), b);
    EXPECT_EQ(cairo_surface_get_reference_count(a), 1u);
    EXPECT_GT(cairo_surface_get_reference_count(b), 1u);

    canvas.Attach(nullptr);
    EXPECT_EQ(canvas.Surface(), nullptr);
    EXPECT_EQ(canvas.Context(), nullptr);
    EXPECT_EQ(cairo_surface_get_reference_count(b), 1u);

    // Left attached so the end of the scope checks that destroying the canvas releases the
    // surface.
    canvas.Attach(a);
  }
  // Destroyed while attached: its reference goes with it.
  EXPECT_EQ(cairo_surface_get_reference_count(a), 1u);
}
