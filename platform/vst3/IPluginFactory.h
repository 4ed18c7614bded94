#pragma once

#include <cstddef>

#include "FUnknown.h"

namespace Steinberg {

// The factory's description of its maker. 452 bytes; text fields are 8-bit,
// NUL-terminated.
struct PFactoryInfo {
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4,
  };
  enum { kURLSize = 256, kEmailSize = 128, kNameSize = 64 };

  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;
};

// The basic description of one class. 116 bytes.
struct PClassInfo {
  enum ClassCardinality : int32 { kManyInstances = 0x7FFFFFFF };
  enum { kCategorySize = 32, kNameSize = 64 };

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
};

// Creates plug-in classes by class ID. Slots 3-6.
class IPluginFactory : public FUnknown {
 public:
  // Any thread. Copies the factory description to `info`.
  virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
  // Any thread. The number of classes.
  virtual int32 PLUGIN_API countClasses() = 0;
  // Any thread. Copies the basic description of class `index`.
  virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
  // User-interface thread. Creates class `cid` (16 raw bytes) and answers it as
  // interface `queryIid` (16 raw bytes), the caller owning one reference.
  virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString queryIid, void** obj) = 0;

  static constexpr FUID iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
};

static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

}  // namespace Steinberg
