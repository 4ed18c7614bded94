/*
 * Checks ScaleChannels and AddChannels on two channels: only the first count samples change, and
 * zero or negative counts change nothing.
 */
#include <gtest/gtest.h>

#include "ChannelOps.h"

TEST(ChannelOps, ScaleAndAddWorkOnBothChannelsAndIgnoreEmptyCounts) {
  double a0[3] = {1, 2, 3}, a1[3] = {-1, -2, -3};
  double b0[3] = {10, 20, 30}, b1[3] = {0.5, 0.5, 0.5};
  double* a[2] = {a0, a1};
  double* b[2] = {b0, b1};

  Dsp::ScaleChannels<2>(2, a, 3.0);  // the third sample is left alone
  EXPECT_EQ(a0[0], 3);
  EXPECT_EQ(a0[1], 6);
  EXPECT_EQ(a0[2], 3);
  EXPECT_EQ(a1[1], -6);
  Dsp::ScaleChannels<2>(0, a, 0.0);
  Dsp::ScaleChannels<2>(-4, a, 0.0);
  EXPECT_EQ(a0[0], 3);

  Dsp::AddChannels<2>(3, a, b);
  // Worked values: a0[2] was never scaled, so 3 + 30 = 33; a1[0] is -3 + 0.5 = -2.5.
  EXPECT_EQ(a0[2], 33);
  EXPECT_EQ(a1[0], -2.5);
  Dsp::AddChannels<2>(-1, a, b);
  EXPECT_EQ(a0[2], 33);
  EXPECT_EQ(b0[0], 10);  // sources untouched
}
