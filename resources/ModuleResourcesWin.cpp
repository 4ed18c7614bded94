/*
 * Looks up the editor resources in a Windows module's resource section. A handle is taken as an
 * HMODULE, and each id is tried first as a "PNG" resource, then as RT_RCDATA; the first hit gives
 * the bytes, size and type.
 */
#include <windows.h>

#include "ModuleResources.h"

namespace {

// Written by DllMain at load, before any other call into the module.
void* gModuleInstance = nullptr;

// The module that holds this code (the program itself when linked into one).
HMODULE ModuleOfThisCode() {
  HMODULE module = nullptr;
  // This function's own address picks the module, and UNCHANGED_REFCOUNT takes no reference that
  // would later need FreeLibrary.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ModuleOfThisCode), &module);
  return module;
}

}  // namespace

void SetThisModuleInstance(void* instance) { gModuleInstance = instance; }

ModuleResourceHandle ThisModuleResources() {
  return gModuleInstance ? gModuleInstance : static_cast<const void*>(ModuleOfThisCode());
}

bool FindModuleResource(int id, ModuleResource* out) {
  return FindModuleResourceByHandle(ThisModuleResources(), id, out);
}

bool FindModuleResourceByHandle(const void* handle, int id, ModuleResource* out) {
  if (!handle || !out) return false;
  HMODULE module = static_cast<HMODULE>(const_cast<void*>(handle));
  struct Kind {
    LPCSTR name;
    int type;
  };
  const Kind kinds[] = {{"PNG", kResourceTypePng},
                        {MAKEINTRESOURCEA(kResourceTypeRcData), kResourceTypeRcData}};
  for (const Kind& kind : kinds) {
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), kind.name);
    if (!info) continue;
    HGLOBAL loaded = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // A resource that is found but empty or unloadable ends the search with false; the next kind
    // is not tried.
    if (!bytes || size == 0) return false;
    *out = {static_cast<const unsigned char*>(bytes), static_cast<size_t>(size), kind.type};
    return true;
  }
  return false;
}
