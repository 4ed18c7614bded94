#pragma once

#include <atomic>
#include <vector>

#include "IPluginFactory3.h"

namespace Steinberg {

// The module's plug-in factory: a list of registered classes, each with its
// extended description, the 16-bit copy of it made at registration, and a
// create callback with its context. Answers FUnknown and IPluginFactory 1 to 3.
// Reference counted (atomic); starts with one reference held by its creator and
// deletes itself at the last release. Registration happens before the host sees
// the factory; after that every call only reads.
class CPluginFactory : public IPluginFactory3 {
 public:
  // Makes a new object of a class; answers it with one reference, or null.
  using CreateFunction = FUnknown* (*)(void* context);

  // Copies `info`. When `ownerSlot` is given, the destructor sets
  // `*ownerSlot` to null if it still points at this factory.
  explicit CPluginFactory(const PFactoryInfo& info, CPluginFactory** ownerSlot = nullptr);
  virtual ~CPluginFactory();
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // Module set-up thread. Registers a class; false (nothing registered) when
  // `info` or `createFunction` is null.
  bool registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context = nullptr);
  // Module set-up thread. Registers a class from its basic description; the
  // extended fields stay empty.
  bool registerClass(const PClassInfo* info, CreateFunction createFunction, void* context = nullptr);

  // FUnknown (any thread).
  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  // IPluginFactory (any thread): copies of the registered records; an index
  // outside the classes or a null destination answers kInvalidArgument.
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
  int32 PLUGIN_API countClasses() override;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
  // User-interface thread. Creates the class whose ID equals `cid` in all 16
  // bytes and answers it as `queryIid` with exactly one reference for the caller.
  tresult PLUGIN_API createInstance(FIDString cid, FIDString queryIid, void** obj) override;
  // IPluginFactory2
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
  // IPluginFactory3
  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  // The factory takes no host context: kNotImplemented.
  tresult PLUGIN_API setHostContext(FUnknown* context) override;

 private:
  struct ClassEntry {
    PClassInfo2 info2;
    PClassInfoW infoW;
    CreateFunction create;
    void* context;
  };

  const ClassEntry* entryAt(int32 index) const;

  PFactoryInfo mFactoryInfo;
  std::vector<ClassEntry> mClasses;
  std::atomic<uint32> mRefCount{1};
  CPluginFactory** mOwnerSlot;
};

}  // namespace Steinberg
