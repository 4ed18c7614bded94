/*
 * Keeps a list of plug-in classes and answers the host's factory queries from it. Each entry holds
 * an 8-bit description, a prebuilt 16-bit description, and a create function with its context.
 * registerClass copies and terminates every text field once, so the getClassInfo calls only copy
 * stored bytes. The PClassInfo overload fills a zeroed PClassInfo2 and takes the same path.
 * createInstance finds a class by cid, creates it, asks it for the wanted interface and keeps only
 * the reference that query added.
 */
#include "CPluginFactory.h"

#include <cstring>

#include "StringConvert.h"

namespace Steinberg {
namespace {

// Copies an 8-bit field of `size` bytes, keeping the destination NUL-terminated.
void copyField(char8* dst, const char8* src, size_t size) {
  // The last byte is forced to NUL, so a field filled to the end still ends as a C string, losing
  // its last character.
  std::memcpy(dst, src, size);
  dst[size - 1] = 0;
}

// Widens an 8-bit field of `srcSize` bytes into a 16-bit field of `dstUnits`.
void widenField(char16* dst, int32 dstUnits, const char8* src, size_t srcSize) {
  // The source goes into a zeroed buffer with a byte to spare, so the UTF-8 conversion always
  // finds a terminator; a longer source is cut to the buffer.
  char8 bounded[PClassInfo2::kSubCategoriesSize + 1] = {};
  std::memcpy(bounded, src, srcSize < sizeof(bounded) - 1 ? srcSize : sizeof(bounded) - 1);
  Vst::StringConvert::utf8ToUtf16(bounded, dst, dstUnits);
}

}  // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info, CPluginFactory** ownerSlot)
    : mFactoryInfo(info), mOwnerSlot(ownerSlot) {
  // The whole struct was copied in the initializer; the three text fields are copied again only to
  // terminate them.
  copyField(mFactoryInfo.vendor, info.vendor, sizeof(info.vendor));
  copyField(mFactoryInfo.url, info.url, sizeof(info.url));
  copyField(mFactoryInfo.email, info.email, sizeof(info.email));
}

CPluginFactory::~CPluginFactory() {
  // The slot is cleared only while it still names this factory, so a newer factory stored there is
  // left alone.
  if (mOwnerSlot && *mOwnerSlot == this) *mOwnerSlot = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context) {
  if (!info || !createFunction) return false;
  ClassEntry entry{};
  entry.info2 = *info;
  copyField(entry.info2.category, info->category, sizeof(info->category));
  copyField(entry.info2.name, info->name, sizeof(info->name));
  copyField(entry.info2.subCategories, info->subCategories, sizeof(info->subCategories));
  copyField(entry.info2.vendor, info->vendor, sizeof(info->vendor));
  copyField(entry.info2.version, info->version, sizeof(info->version));
  copyField(entry.info2.sdkVersion, info->sdkVersion, sizeof(info->sdkVersion));

  // The 16-bit copy: category and sub-categories stay 8-bit.
  PClassInfoW& w = entry.infoW;
  std::memcpy(w.cid, entry.info2.cid, sizeof(w.cid));
  w.cardinality = entry.info2.cardinality;
  std::memcpy(w.category, entry.info2.category, sizeof(w.category));
  // Widened from the already terminated copy in entry.info2, not from the caller's struct.
  widenField(w.name, PClassInfo::kNameSize, entry.info2.name, sizeof(entry.info2.name));
  w.classFlags = entry.info2.classFlags;
  std::memcpy(w.subCategories, entry.info2.subCategories, sizeof(w.subCategories));
  widenField(w.vendor, PClassInfoW::kVendorSize, entry.info2.vendor, sizeof(entry.info2.vendor));
  widenField(w.version, PClassInfoW::kVersionSize, entry.info2.version, sizeof(entry.info2.version));
  widenField(w.sdkVersion, PClassInfoW::kVersionSize, entry.info2.sdkVersion, sizeof(entry.info2.sdkVersion));

  entry.create = createFunction;
  entry.context = context;
  // The entry is stored by value, so the caller's info need not outlive the call.
  mClasses.push_back(entry);
  return true;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunction createFunction, void* context) {
  if (!info) return false;
  // Zero-initialised, so the fields PClassInfo lacks (flags, sub-categories, vendor, versions)
  // register as zero bytes.
  PClassInfo2 info2{};
  std::memcpy(info2.cid, info->cid, sizeof(info2.cid));
  info2.cardinality = info->cardinality;
  std::memcpy(info2.category, info->category, sizeof(info2.category));
  std::memcpy(info2.name, info->name, sizeof(info2.name));
  return registerClass(&info2, createFunction, context);
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID queryIid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (tuidEquals(queryIid, FUnknown::iid) || tuidEquals(queryIid, IPluginFactory::iid) ||
      tuidEquals(queryIid, IPluginFactory2::iid) || tuidEquals(queryIid, IPluginFactory3::iid)) {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PLUGIN_API CPluginFactory::release() {
  const uint32 previous = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
  if (previous == 1) {
    delete this;
    return 0;
  }
  return previous - 1;
}

const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const {
  // A negative or past-the-end index gives null, which the getters report as kInvalidArgument;
  // with two classes, indices 0 and 1 are valid and 2 is not.
  if (index < 0 || static_cast<size_t>(index) >= mClasses.size()) return nullptr;
  return &mClasses[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  *info = mFactoryInfo;
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() { return static_cast<int32>(mClasses.size()); }

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  const ClassEntry* entry = entryAt(index);
  if (!entry || !info) return kInvalidArgument;
  // Only the fields of the basic struct are filled, from the stored PClassInfo2.
  std::memcpy(info->cid, entry->info2.cid, sizeof(info->cid));
  info->cardinality = entry->info2.cardinality;
  std::memcpy(info->category, entry->info2.category, sizeof(info->category));
  std::memcpy(info->name, entry->info2.name, sizeof(info->name));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  const ClassEntry* entry = entryAt(index);
  if (!entry || !info) return kInvalidArgument;
  *info = entry->info2;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  const ClassEntry* entry = entryAt(index);
  if (!entry || !info) return kInvalidArgument;
  *info = entry->infoW;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString queryIid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !queryIid) return kInvalidArgument;
  // The first class with a matching cid is used; a later entry with the same cid is not reached.
  for (const ClassEntry& entry : mClasses) {
    if (!tuidEquals(entry.info2.cid, cid)) continue;
    // The reference that create returns is dropped in both branches below; on success,
    // queryInterface has added the one the caller keeps.
    FUnknown* instance = entry.create(entry.context);
    // A create function returning null is reported as kNoInterface.
    if (!instance) return kNoInterface;
    void* answer = nullptr;
    if (instance->queryInterface(queryIid, &answer) == kResultOk && answer) {
      instance->release();  // the caller now holds the only reference
      *obj = answer;
      return kResultOk;
    }
    instance->release();  // destroys it
    return kNoInterface;
  }
  return kNoInterface;
}

// The host context is ignored; kNotImplemented tells the host so.
tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/) { return kNotImplemented; }

}  // namespace Steinberg
