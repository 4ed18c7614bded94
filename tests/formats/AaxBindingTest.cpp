// The binding's description with other identity values than the module's:
// the channel I/O list parsing, the category table and the stem formats.

#include <gtest/gtest.h>

#include "AaxBinding.h"
#include "HostObjects.h"
#include "aax/AAX_VCollection.h"

namespace {

using namespace aax_host;

// What one call to DescribeEffect leaves behind: its result, what it printed, and per component
// the values of properties 51 and 52 (stored as input and output stem) and of property 13 (stored
// as the native ID).
struct Described {
  AAX_Result result = 0;
  std::string printed;
  std::vector<std::pair<int64_t, int64_t>> stems;  // input, output per component
  std::vector<int64_t> nativeIds;
  uint32_t category = 0;
};

// The collection lives in an inner scope, so it is destroyed before the factory's own collection
// is read and the factory released; standard output is captured around the call alone.
Described Describe(const char* channelIO, const char* category = "EQ") {
  Described d;
  HostFactory* factory = new HostFactory();
  {
    AAX_VCollection collection(factory);
    testing::internal::CaptureStdout();
    d.result = tarlix_aax::DescribeEffect(&collection, "TarlixPlumo\n", "Tarlix\n", category, channelIO);
    d.printed = testing::internal::GetCapturedStdout();
  }
  if (factory->Collection() && !factory->Collection()->Effects().empty()) {
    const HostEffectDescriptor* effect = factory->Collection()->Effects()[0].descriptor;
    d.category = effect->CategoryBits();
    for (const HostComponentDescriptor* c : effect->Components()) {
      d.stems.emplace_back(c->Properties()->Value(51), c->Properties()->Value(52));
      d.nativeIds.push_back(c->Properties()->Value(13));
    }
  }
  factory->Release();
  return d;
}

TEST(AaxBinding, ChannelIOListParsing) {
  // Cast through int32_t, the 64-bit value is negative, which is how this stem compares once read
  // back as a signed property value.
  const int64_t none = static_cast<int32_t>(0xFF9C0000u);
  struct Case {
    const char* list;
    const char* printed;
    std::vector<std::pair<int64_t, int64_t>> stems;
    std::vector<int64_t> ids;
  };
  // Each "in-out" pair gives one component, numbered by the next native type ID, and prints its
  // input count; a token that is not such a pair is skipped without using an ID, and an empty list
  // describes nothing.
  const Case cases[] = {
      {"1-1 2-2",
       "***** inputs 1 *****\n***** inputs 2 *****\n",
       {{0x1, 0x1}, {0x10002, 0x10002}},
       {0x45464E31, 0x45464E32}},
      {"0-2", "***** inputs 1 *****\n", {{0x1, 0x10002}}, {0x45464E31}},
      {"2-0", "***** inputs 2 *****\n", {{0x10002, none}}, {0x45464E31}},
      // Not two numbers joined by a minus sign: skipped, no type ID used.
      {"x 2-2", "***** inputs 2 *****\n", {{0x10002, 0x10002}}, {0x45464E31}},
      {"3 8-8", "***** inputs 8 *****\n", {{0xC0008, 0xC0008}}, {0x45464E31}},
      {"7-9", "***** inputs 7 *****\n", {{0x80007, none}}, {0x45464E31}},
      {"", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const Described d = Describe(c.list);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.printed, c.printed);
    EXPECT_EQ(d.stems, c.stems);
    EXPECT_EQ(d.nativeIds, c.ids);
  }
}

// Names match case by case exactly: "eq" and "Chorus" give 0, as do the empty string and nullptr;
// a name unknown to DescribeEffect leaves the effect's category at 0.
TEST(AaxBinding, CategoryTable) {
  const std::pair<const char*, uint32_t> table[] = {{"None", 0},
                                                    {"EQ", 1},
                                                    {"Dynamics", 2},
                                                    {"PitchShift", 4},
                                                    {"Reverb", 8},
                                                    {"Delay", 16},
                                                    {"Modulation", 32},
                                                    {"Harmonic", 64},
                                                    {"NoiseReduction", 128},
                                                    {"Dither", 256},
                                                    {"SoundField", 512},
                                                    {"eq", 0},
                                                    {"Chorus", 0},
                                                    {"", 0}};
  for (const auto& [name, bits] : table) EXPECT_EQ(tarlix_aax::CategoryBits(name), bits) << name;
  EXPECT_EQ(tarlix_aax::CategoryBits(nullptr), 0u);
  EXPECT_EQ(Describe("1-1", "Reverb").category, 8u);
  EXPECT_EQ(Describe("1-1", "Unknown").category, 0u);
}

TEST(AaxBinding, StemFormatsAndTypeIds) {
  // Channel counts 1 to 8 each have a stem format; 0, negative counts and counts above 8 all give
  // the same fallback value.
  const std::pair<int, uint32_t> stems[] = {{1, 0x1},        {2, 0x10002},     {3, 0x20003},   {4, 0x40004},
                                            {5, 0x50005},    {6, 0x60006},     {7, 0x80007},   {8, 0xC0008},
                                            {0, 0xFF9C0000}, {-1, 0xFF9C0000}, {9, 0xFF9C0000}};
  for (const auto& [channels, stem] : stems)
    EXPECT_EQ(static_cast<uint32_t>(tarlix_aax::StemFormatOfChannels(channels)), stem) << channels;
  EXPECT_EQ(tarlix_aax::kNativeTypeIDs[0], 0x45464E31u);  // 'EFN1'
  EXPECT_EQ(tarlix_aax::kNativeTypeIDs[1], 0x45464E32u);
  EXPECT_EQ(tarlix_aax::kAudioSuiteTypeIDs[0], 0x45464131u);  // 'EFA1'
  EXPECT_EQ(tarlix_aax::kAudioSuiteTypeIDs[1], 0x45464132u);
}

}  // namespace
