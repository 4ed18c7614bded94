#include <gtest/gtest.h>

#include <string>

#include "vst3/StringConvert.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST(StringConvert, RoundTripsTextAcrossTheUnicodeRanges) {
  // ASCII, two-byte (é), three-byte (€) and four-byte (G clef, a surrogate pair) characters.
  const char* texts[] = {"Gain", "Fr\xC3\xA9quence", "100 \xE2\x82\xAC", "\xF0\x9D\x84\x9E clef", ""};
  for (const char* text : texts) {
    String128 wide;
    StringConvert::toString128(text, wide);
    EXPECT_EQ(StringConvert::toUtf8(wide), text);
  }
  String128 wide;
  StringConvert::toString128("\xF0\x9D\x84\x9E", wide);
  EXPECT_EQ(wide[0], 0xD834);
  EXPECT_EQ(wide[1], 0xDD1E);
  EXPECT_EQ(wide[2], 0);
  StringConvert::toString128("\xC3\xA9", wide);
  EXPECT_EQ(wide[0], 0x00E9);
}

TEST(StringConvert, StaysWithinTheDestinationAndZeroFillsIt) {
  TChar small[6];
  for (TChar& unit : small) unit = 0x7777;
  StringConvert::utf8ToUtf16("abcdefgh", small, 5);
  EXPECT_EQ(std::u16string(small), u"abcd");
  EXPECT_EQ(small[5], 0x7777);  // one past the given size is untouched

  // A surrogate pair that does not fit whole is left out.
  TChar pair[4];
  StringConvert::utf8ToUtf16("ab\xF0\x9D\x84\x9E", pair, 4);
  EXPECT_EQ(pair[2], 0);
  EXPECT_EQ(pair[3], 0);

  String128 wide;
  StringConvert::toString128(std::string(300, 'x').c_str(), wide);
  EXPECT_EQ(StringConvert::length16(wide), 127);

  StringConvert::toString128(nullptr, wide);
  EXPECT_EQ(wide[0], 0);
}

TEST(StringConvert, NarrowingNeverSplitsACharacter) {
  String128 wide;
  StringConvert::toString128("a\xE2\x82\xAC", wide);  // "a€": 1 + 3 bytes
  char out[4];
  EXPECT_EQ(StringConvert::utf16ToUtf8(wide, 128, out, sizeof(out)), 1);
  EXPECT_STREQ(out, "a");
  char fits[5];
  EXPECT_EQ(StringConvert::utf16ToUtf8(wide, 128, fits, sizeof(fits)), 4);

  // The source bound is honoured even without a NUL.
  const TChar unterminated[3] = {u'x', u'y', u'z'};
  EXPECT_EQ(StringConvert::toUtf8(unterminated, 2), "xy");
  EXPECT_EQ(StringConvert::length16(unterminated, 3), 3);
}

TEST(StringConvert, MalformedInputBecomesReplacementCharacters) {
  String128 wide;
  StringConvert::toString128(
      "a\xFF"
      "b\xC3",
      wide);  // an invalid lead byte and a truncated sequence
  EXPECT_EQ(wide[0], u'a');
  EXPECT_EQ(wide[1], 0xFFFD);
  EXPECT_EQ(wide[2], u'b');
  EXPECT_EQ(wide[3], 0xFFFD);
  EXPECT_EQ(wide[4], 0);
  StringConvert::toString128("\xC0\xAF", wide);  // overlong encoding of '/'
  EXPECT_EQ(wide[0], 0xFFFD);

  const TChar lone[] = {0xD800, u'q', 0};
  EXPECT_EQ(StringConvert::toUtf8(lone), "\xEF\xBF\xBDq");
}

}  // namespace
