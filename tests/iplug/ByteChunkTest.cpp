/*
 * Checks the byte buffer's write, read, resize and clear calls. Puts append little-endian bytes
 * and return the new size. Gets read at a given position and return the offset just past what they
 * read, or -1 with the destination left as it was. An empty or cleared chunk has size 0 and a null
 * byte pointer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "ByteChunk.h"

namespace {

// Copies the chunk's bytes into a vector so that the whole buffer can be compared with one
// EXPECT_EQ.
std::vector<uint8_t> BytesOf(const ByteChunk& c) {
  return std::vector<uint8_t>(c.Bytes(), c.Bytes() + c.Size());
}

}  // namespace

TEST(ByteChunk, WritesLittleEndianAndAppends) {
  ByteChunk c;
  EXPECT_EQ(c.Size(), 0);
  EXPECT_EQ(c.Bytes(), nullptr);
  EXPECT_EQ(c.PutInt32(9), 4);
  EXPECT_EQ(c.PutInt32(-2), 8);
  EXPECT_EQ(c.PutDouble(1.0), 16);    // 0x3FF0000000000000
  EXPECT_EQ(c.PutDouble(-18.0), 24);  // 0xC032000000000000
  const std::vector<uint8_t> expected = {0x09, 0, 0,    0,    0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0,    0,
                                         0,    0, 0xF0, 0x3F, 0,    0,    0,    0,    0, 0, 0x32, 0xC0};
  EXPECT_EQ(BytesOf(c), expected);
}

TEST(ByteChunk, ReadsBackAtPositionsAndRefusesRangesPastTheEnd) {
  ByteChunk c;
  c.PutInt32(123456789);
  c.PutDouble(-0.1);
  int32_t i = 0;
  double d = 0;
  EXPECT_EQ(c.GetInt32(&i, 0), 4);
  EXPECT_EQ(i, 123456789);
  EXPECT_EQ(c.GetDouble(&d, 4), 12);
  EXPECT_EQ(d, -0.1);

  // Out of range: -1 and the destination untouched.
  i = 7;
  d = 7;
  // Both calls end at 13: 9 + 4 and 5 + 8 run past the 12 bytes held, so both are refused.
  EXPECT_EQ(c.GetInt32(&i, 9), -1);
  EXPECT_EQ(c.GetDouble(&d, 5), -1);
  EXPECT_EQ(c.GetInt32(&i, -1), -1);
  EXPECT_EQ(c.GetDouble(&d, INT_MAX - 2), -1);  // pos + size would overflow an int
  EXPECT_EQ(i, 7);
  EXPECT_EQ(d, 7);
  uint8_t raw[4];
  EXPECT_EQ(c.GetBytes(raw, 4, 8), 12);
  EXPECT_EQ(c.GetBytes(raw, 5, 8), -1);
  EXPECT_EQ(c.GetBytes(raw, -1, 0), -1);
}

TEST(ByteChunk, ResizeZeroFillsAndRefusesBadInput) {
  ByteChunk c;
  c.PutInt32(-1);
  EXPECT_TRUE(c.Resize(6));
  EXPECT_EQ(BytesOf(c), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
  EXPECT_FALSE(c.Resize(-1));
  EXPECT_EQ(c.Size(), 6);
  EXPECT_EQ(c.PutBytes(nullptr, 3), -1);
  EXPECT_EQ(c.PutBytes("x", -1), -1);
  EXPECT_EQ(c.Size(), 6);
  c.Clear();
  EXPECT_EQ(c.Size(), 0);
  EXPECT_EQ(c.Bytes(), nullptr);
}
