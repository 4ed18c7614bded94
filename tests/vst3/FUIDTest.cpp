/*
 * Checks how FUID places four 32-bit words into 16 bytes in the plain and the COM layout. It also
 * checks that reading the words back, printing them as text, the platform's default layout and
 * equality all agree with that placement. Expected bytes come from a table of three IDs with both
 * layouts written out.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "vst3/FUID.h"
#include "vst3/FUnknown.h"
#include "vst3/IComponent.h"

namespace {

using Steinberg::FUID;
using Bytes = std::array<unsigned, 16>;

// Copies the 16 bytes into an array of unsigned, so a mismatch compares and prints as numbers
// rather than characters.
Bytes BytesOf(const FUID& id) {
  Bytes b{};
  for (int i = 0; i < 16; ++i) b[static_cast<size_t>(i)] = id.byteAt(i);
  return b;
}

// One ID as its four words plus its expected bytes in each layout.
struct LayoutCase {
  const char* name;
  Steinberg::uint32 w[4];
  Bytes plain;
  Bytes com;
};

// Expected bytes: the plug-in's class ID as published for both layouts, and the
// fact sheet's worked example (IComponent) for Linux and Windows.
const LayoutCase kLayoutCases[] = {
    {"class ID",
     {0xF2AEE70D, 0x00DE4F4E, 0x54726C78, 0x506C6D6F},
     {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E, 0x54, 0x72, 0x6C, 0x78, 0x50, 0x6C, 0x6D, 0x6F},
     {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 0x54, 0x72, 0x6C, 0x78, 0x50, 0x6C, 0x6D, 0x6F}},
    {"IComponent",
     {0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802},
     {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02},
     {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}},
    {"FUnknown",
     {0x00000000, 0x00000000, 0xC0000000, 0x00000046},
     {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46},
     {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
};

// The plain layout writes each word most significant byte first, in order. The COM layout reverses
// the bytes of the first word and of each 16-bit half of the second word, and leaves the last
// eight bytes as in the plain layout. For 0xF2AEE70D that gives F2 AE E7 0D plain and 0D E7 AE F2
// COM. The FUnknown ID is equal in both, since its first two words are zero.
TEST(FUID, LaysOutTheFourWordsInBothLayouts) {
  for (const LayoutCase& c : kLayoutCases) {
    const FUID plain(c.w[0], c.w[1], c.w[2], c.w[3], FUID::Layout::kPlain);
    const FUID com(c.w[0], c.w[1], c.w[2], c.w[3], FUID::Layout::kCom);
    EXPECT_EQ(BytesOf(plain), c.plain) << c.name;
    EXPECT_EQ(BytesOf(com), c.com) << c.name;
    for (int w = 0; w < 4; ++w) {
      // word reads with the layout the ID was built with, so each layout gives back the words it
      // was given.
      EXPECT_EQ(plain.word(w, FUID::Layout::kPlain), c.w[w]) << c.name << " word " << w;
      EXPECT_EQ(com.word(w, FUID::Layout::kCom), c.w[w]) << c.name << " word " << w;
    }
  }
}

// The two IDs hold different bytes yet print the same 32 hex digits, because toString reads the
// words back in the layout it is given; the buffer holds the 32 digits plus the terminator.
TEST(FUID, TextFormIsTheSameInBothLayouts) {
  const FUID plain(0xF2AEE70D, 0x00DE4F4E, 0x54726C78, 0x506C6D6F, FUID::Layout::kPlain);
  const FUID com(0xF2AEE70D, 0x00DE4F4E, 0x54726C78, 0x506C6D6F, FUID::Layout::kCom);
  char text[33];
  plain.toString(text, FUID::Layout::kPlain);
  EXPECT_STREQ(text, "F2AEE70D00DE4F4E54726C78506C6D6F");
  com.toString(text, FUID::Layout::kCom);
  EXPECT_STREQ(text, "F2AEE70D00DE4F4E54726C78506C6D6F");
}

#if defined(_WIN32)
TEST(FUID, WindowsBuildUsesTheComLayout) {
  EXPECT_EQ(FUID::kPlatformLayout, FUID::Layout::kCom);
  // Without a layout argument the constructor uses the platform layout, so it matches the SDK's
  // IComponent identifier byte for byte.
  EXPECT_EQ(FUID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802), Steinberg::Vst::IComponent::iid);
  EXPECT_EQ(BytesOf(Steinberg::Vst::IComponent::iid), kLayoutCases[1].com);
}
#else
TEST(FUID, LinuxBuildUsesThePlainLayout) {
  EXPECT_EQ(FUID::kPlatformLayout, FUID::Layout::kPlain);
  EXPECT_EQ(FUID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802), Steinberg::Vst::IComponent::iid);
  EXPECT_EQ(BytesOf(Steinberg::Vst::IComponent::iid), kLayoutCases[1].plain);
}
#endif

// Flipping one bit at each of the 16 positions in turn must break equality, so no byte is skipped.
// equals on null answers false, and a default-constructed ID is zero while a built one is not.
TEST(FUID, ComparesAllSixteenBytes) {
  const FUID id(0xF2AEE70D, 0x00DE4F4E, 0x54726C78, 0x506C6D6F);
  char raw[16];
  id.toTUID(raw);
  EXPECT_TRUE(id.equals(raw));
  EXPECT_EQ(FUID::fromTUID(raw), id);
  for (int i = 0; i < 16; ++i) {
    char changed[16];
    std::memcpy(changed, raw, 16);
    changed[i] ^= 1;
    EXPECT_FALSE(id.equals(changed)) << "byte " << i;
    EXPECT_FALSE(Steinberg::tuidEquals(changed, raw)) << "byte " << i;
  }
  EXPECT_FALSE(id.equals(nullptr));
  EXPECT_TRUE(FUID().isZero());
  EXPECT_FALSE(id.isZero());
}

}  // namespace
