// The AAX module as a host first meets it: its seven exports and the effect
// it describes at registration, read back from our host's own objects.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "AaxModuleHost.h"

namespace {

using namespace tp_test::aaxhost;

// The Windows module's export table is read by the aax_module_exports test (objdump).
#if !defined(_WIN32)
TEST(AaxExports, ExactlyTheSevenEntryPoints) {
  // Lists only the symbols the binary itself defines in its dynamic table; stderr goes to
  // /dev/null, so a missing nm shows up as an empty read instead of console noise.
  const std::string command =
      "nm -D --defined-only '" + AaxModule::BinaryPathOf(TP_AAX_BUNDLE) + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  // popen fails only when no shell can be started; the test is then skipped rather than failed.
  if (!pipe) GTEST_SKIP() << "nm is not available";
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    char type = 0;
    char name[400] = {};
    unsigned long long address = 0;
    // A useful nm line has three fields (address, type letter, name), so undefined symbols, which
    // have no address, are dropped. Of the rest, only T (text) and W (weak) count as exported
    // functions. The 399 width keeps the name inside its 400-byte buffer.
    if (std::sscanf(line, "%llx %c %399s", &address, &type, name) == 3 && (type == 'T' || type == 'W'))
      names.insert(name);
  }
  // A nonzero exit with nothing read means nm never ran, so the test is skipped. A nonzero exit
  // that still produced names goes on to the comparison.
  if (pclose(pipe) != 0 && names.empty()) GTEST_SKIP() << "nm is not available";
  const std::set<std::string> expected = {"ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory",
                                          "ACFCanUnloadNow",   "ACFStartup",           "ACFShutdown",
                                          "ACFGetSDKVersion"};
  // Set equality, so an extra exported function fails just as a missing one does.
  EXPECT_EQ(names, expected);
}
#endif

TEST(AaxExports, AnswersOfTheEntryPointsThatCarryNoPlugin) {
  AaxModule& module = Module();
  ASSERT_TRUE(module.Loaded());
  // The non-null 0x1 sentinel shows that the export actively clears its out pointer rather than
  // leaving it alone.
  IACFComponentDefinition* component = reinterpret_cast<IACFComponentDefinition*>(0x1);
  EXPECT_EQ(module.registerComponent(nullptr, 0, &component), 0);
  EXPECT_EQ(component, nullptr);
  void* factory = reinterpret_cast<void*>(0x1);
  // The factory export refuses with -20009 and still writes null, so no stale pointer reaches the
  // host.
  EXPECT_EQ(module.getClassFactory(nullptr, IID_IACFUnknown, IID_IACFClassFactory, &factory), -20009);
  EXPECT_EQ(factory, nullptr);
  acfUInt64 version = 0;
  EXPECT_EQ(module.getSDKVersion(&version), 0);
  // Compared as one 64-bit value, exactly as the export writes it.
  EXPECT_EQ(version, 0x0000020901345D68ull);
  // Nothing alive: the module may unload; a live instance keeps it.
  EXPECT_EQ(module.canUnloadNow(nullptr), 0);
  {
    AaxInstance instance;
    ASSERT_TRUE(MakeInstance(instance));
    // A live instance makes the answer positive. It drops back to 0 once the instance's destructor
    // has run at the closing brace.
    EXPECT_GT(module.canUnloadNow(nullptr), 0);
  }
  EXPECT_EQ(module.canUnloadNow(nullptr), 0);
}

TEST(AaxRegistration, TheDescribedEffect) {
  // A private module rather than the shared Module(), so this registration and its printed lines
  // belong to this test alone.
  AaxModule module;
  std::string error;
  ASSERT_TRUE(module.Load(TP_AAX_BUNDLE, error)) << error;
  testing::internal::CaptureStdout();
  const bool registered = module.Register(error);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(registered) << error;
  // One line per described component, mono before stereo, matching the component order checked
  // below.
  EXPECT_EQ(printed, "***** inputs 1 *****\n***** inputs 2 *****\n");

  const HostCollection* collection = module.Collection();
  ASSERT_EQ(collection->Effects().size(), 1u);
  EXPECT_EQ(collection->Effects()[0].id, "com.Tarlix.aax.TarlixPlumo");
  EXPECT_EQ(collection->ManufacturerName(), "Tarlix");
  EXPECT_EQ(collection->PackageVersion(), 0x10000u);
  EXPECT_EQ(collection->PackageNames(), std::vector<std::string>{"TarlixPlumo"});
  const HostEffectDescriptor* effect = module.Effect();
  EXPECT_EQ(effect->Names(), std::vector<std::string>{"TarlixPlumo"});
  EXPECT_EQ(effect->CategoryBits(), 1u);
  // Two process procedures, and neither may be null.
  EXPECT_EQ(effect->ProcPtrs().size(), 2u);
  EXPECT_NE(effect->ProcPtr(0), nullptr);
  EXPECT_NE(effect->ProcPtr(1), nullptr);

  // The two components, properties in the order given, with the AAX interface's property numbers.
  struct Expected {
    int64_t stem;
    uint32_t native, audioSuite;
  };
  // Per component, the stem format and the two type identifiers that fill properties 51, 52, 13
  // and 14 below.
  const Expected components[] = {{0x1, 0x45464E31, 0x45464131}, {0x10002, 0x45464E32, 0x45464132}};
  ASSERT_EQ(effect->Components().size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const HostComponentDescriptor* c = effect->Components()[k];
    ASSERT_NE(c->Properties(), nullptr);
    ASSERT_NE(c->RenderProc(), nullptr);
    // The components register a render procedure but no init procedure.
    EXPECT_EQ(c->InitProc(), nullptr);
    const std::vector<std::pair<int32_t, int64_t>> properties = {{56, 0},
                                                                 {51, components[k].stem},
                                                                 {52, components[k].stem},
                                                                 {60, 1},
                                                                 {11, 0x54726C78},
                                                                 {12, 0x506C6D6F},
                                                                 {13, components[k].native},
                                                                 {14, components[k].audioSuite}};
    // Compared as an ordered list of (property number, value) pairs, so a reordered, missing or
    // extra property fails alike.
    EXPECT_EQ(c->Properties()->Properties(), properties);
    EXPECT_EQ(c->AuxOutputStems(), 0);
    // Context fields 0 to 7 without gaps: audio in, out, buffer length, 4-byte
    // places of the global and input MIDI nodes, the transport node, the
    // meters' place, and the framework's 8-byte private field.
    const auto& fields = c->Fields();
    ASSERT_EQ(fields.size(), 8u);
    const ContextField::Kind kinds[8] = {ContextField::kAudioIn,      ContextField::kAudioOut,
                                         ContextField::kBufferLength, ContextField::kPrivateData,
                                         ContextField::kPrivateData,  ContextField::kMIDINode,
                                         ContextField::kPrivateData,  ContextField::kPrivateData};
    const int32_t sizes[8] = {0, 0, 0, 4, 4, 0, 4, 8};
    // Kind and size are looked up by each field's own index rather than its list position, so the
    // fields may come back in any order. An index outside 0 to 7 stops the test.
    for (const ContextField& f : fields) {
      ASSERT_GE(f.index, 0);
      ASSERT_LT(f.index, 8);
      EXPECT_EQ(f.kind, kinds[f.index]) << f.index;
      EXPECT_EQ(f.size, sizes[f.index]) << f.index;
      // Only the MIDI node field carries a node type, name and channel mask, so only it is checked
      // for them.
      if (f.kind == ContextField::kMIDINode) {
        EXPECT_EQ(f.nodeType, 3);
        EXPECT_EQ(f.name, "Transport");
        EXPECT_EQ(f.channelMask, 0xFFFFu);
      }
    }
  }
}

TEST(AaxRegistration, NoEffectDescriptorGivesMinus20004AndNothingElse) {
  AaxModule module;
  std::string error;
  ASSERT_TRUE(module.Load(TP_AAX_BUNDLE, error)) << error;
  // The factory is reference counted: it is created with new here and given up with Release at the
  // end, not deleted.
  HostFactory* factory = new HostFactory();
  factory->refuseEffectDescriptors = true;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(module.Register(error, factory));
  // Nothing is printed, because registration stops before any component is described.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(module.RegisterResult(), -20004);
  const HostCollection* collection = module.Collection();
  ASSERT_NE(collection, nullptr);
  EXPECT_TRUE(collection->Effects().empty());
  EXPECT_TRUE(collection->PackageNames().empty());
  EXPECT_EQ(collection->ManufacturerCalls(), 0);
  EXPECT_EQ(collection->PackageVersionCalls(), 0);
  // The collection and the refused descriptor were the only objects asked for.
  EXPECT_EQ(factory->CreateCalls(), 2);
  factory->Release();
}

TEST(AaxRegistration, AFailingNameKeepsTheEffectOutButSetsMakerAndVersion) {
  AaxModule module;
  std::string error;
  ASSERT_TRUE(module.Load(TP_AAX_BUNDLE, error)) << error;
  HostFactory* factory = new HostFactory();
  // Naming the effect fails with this code. Manufacturer and version are set before that, so they
  // still reach the collection.
  factory->addNameResult = -20037;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(module.Register(error, factory));
  // Captured only to keep the module's lines off the console; the text is not checked.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(module.RegisterResult(), -20037);
  const HostCollection* collection = module.Collection();
  EXPECT_TRUE(collection->Effects().empty());
  EXPECT_EQ(collection->ManufacturerName(), "Tarlix");
  EXPECT_EQ(collection->PackageVersion(), 0x10000u);
  factory->Release();
}

TEST(AaxRegistration, AnExceptionInsideAnswersUnexpected) {
  AaxModule module;
  std::string error;
  ASSERT_TRUE(module.Load(TP_AAX_BUNDLE, error)) << error;
  HostFactory* factory = new HostFactory();
  factory->throwOnComponentDescriptor = true;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(module.Register(error, factory));
  testing::internal::GetCapturedStdout();
  // Compared as unsigned because 0x8000FFFF, the well-known unexpected-failure result, is negative
  // as a signed 32-bit result.
  EXPECT_EQ(static_cast<uint32_t>(module.RegisterResult()), 0x8000FFFFu);
  factory->Release();
}

}  // namespace
