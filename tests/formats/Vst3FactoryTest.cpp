// The module as a host first meets it: exported symbols, the factory and its
// class information, instance creation and reference counts.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "Vst3ModuleHost.h"
#include "vst3/StringConvert.h"

namespace {

using namespace tp_test::vst3host;

#if defined(_WIN32)
TEST(Vst3Module, LoadsAndAnswersItsEntryPoints) {
  Module& m = Module::Get();
  ASSERT_NE(m.handle, nullptr) << m.error;
  ASSERT_NE(m.getFactory, nullptr);
  ASSERT_NE(m.initDll, nullptr);
  ASSERT_NE(m.exitDll, nullptr);
  EXPECT_TRUE(m.initDll());
  EXPECT_TRUE(m.exitDll());
}
// The export table is checked from outside (CheckWindowsModule.cmake).
#else
TEST(Vst3Module, LoadsAndAnswersItsEntryPoints) {
  Module& m = Module::Get();
  ASSERT_NE(m.handle, nullptr) << m.error;
  ASSERT_NE(m.getFactory, nullptr);
  ASSERT_NE(m.moduleEntry, nullptr);
  ASSERT_NE(m.moduleExit, nullptr);
  ASSERT_NE(m.initDll, nullptr);
  ASSERT_NE(m.exitDll, nullptr);
  EXPECT_TRUE(m.initDll());
  EXPECT_TRUE(m.exitDll());
  // A second entry/exit pair is balanced and harmless.
  EXPECT_TRUE(m.moduleEntry(m.handle));
  EXPECT_TRUE(m.moduleExit());
}

TEST(Vst3Module, ExportsOnlyTheEntryPoints) {
  // nm lists the dynamic symbols the binary defines; stderr is dropped so a missing tool leaves an
  // empty pipe, and the path is single-quoted for the shell.
  const std::string command = "nm -D --defined-only '" + Module::BinaryPath() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) GTEST_SKIP() << "nm is not available";
  std::set<std::string> names;
  char line[1024];
  while (std::fgets(line, sizeof(line), pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // An nm line reads address, type letter and name, so the text after the last space is the
    // symbol; lines without a space add nothing.
    const size_t space = text.rfind(' ');
    if (space != std::string::npos) names.insert(text.substr(space + 1));
  }
  // The test is skipped only when nm failed and printed nothing; a failing nm that still printed
  // symbols goes on to the comparison.
  if (pclose(pipe) != 0 && names.empty()) GTEST_SKIP() << "nm is not available";
  const std::set<std::string> expected = {"GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll",
                                          "ExitDll"};
  // As sets are compared, any extra export fails the test, and so does any missing one.
  EXPECT_EQ(names, expected);
}
#endif

TEST(Vst3Module, RepeatedFactoryCallsShareOneFactory) {
  IPluginFactory* first = Module::Get().getFactory();
  IPluginFactory* second = Module::Get().getFactory();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Two references now: one more makes three, and releasing it gives two back.
  EXPECT_EQ(first->addRef(), 3u);
  EXPECT_EQ(first->release(), 2u);
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);

  // After the last release a new factory is made with the same one class.
  FactoryRef again;
  // This FactoryRef takes its reference only after the count above reached 0.
  ASSERT_NE(again.get(), nullptr);
  EXPECT_EQ(again->countClasses(), 1);
  PClassInfo info{};
  ASSERT_EQ(again->getClassInfo(0, &info), kResultOk);
  // The raw 16 bytes are compared, so the ID must match in the byte order the module itself
  // stores.
  EXPECT_EQ(std::memcmp(info.cid, kClassIdBytes, 16), 0);
  // addRef answers 2 because the FactoryRef already holds one reference; the release below gives
  // only the extra one back.
  EXPECT_EQ(again->addRef(), 2u);
  again->release();
}

TEST(Vst3Module, FactoryAnswersItsInterfacesOnly) {
  FactoryRef factory;
  // Each successful query adds a reference, which is released at once so the factory's count stays
  // balanced.
  for (const FUID& iid : {FUnknown::iid, IPluginFactory::iid, IPluginFactory2::iid, IPluginFactory3::iid}) {
    void* obj = nullptr;
    EXPECT_EQ(factory->queryInterface(iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    static_cast<FUnknown*>(obj)->release();
  }
  // obj starts non-null so the test can see that a refused query clears it.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->queryInterface(IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  IPluginFactory3* f3 = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3)), kResultOk);
  EXPECT_EQ(f3->setHostContext(nullptr), kNotImplemented);
  f3->release();
}

TEST(Vst3Module, FactoryAndClassInformation) {
  FactoryRef factory;
  PFactoryInfo fi{};
  ASSERT_EQ(factory->getFactoryInfo(&fi), kResultOk);
  EXPECT_STREQ(fi.vendor, "Tarlix");
  EXPECT_GT(std::strlen(fi.url), 0u);
  EXPECT_GT(std::strlen(fi.email), 0u);
  EXPECT_EQ(fi.flags, 16);

  PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, kClassIdBytes, 16), 0);
  // 0x7FFFFFFF is the largest int32, which VST3 uses for an unlimited number of instances.
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "TarlixPlumo");
  char text[33];
  // toString writes 32 hex digits and a terminator, hence the 33-character buffer.
  FUID::fromTUID(info.cid).toString(text);
  EXPECT_STREQ(text, "F2AEE70D00DE4F4E54726C78506C6D6F");

  IPluginFactory3* f3 = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3)), kResultOk);
  PClassInfo2 info2{};
  ASSERT_EQ(f3->getClassInfo2(0, &info2), kResultOk);
  EXPECT_EQ(std::memcmp(info2.cid, kClassIdBytes, 16), 0);
  EXPECT_EQ(info2.classFlags, 2u);
  EXPECT_STREQ(info2.subCategories, "Fx|EQ");
  EXPECT_STREQ(info2.vendor, "");
  EXPECT_STREQ(info2.version, "1.0.0");
  EXPECT_STREQ(info2.sdkVersion, "VST 3.5.2");

  PClassInfoW infoW{};
  ASSERT_EQ(f3->getClassInfoUnicode(0, &infoW), kResultOk);
  // The Unicode fields are 64 char16 units long, so at most 64 units are converted.
  EXPECT_EQ(StringConvert::toUtf8(infoW.name, 64), "TarlixPlumo");
  EXPECT_EQ(StringConvert::toUtf8(infoW.vendor, 64), "");
  EXPECT_EQ(StringConvert::toUtf8(infoW.version, 64), "1.0.0");
  EXPECT_EQ(StringConvert::toUtf8(infoW.sdkVersion, 64), "VST 3.5.2");
  // subCategories stays an 8-bit string even in the Unicode structure, so it is compared with
  // STREQ.
  EXPECT_STREQ(infoW.subCategories, "Fx|EQ");

  // Index 1 and a missing destination are invalid arguments.
  EXPECT_EQ(factory->getClassInfo(1, &info), kInvalidArgument);
  EXPECT_EQ(f3->getClassInfo2(1, &info2), kInvalidArgument);
  EXPECT_EQ(f3->getClassInfoUnicode(1, &infoW), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
  f3->release();
}

TEST(Vst3Module, CreatesTheClassWithOneReference) {
  FactoryRef factory;
  for (const FUID& iid : {IComponent::iid, IAudioProcessor::iid, IEditController::iid}) {
    void* obj = nullptr;
    // Each of the three interfaces is created from the one class ID, each time as a separate new
    // object.
    ASSERT_EQ(factory->createInstance(reinterpret_cast<const char*>(kClassIdBytes), iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    auto* unknown = static_cast<FUnknown*>(obj);
    // A new object starts with one reference: addRef gives 2, and the two releases give 1 and then
    // 0.
    EXPECT_EQ(unknown->addRef(), 2u);
    EXPECT_EQ(unknown->release(), 1u);
    EXPECT_EQ(unknown->release(), 0u);
  }
}

TEST(Vst3Module, RefusesOtherClassIdsAndInterfaces) {
  FactoryRef factory;
  // The same ID in the other platform's layout is another class.
  const FUID otherLayout(
      0xF2AEE70D, 0x00DE4F4E, 0x54726C78, 0x506C6D6F,
      FUID::kPlatformLayout == FUID::Layout::kCom ? FUID::Layout::kPlain : FUID::Layout::kCom);
  const FUID other(0x12345678, 0, 0, 0);
  for (const FUID& cid : {otherLayout, other}) {
    void* obj = reinterpret_cast<void*>(1);
    // An unknown class is answered with kNoInterface rather than another error, and obj is set to
    // null.
    EXPECT_EQ(factory->createInstance(cid, IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
  void* obj = reinterpret_cast<void*>(1);
  // The right class asked for a factory interface is refused in the same way.
  EXPECT_EQ(factory->createInstance(reinterpret_cast<const char*>(kClassIdBytes), IPluginFactory::iid, &obj),
            kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST(Vst3Module, InstanceAnswersItsInterfacesWithOneIdentity) {
  Instance plug;
  ASSERT_TRUE(plug.ok());
  FUnknown* identity = nullptr;
  // Asking the controller and the processor for FUnknown gives the same pointer, so both are one
  // object.
  ASSERT_EQ(plug.controller->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&identity)), kResultOk);
  FUnknown* again = nullptr;
  ASSERT_EQ(plug.processor->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&again)), kResultOk);
  EXPECT_EQ(identity, again);
  identity->release();
  again->release();

  IProcessContextRequirements* requirements = nullptr;
  ASSERT_EQ(plug.component->queryInterface(IProcessContextRequirements::iid,
                                           reinterpret_cast<void**>(&requirements)),
            kResultOk);
  // Exact equality means this one bit is the only context field requested.
  EXPECT_EQ(requirements->getProcessContextRequirements(), 0x40u);  // the tempo
  requirements->release();
}

}  // namespace
