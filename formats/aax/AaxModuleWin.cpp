// The Windows AAX module's load hook: the loader calls DllMain at load and
// unload, before any entry point.

#include <windows.h>

#include "ModuleResources.h"

// Records the module instance handle at load: it is the handle the editor
// loads its bitmaps and font from and registers its window class with. True.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) SetThisModuleInstance(instance);
  return TRUE;
}
