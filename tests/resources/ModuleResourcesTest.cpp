/*
 * Checks that each embedded resource is the committed source file byte for byte. Each PNG's header
 * must state the expected size, 8-bit depth and RGBA colour type, and the image must decode
 * through PngImage with alpha. Both font ids must resolve to the same font bytes. Lookups with
 * unknown ids, null outputs or empty tables must fail, and a lookup through a table handle must
 * match the direct one. A module loaded with dlopen must still find its own resources while
 * exporting none of their symbols.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "ModuleResources.h"
#include "PngImage.h"

namespace {

// Reads the whole file as raw bytes; a missing file gives an empty vector, so the size assertions
// that follow fail instead of reading anything.
std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failed lookup is recorded as a non-fatal failure naming the id, and whatever the lookup left
// in res is returned.
ModuleResource Find(int id) {
  ModuleResource res;
  EXPECT_TRUE(FindModuleResource(id, &res)) << "id " << id;
  return res;
}

// The resource id, its path under TP_RESOURCE_DIR and the pixel size its IHDR chunk must state.
struct BitmapCase {
  int id;
  const char* file;
  int width, height;
};

const BitmapCase kBitmaps[] = {
    {kResourceBackgroundPng, "img/bkg.png", 400, 480},
    {kResourceKnobPng, "img/knob.png", 50, 50},
    {kResourceFaderHandlePng, "img/fader-handle.png", 86, 31},
};

// PNG and TrueType store integers most significant byte first, so bytes 00 00 01 90 give 400; each
// byte is widened to uint32_t before shifting.
uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

TEST(ModuleResources, BitmapsAreTheCommittedEightBitRgbaPngs) {
  for (const BitmapCase& c : kBitmaps) {
    SCOPED_TRACE(c.file);
    const ModuleResource res = Find(c.id);
    ASSERT_NE(res.data, nullptr);
    EXPECT_EQ(res.type, kResourceTypePng);

    // The very bytes of the file in the source tree.
    const std::vector<unsigned char> file = ReadFile((std::string(TP_RESOURCE_DIR) + "/" + c.file).c_str());
    // Sizes are asserted equal first, so the memcmp below never reads past either buffer.
    ASSERT_EQ(res.size, file.size());
    EXPECT_EQ(std::memcmp(res.data, file.data(), file.size()), 0);

    // PNG signature, then IHDR: width, height, bit depth 8, colour type 6 (RGBA).
    ASSERT_GT(res.size, 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::memcmp(res.data, signature, 8), 0);
    // The IHDR chunk follows the 8-byte signature and its 4-byte length, so its type sits at
    // offset 12, width at 16, height at 20, bit depth at 24 and colour type at 25; the size check
    // above covers every offset read here.
    EXPECT_EQ(std::memcmp(res.data + 12, "IHDR", 4), 0);
    EXPECT_EQ(BigEndian32(res.data + 16), static_cast<uint32_t>(c.width));
    EXPECT_EQ(BigEndian32(res.data + 20), static_cast<uint32_t>(c.height));
    EXPECT_EQ(res.data[24], 8);
    EXPECT_EQ(res.data[25], 6);

    // And it decodes from memory to an image of that size with alpha.
    const PngImage image(res.data, res.size);
    ASSERT_TRUE(image.Ok());
    EXPECT_EQ(image.Width(), c.width);
    EXPECT_EQ(image.Height(), c.height);
    // cairo gives ARGB32 only to PNGs carrying alpha, so this also confirms that the alpha channel
    // survived decoding.
    EXPECT_EQ(image.Format(), CAIRO_FORMAT_ARGB32);
  }
}

TEST(ModuleResources, BothFontIdsHoldTheCommittedOpenSansRegular) {
  const ModuleResource label = Find(kResourceLabelFont);
  const ModuleResource readout = Find(kResourceReadoutFont);
  EXPECT_EQ(label.type, kResourceTypeRcData);
  EXPECT_EQ(readout.type, kResourceTypeRcData);
  // Equal sizes are asserted before the memcmp, which compares label.size bytes of each.
  ASSERT_EQ(label.size, readout.size);
  EXPECT_EQ(std::memcmp(label.data, readout.data, label.size), 0);

  const std::vector<unsigned char> file = ReadFile(TP_RESOURCE_DIR "/OpenSans-Regular.ttf");
  ASSERT_EQ(label.size, file.size());
  EXPECT_EQ(std::memcmp(label.data, file.data(), file.size()), 0);
  // A TrueType font file: sfnt version 1.0.
  EXPECT_EQ(BigEndian32(label.data), 0x00010000u);
}

TEST(ModuleResources, UnknownIdsAndMissingOutputsAreRefused) {
  for (int id : {-1, 0, 99, 105, 1000}) {
    // res is filled with sentinel values first, so a refused lookup can be seen to leave the
    // output unwritten.
    ModuleResource res{reinterpret_cast<const unsigned char*>("x"), 7, 3};
    EXPECT_FALSE(FindModuleResource(id, &res)) << id;
    EXPECT_EQ(res.size, 7u) << "left untouched";
  }
  // A null output pointer is refused even for a known id.
  EXPECT_FALSE(FindModuleResource(kResourceBackgroundPng, nullptr));
}

TEST(ModuleResources, LookupThroughAResourceHandle) {
  ModuleResource direct = Find(kResourceKnobPng);
  ModuleResource viaHandle;
  ASSERT_TRUE(FindModuleResourceByHandle(ThisModuleResources(), kResourceKnobPng, &viaHandle));
  EXPECT_EQ(viaHandle.data, direct.data);
  EXPECT_EQ(viaHandle.size, direct.size);

  EXPECT_FALSE(FindModuleResourceByHandle(nullptr, kResourceKnobPng, &viaHandle));
  // A table built with a null member is refused instead of being called.
  const ModuleResourceTable empty{nullptr};
  EXPECT_FALSE(FindModuleResourceByHandle(&empty, kResourceKnobPng, &viaHandle));
  EXPECT_FALSE(FindModuleResourceByHandle(ThisModuleResources(), 42, &viaHandle));
  EXPECT_FALSE(FindModuleResourceByHandle(ThisModuleResources(), kResourceKnobPng, nullptr));

  // A handle is any table: another module's, or a test's own.
  static const unsigned char bytes[] = {1, 2, 3};
  // This captureless lambda answers only id 7, so the lookup result depends only on the table that
  // is passed in.
  const ModuleResourceTable fake{[](int id, ModuleResource* out) {
    if (id != 7) return false;
    *out = {bytes, sizeof bytes, kResourceTypeRcData};
    return true;
  }};
  ASSERT_TRUE(FindModuleResourceByHandle(&fake, 7, &viaHandle));
  EXPECT_EQ(viaHandle.data, bytes);
  // A lookup through another table does not fall back to this module's resources.
  EXPECT_FALSE(FindModuleResourceByHandle(&fake, kResourceKnobPng, &viaHandle));
}

// The plug-in modules link these resources; they must export none of them.
TEST(ModuleResources, NothingIsExportedFromAModuleThatLinksThem) {
  // RTLD_NOW resolves every symbol at load time, so a broken module fails here with dlerror's
  // message instead of at the first call.
  void* module = dlopen(TP_RESOURCES_PROBE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto probe = reinterpret_cast<const void* (*)()>(dlsym(module, "tp_probe_background"));
  ASSERT_NE(probe, nullptr);
  // This shows that the resources are linked and reachable inside the module, so the null dlsym
  // results below come from the symbols being hidden and not from the data being absent.
  EXPECT_NE(probe(), nullptr) << "the module finds its own resources";
  for (const char* name : {"tp_res_bkg_png", "tp_res_bkg_png_size", "tp_res_open_sans_ttf",
                           "_Z18FindModuleResourceiP14ModuleResource", "_Z19ThisModuleResourcesv"}) {
    // Covers both the raw data symbols and the lookup functions under their C++ linkage names.
    EXPECT_EQ(dlsym(module, name), nullptr) << name;
  }
  dlclose(module);
}
