// Pixels of the three bitmaps where the editor's controls rely on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "ModuleResources.h"
#include "PngImage.h"

namespace {

std::unique_ptr<PngImage> Load(int id) {
  ModuleResource res;
  if (!FindModuleResource(id, &res)) return nullptr;
  auto image = std::make_unique<PngImage>(res.data, res.size);
  return image->Ok() ? std::move(image) : nullptr;
}

class Background : public ::testing::Test {
 protected:
  void SetUp() override {
    bkg = Load(kResourceBackgroundPng);
    ASSERT_NE(bkg, nullptr);
  }
  bool Black(int x, int y) const {
    const PngImage::Rgba p = bkg->At(x, y);
    return p.r == 0 && p.g == 0 && p.b == 0;
  }
  int Grey(int x, int y) const {
    const PngImage::Rgba p = bkg->At(x, y);
    return (p.r + p.g + p.b) / 3;
  }
  std::unique_ptr<PngImage> bkg;
};

}  // namespace

TEST_F(Background, EveryPixelIsOpaque) {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 400; ++x) ASSERT_EQ(bkg->At(x, y).a, 255) << x << "," << y;
  }
}

TEST_F(Background, OpenGroundIsDarkGreyBetweenLevels60And70) {
  // Corners and margins that no printed element reaches, and the plain
  // background under the version label (97, 450, 139, 462).
  struct Area {
    int l, t, r, b;
  };
  const Area areas[] = {
      {0, 0, 20, 8}, {391, 0, 400, 480}, {0, 474, 400, 480}, {143, 100, 156, 300}, {97, 450, 139, 462}};
  for (const auto& a : areas) {
    for (int y = a.t; y < a.b; ++y) {
      for (int x = a.l; x < a.r; ++x) {
        const PngImage::Rgba p = bkg->At(x, y);
        ASSERT_TRUE(p.r >= 60 && p.r <= 70 && p.g >= 60 && p.g <= 70 && p.b >= 60 && p.b <= 70)
            << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
      }
    }
  }
  // A texture, not a flat fill: the ground takes more than one level.
  int lo = 255, hi = 0;
  for (int x = 0; x < 20; ++x) {
    lo = std::min(lo, Grey(x, 4));
    hi = std::max(hi, Grey(x, 4));
  }
  EXPECT_GE(hi - lo, 2);
}

TEST_F(Background, MeterSlotsAndFaderTrackAreBlackExactlyUnderTheControls) {
  // The three meters (14 by 256 at y 50): black except the rounded corners,
  // with the frame round them not black.
  for (int left : {178, 201, 266}) {
    SCOPED_TRACE(left);
    for (int y = 53; y <= 302; ++y) {
      for (int x = left; x < left + 14; ++x) ASSERT_TRUE(Black(x, y)) << x << "," << y;
    }
    for (int x = left + 2; x < left + 12; ++x) {
      EXPECT_TRUE(Black(x, 50));
      EXPECT_TRUE(Black(x, 305));
      EXPECT_FALSE(Black(x, 49));
      EXPECT_FALSE(Black(x, 306));
    }
    for (int y = 60; y < 300; y += 10) {
      EXPECT_FALSE(Black(left - 1, y));
      EXPECT_FALSE(Black(left + 14, y));
    }
  }
  // The fader track, x 322 to 325, y 50 to 305.
  for (int y = 50; y <= 305; ++y) {
    for (int x = 322; x <= 325; ++x) ASSERT_TRUE(Black(x, y)) << x << "," << y;
    EXPECT_FALSE(Black(321, y));
    EXPECT_FALSE(Black(326, y));
  }
}

TEST_F(Background, ScaleTicksLieOnTheMetersLevelLines) {
  // Level line of d dB below full scale: row 50 + 256 x d / 48; the tick is
  // that row and the one above it.
  for (int db : {6, 12, 24, 36}) {
    const int line = 50 + 256 * db / 48;
    SCOPED_TRACE(db);
    for (int x : {170, 196, 220, 262, 300, 350, 370}) {
      const int tick = Grey(x, line);
      EXPECT_EQ(Grey(x, line - 1), tick) << x;
      EXPECT_GT(tick, Grey(x, line - 2) + 30) << x;
      EXPECT_GT(tick, Grey(x, line + 1) + 30) << x;
    }
  }
  // And no tick between them.
  for (int y = 60; y < 300; ++y) {
    if (y == 81 || y == 82 || y == 113 || y == 114 || y == 177 || y == 178 || y == 241 || y == 242) continue;
    EXPECT_LT(Grey(350, y), 60) << y;
  }
}

TEST_F(Background, KnobBodiesAreRoundAndCentredOnTheKnobs) {
  const int centres[][2] = {{65, 52}, {102, 153}, {65, 254}, {199, 420}, {289, 420}};
  for (const auto& c : centres) {
    SCOPED_TRACE(c[0]);
    // Mirror-symmetric about the knob's vertical axis (columns cx-1-k and cx+k).
    for (int dy = -33; dy <= 33; ++dy) {
      for (int k = 0; k * k + dy * dy <= 33 * 33; ++k) {
        const PngImage::Rgba a = bkg->At(c[0] - 1 - k, c[1] + dy);
        const PngImage::Rgba b = bkg->At(c[0] + k, c[1] + dy);
        // Within the rasteriser's rounding; a body off by a pixel differs by tens of levels at its rim.
        ASSERT_TRUE(std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6)
            << "dx " << k << " dy " << dy;
      }
    }
    // Lit from above: the top of the body is brighter than its bottom.
    EXPECT_GT(Grey(c[0], c[1] - 28), Grey(c[0], c[1] + 28) + 30);
    // The darker surround just outside the 60-pixel body, left and right.
    EXPECT_LT(Grey(c[0] - 33, c[1]), 55);
    EXPECT_LT(Grey(c[0] + 32, c[1]), 55);
  }
}

TEST(KnobPointer, AGoldTeardropInColumns18To31FromTheTopToRow18) {
  const std::unique_ptr<PngImage> knob = Load(kResourceKnobPng);
  ASSERT_NE(knob, nullptr);
  int maxAlpha = 0;
  int widthRow3 = 0, widthRow12 = 0;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      const PngImage::Rgba p = knob->At(x, y);
      if (x < 18 || x > 31 || y > 18) {
        ASSERT_EQ(p.a, 0) << x << "," << y;
        continue;
      }
      if (p.a == 0) continue;
      maxAlpha = std::max(maxAlpha, p.a);
      if (p.a >= 100) {  // the hue, within the decoder's premultiplied rounding
        EXPECT_NEAR(p.r, 255, 2);
        EXPECT_NEAR(p.g, 204, 2);
        EXPECT_NEAR(p.b, 67, 2);
      }
      widthRow3 += y == 3;
      widthRow12 += y == 12;
      // Symmetric about the image's centre line.
      EXPECT_NEAR(p.a, knob->At(49 - x, y).a, 2) << x << "," << y;
    }
  }
  EXPECT_EQ(maxAlpha, 125);
  const PngImage::Rgba body = knob->At(25, 12);
  EXPECT_EQ(body.a, 125);
  EXPECT_NEAR(body.r, 255, 1);
  EXPECT_NEAR(body.g, 204, 1);
  EXPECT_NEAR(body.b, 67, 1);
  // Reaches the top edge and row 18; the edges are softer than the body.
  EXPECT_GT(knob->At(24, 0).a + knob->At(25, 0).a, 0);
  EXPECT_GT(knob->At(25, 18).a, 0);
  EXPECT_GT(knob->At(18, 12).a, 0);
  EXPECT_GT(knob->At(31, 12).a, 0);
  EXPECT_LT(knob->At(18, 12).a, 125);
  // A teardrop: narrow at the point, wide at the base.
  EXPECT_LT(widthRow3, widthRow12);
  EXPECT_EQ(widthRow12, 14);
}

TEST(FaderHandle, GoldArrowWithABlackWindowForTheReadout) {
  const std::unique_ptr<PngImage> h = Load(kResourceFaderHandlePng);
  ASSERT_NE(h, nullptr);
  auto gold = [&](int x, int y) {
    const PngImage::Rgba p = h->At(x, y);
    return p.a == 179 && std::abs(p.r - 255) <= 1 && std::abs(p.g - 205) <= 1 && std::abs(p.b - 67) <= 1;
  };
  auto window = [&](int x, int y) {
    const PngImage::Rgba p = h->At(x, y);
    return p.a == 179 && p.r == 0 && p.g == 0 && p.b == 0;
  };
  // The tip on the left edge at the middle row, and nowhere else on that edge.
  EXPECT_GT(h->At(0, 15).a, 0);
  for (int y = 0; y < 31; ++y) {
    if (y < 13 || y > 17) {
      EXPECT_EQ(h->At(0, y).a, 0) << y;
    }
  }
  // Full height only at the corners, columns 36 to 44.
  for (int x = 0; x < 86; ++x) {
    if (x < 36 || x > 44) {
      EXPECT_EQ(h->At(x, 0).a, 0) << x;
      EXPECT_EQ(h->At(x, 30).a, 0) << x;
    }
  }
  EXPECT_TRUE(gold(41, 1));
  EXPECT_TRUE(gold(41, 29));
  // The arrowhead and the bar (rows 4 to 26, to column 83) in solid gold.
  EXPECT_TRUE(gold(20, 15));
  EXPECT_TRUE(gold(60, 5));
  EXPECT_TRUE(gold(60, 25));
  EXPECT_TRUE(gold(82, 15));
  for (int x = 46; x < 80; ++x) {
    EXPECT_EQ(h->At(x, 3).a, 0) << x;
    EXPECT_EQ(h->At(x, 27).a, 0) << x;
    EXPECT_GT(h->At(x, 4).a, 0) << x;
    EXPECT_GT(h->At(x, 26).a, 0) << x;
  }
  for (int y = 0; y < 31; ++y) {
    EXPECT_EQ(h->At(84, y).a, 0) << y;
    EXPECT_EQ(h->At(85, y).a, 0) << y;
  }
  // The black window, columns 33 to 81, rows 6 to 24: a bar with round ends,
  // every point within 9.5 pixels of the segment from (42.5, 15.5) to (72.5,
  // 15.5) in continuous coordinates (pixel x spans x to x + 1). A pixel whose
  // centre lies more than its half-diagonal inside that outline is pure
  // window; one as far outside it has no black mixed in.
  auto fromOutline = [](int x, int y) {
    const double cx = std::clamp(x + 0.5, 42.5, 72.5);
    return std::hypot(x + 0.5 - cx, y + 0.5 - 15.5) - 9.5;
  };
  int windowPixels = 0;
  for (int y = 0; y < 31; ++y) {
    for (int x = 0; x < 86; ++x) {
      const double d = fromOutline(x, y);
      if (d <= -0.75) {
        ASSERT_TRUE(window(x, y)) << x << "," << y;
        ++windowPixels;
      } else if (d >= 0.75 && h->At(x, y).a > 0) {
        ASSERT_GT(h->At(x, y).r, 200) << "no black outside the window, " << x << "," << y;
      }
    }
  }
  EXPECT_GT(windowPixels, 40 * 15);
  // Its extent: round ends at columns 33 and 81 on the middle row, straight
  // edges along rows 6 and 24, and the corners of its box not black.
  EXPECT_TRUE(window(34, 15));
  EXPECT_TRUE(window(80, 15));
  EXPECT_LT(h->At(33, 15).r, 200);
  EXPECT_LT(h->At(81, 15).r, 200);
  for (int x = 43; x <= 71; ++x) {
    EXPECT_TRUE(window(x, 6)) << x;
    EXPECT_TRUE(window(x, 24)) << x;
    EXPECT_TRUE(gold(x, 5)) << x;
    EXPECT_TRUE(gold(x, 25)) << x;
  }
  EXPECT_TRUE(gold(33, 6));
  EXPECT_TRUE(gold(81, 24));
  for (int y = 0; y < 31; ++y) {
    for (int x : {32, 82}) {
      if (h->At(x, y).a > 0) {
        EXPECT_GT(h->At(x, y).r, 200) << "no black outside the window, column " << x << " row " << y;
      }
    }
  }
  // Symmetric about the middle row.
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 86; ++x) ASSERT_NEAR(h->At(x, y).a, h->At(x, 30 - y).a, 2) << x << "," << y;
  }
}
