/*
 * Tests a plugin factory that describes itself and one registered class, answers its interface
 * queries and creates instances of that class. The fixture builds the factory with the address of
 * a module-level pointer, then stores the factory in that pointer. It then registers one class
 * with a counter as context, and every test works through that single factory. TearDown releases
 * the fixture's reference only while the pointer is still set, then checks that no TestEffect
 * instance outlived its test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestEffect.h"
#include "vst3/CPluginFactory.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"
#include "vst3/IPtr.h"
#include "vst3/StringConvert.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using tp_test::RefCountOf;
using tp_test::TestEffect;

// Class ID of the one class registered in SetUp, built from four 32-bit words with no layout
// argument, so in the platform's default layout.
const FUID kClassId(0xF2AEE70D, 0x00DE4F4E, 0x54726C78, 0x506C6D6F);

// Zeroes all N bytes, then copies at most N - 1 characters, so the field always ends in a
// terminator and its unused tail is zero. For a 64-byte field and an 11-character text, bytes 11
// to 63 stay zero, which the byte comparison of the extended class info relies on.
template <size_t N>
void Put(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

// Creation function that always fails, used to register a class whose instances can never be made.
FUnknown* CreateNothing(void*) { return nullptr; }

class CPluginFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PFactoryInfo info{};
    Put(info.vendor, "Tarlix");
    Put(info.url, "https://example.org");
    Put(info.email, "mailto:info@example.org");
    info.flags = PFactoryInfo::kUnicode;
    // The constructor receives the slot's address while the slot is still null; the next line
    // stores the factory there, as a module keeps its factory.
    factory = new CPluginFactory(info, &slot);
    slot = factory;

    // Zeroing the whole struct, padding included, lets getClassInfo2 be checked later with memcmp;
    // vendor is never filled, so it stays empty.
    std::memset(&classInfo, 0, sizeof(classInfo));
    kClassId.toTUID(classInfo.cid);
    classInfo.cardinality = PClassInfo::kManyInstances;
    Put(classInfo.category, "Audio Module Class");
    Put(classInfo.name, "TarlixPlumo");
    classInfo.classFlags = kSimpleModeSupported;
    Put(classInfo.subCategories, "Fx|EQ");
    Put(classInfo.version, "1.0.0");
    Put(classInfo.sdkVersion, "VST 3.5.2");
    // createCalls goes in as the registration context, and the tests read it to see how often
    // creation ran with that context.
    ASSERT_TRUE(factory->registerClass(&classInfo, &TestEffect::create, &createCalls));
  }
  void TearDown() override {
    // A test that drops the last reference leaves slot null, so releasing only while it is set
    // avoids a second release of a destroyed factory.
    if (slot) slot->release();
    // Every effect a test created must have been released by now.
    EXPECT_EQ(TestEffect::liveCount.load(), 0);
  }

  CPluginFactory* slot = nullptr;  // the module's pointer, cleared by the factory's destructor
  CPluginFactory* factory = nullptr;
  // Registered description, kept so the extended class info can be compared with it byte for byte.
  PClassInfo2 classInfo{};
  // Context passed at registration; starts at 0 for every test.
  int createCalls = 0;
};

TEST_F(CPluginFactoryTest, DescribesItsFactoryAndClass) {
  PFactoryInfo info;
  // Filling with 0xAB first shows that getFactoryInfo writes the terminators itself rather than
  // relying on zeroed memory.
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Tarlix");
  EXPECT_STREQ(info.email, "mailto:info@example.org");
  // 16 is the value of kUnicode, the flag set in SetUp, passed through unchanged.
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(factory->countClasses(), 1);

  PClassInfo basic;
  ASSERT_EQ(factory->getClassInfo(0, &basic), kResultOk);
  EXPECT_TRUE(kClassId.equals(basic.cid));
  // 0x7FFFFFFF is the value of kManyInstances set in SetUp.
  EXPECT_EQ(basic.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(basic.category, "Audio Module Class");
  EXPECT_STREQ(basic.name, "TarlixPlumo");

  PClassInfo2 extended;
  ASSERT_EQ(factory->getClassInfo2(0, &extended), kResultOk);
  // Since classInfo was fully zeroed and its texts written with Put, a byte-identical result means
  // getClassInfo2 copies the registered struct with nothing added or lost.
  EXPECT_EQ(std::memcmp(&extended, &classInfo, sizeof(extended)), 0);

  PClassInfoW wide;
  ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_TRUE(kClassId.equals(wide.cid));
  EXPECT_EQ(wide.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(wide.category, "Audio Module Class");
  EXPECT_STREQ(wide.subCategories, "Fx|EQ");
  // 2 is kSimpleModeSupported, the class flag set in SetUp.
  EXPECT_EQ(wide.classFlags, 2u);
  EXPECT_EQ(StringConvert::toUtf8(wide.name, 64), "TarlixPlumo");
  // The vendor was never filled in SetUp, so it widens to an empty string.
  EXPECT_EQ(StringConvert::toUtf8(wide.vendor, 64), "");
  EXPECT_EQ(StringConvert::toUtf8(wide.version, 64), "1.0.0");
  EXPECT_EQ(StringConvert::toUtf8(wide.sdkVersion, 64), "VST 3.5.2");
  // The widened fields are zero-filled to their full width.
  for (int i = 11; i < 64; ++i) EXPECT_EQ(wide.name[i], 0) << i;
}

TEST_F(CPluginFactoryTest, RefusesClassInfoOutsideTheClassesOrWithoutDestination) {
  PClassInfo basic;
  PClassInfo2 extended;
  PClassInfoW wide;
  // Only index 0 exists: -1 is below it, 1 and 2 are past the single class, and the largest int32
  // tests the upper bound at its extreme.
  for (int32 index : {-1, 1, 2, 0x7FFFFFFF}) {
    EXPECT_EQ(factory->getClassInfo(index, &basic), kInvalidArgument) << index;
    EXPECT_EQ(factory->getClassInfo2(index, &extended), kInvalidArgument) << index;
    EXPECT_EQ(factory->getClassInfoUnicode(index, &wide), kInvalidArgument) << index;
  }
  EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfoUnicode(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
  // The factory takes no host context; even a null one answers kNotImplemented.
  EXPECT_EQ(factory->setHostContext(nullptr), kNotImplemented);
}

TEST_F(CPluginFactoryTest, AnswersTheFactoryInterfacesOnly) {
  // Each of the four identifiers yields the same IPluginFactory3 pointer and one added reference
  // (count 2), which the loop gives back so the count returns to 1.
  for (const FUID* iid :
       {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid}) {
    void* obj = nullptr;
    ASSERT_EQ(factory->queryInterface(*iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IPluginFactory3*>(factory));
    EXPECT_EQ(RefCountOf(factory), 2u);
    factory->release();
  }
  // Seeding a non-null value shows that a refused query clears the out pointer; the final check
  // shows it also adds no reference.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->queryInterface(IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(RefCountOf(factory), 1u);
}

TEST_F(CPluginFactoryTest, CreatesTheClassAsTheAskedInterfaceWithOneReference) {
  // The factory makes the instance and answers it as the asked interface with a single reference,
  // so one release destroys it and liveCount falls back to 0.
  for (const FUID* iid : {&IAudioProcessor::iid, &IComponent::iid, &IEditController::iid}) {
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kClassId, *iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    auto* unknown = static_cast<FUnknown*>(obj);
    EXPECT_EQ(RefCountOf(unknown), 1u);
    EXPECT_EQ(TestEffect::liveCount.load(), 1);
    // The pointer is the asked interface: calling through it works.
    if (iid == &IComponent::iid) {
      // Each interface is exercised with a call that belongs to that interface only.
      EXPECT_EQ(static_cast<IComponent*>(obj)->getBusCount(kAudio, kInput), 1);
    } else if (iid == &IAudioProcessor::iid) {
      EXPECT_EQ(static_cast<IAudioProcessor*>(obj)->canProcessSampleSize(kSample32), kResultTrue);
    } else {
      EXPECT_EQ(static_cast<IEditController*>(obj)->getParameterCount(), 3);
    }
    // release answers the new count; 0 means the object is gone, which the liveCount check
    // confirms.
    EXPECT_EQ(unknown->release(), 0u);
    EXPECT_EQ(TestEffect::liveCount.load(), 0);
  }
  EXPECT_EQ(createCalls, 3);  // the registered context reaches the callback
}

TEST_F(CPluginFactoryTest, RefusesUnknownClassesAndInterfaces) {
  // A class ID differing in one byte, and the class ID in the other layout.
  char nearly[16];
  // Flipping the low bit of the last byte gives an ID that differs from the registered one in that
  // byte alone.
  kClassId.toTUID(nearly);
  nearly[15] ^= 0x01;
  // The same ID in the other platform's layout is another class.
  const FUID otherLayout(
      0xF2AEE70D, 0x00DE4F4E, 0x54726C78, 0x506C6D6F,
      FUID::kPlatformLayout == FUID::Layout::kCom ? FUID::Layout::kPlain : FUID::Layout::kCom);
  // Both near misses are refused before the creation function runs, which is why createCalls stays
  // 0.
  for (const char* cid : {static_cast<const char*>(nearly), otherLayout.toTUID()}) {
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(cid, IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
  EXPECT_EQ(createCalls, 0);

  // A known class asked for an interface it does not offer: made, then destroyed.
  void* obj = reinterpret_cast<void*>(1);
  // The class is known, so an instance is made (createCalls 1), but it does not offer
  // IPluginFactory; it is destroyed again (liveCount 0) and the answer is kNoInterface with a null
  // out pointer.
  EXPECT_EQ(factory->createInstance(kClassId, IPluginFactory::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(createCalls, 1);
  EXPECT_EQ(TestEffect::liveCount.load(), 0);

  // A missing out pointer or a missing class ID is an argument error rather than an unknown class.
  EXPECT_EQ(factory->createInstance(kClassId, IComponent::iid, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->createInstance(nullptr, IComponent::iid, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(CPluginFactoryTest, AFailedCreationAnswersNoInterface) {
  PClassInfo2 other = classInfo;
  FUID(1, 2, 3, 4).toTUID(other.cid);
  // Registered without a context; a second class raises the count to 2.
  ASSERT_TRUE(factory->registerClass(&other, &CreateNothing));
  EXPECT_EQ(factory->countClasses(), 2);
  void* obj = reinterpret_cast<void*>(1);
  // A creation function that returns null is reported as kNoInterface, with the out pointer
  // cleared.
  EXPECT_EQ(factory->createInstance(FUID(1, 2, 3, 4), IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // The cast gives the null argument the PClassInfo2 pointer type. Registration without a
  // description or without a creation function fails and adds nothing, as the unchanged count of 2
  // shows.
  EXPECT_FALSE(factory->registerClass(static_cast<const PClassInfo2*>(nullptr), &CreateNothing));
  EXPECT_FALSE(factory->registerClass(&other, nullptr));
  EXPECT_EQ(factory->countClasses(), 2);
}

TEST_F(CPluginFactoryTest, LastReleaseDestroysAndClearsTheModulesPointer) {
  // addRef and release answer the new count, starting from the fixture's single reference.
  EXPECT_EQ(factory->addRef(), 2u);
  EXPECT_EQ(factory->release(), 1u);
  // A release that leaves references behind does not touch the module's pointer; only the release
  // reaching 0 destroys the factory and clears it.
  EXPECT_EQ(slot, factory);
  EXPECT_EQ(factory->release(), 0u);
  EXPECT_EQ(slot, nullptr);
}

TEST_F(CPluginFactoryTest, KeepsTheModulesPointerWhenItNamesAnotherFactory) {
  PFactoryInfo info{};
  CPluginFactory* other = nullptr;
  // A second factory bound to its own slot variable, which starts null; it holds the only
  // reference to that factory.
  auto* second = new CPluginFactory(info, &other);
  other = factory;  // the module has moved on to another factory
  // The destructor leaves the slot alone because it no longer names the factory being destroyed.
  second->release();
  EXPECT_EQ(other, factory);
}

// Filling every byte with a letter leaves no terminator in any text field, and flags is reset to a
// plain value. Copies are cut one short of the width: 63 of vendor's 64 bytes, 127 of email's 128,
// and 63 UTF-16 units of the 64-wide name and sdkVersion.
TEST(CPluginFactoryFields, UnterminatedTextFieldsAreCutAtTheirWidth) {
  PFactoryInfo info;
  std::memset(&info, 'x', sizeof(info));
  info.flags = 0;
  // Built without a module pointer, so there is no slot to clear when it is released.
  auto* factory = new CPluginFactory(info);
  PClassInfo2 classInfo;
  std::memset(&classInfo, 'y', sizeof(classInfo));
  ASSERT_TRUE(factory->registerClass(&classInfo, &CreateNothing));
  PFactoryInfo copy;
  ASSERT_EQ(factory->getFactoryInfo(&copy), kResultOk);
  EXPECT_EQ(std::strlen(copy.vendor), 63u);
  EXPECT_EQ(std::strlen(copy.email), 127u);
  PClassInfoW wide;
  ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(StringConvert::length16(wide.name, 64), 63);
  EXPECT_EQ(StringConvert::length16(wide.sdkVersion, 64), 63);
  factory->release();
}

}  // namespace
