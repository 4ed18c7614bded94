#pragma once

#include <cstddef>

// The editor's resources compiled into this module: bitmaps and the font, found
// by their integer ids. On Windows they are the module's resource section
// (resources.rc, compiled by windres into every module and program that links
// this library), read back with FindResourceA, LoadResource, SizeofResource and
// LockResource; on Linux the same files are linked in as hidden read-only data.
// Either way the bytes live as long as the module is loaded; nothing is
// allocated or read from disk, and each module sees only its own copy. Any
// thread.

// Resource ids, as the editor layout names them.
inline constexpr int kResourceBackgroundPng = 100;   // resources/img/bkg.png, 400 x 480
inline constexpr int kResourceKnobPng = 101;         // resources/img/knob.png, 50 x 50
inline constexpr int kResourceLabelFont = 102;       // resources/OpenSans-Regular.ttf
inline constexpr int kResourceReadoutFont = 103;     // the same font file again
inline constexpr int kResourceFaderHandlePng = 104;  // resources/img/fader-handle.png, 86 x 31

// Resource types: the bitmaps are of the named type "PNG", the fonts raw data
// (the Windows RT_RCDATA number, which the text controls pass).
inline constexpr int kResourceTypePng = 1;
inline constexpr int kResourceTypeRcData = 10;

// One resource: its bytes (never null when found) and their count.
struct ModuleResource {
  const unsigned char* data = nullptr;
  size_t size = 0;
  int type = 0;
};

#if defined(_WIN32)
// A module's resource handle (the value the editor factory hands to
// SharedCairoCanvas::SetResourceHandle) is its module instance handle (HINSTANCE).
using ModuleResourceHandle = const void*;

// The module instance handle that the module's DllMain recorded at load: the
// handle whose resources ThisModuleResources() answers from then on. Before
// any is recorded (a program rather than a plug-in module), the module that
// holds this code is used.
void SetThisModuleInstance(void* instance);
#else
// Where a module's resources are found. A module's resource handle (the value
// the editor factory hands to SharedCairoCanvas::SetResourceHandle on Linux) is
// a pointer to one of these; tests may make their own.
struct ModuleResourceTable {
  // Fills *out and returns true when the table holds id; false otherwise.
  bool (*find)(int id, ModuleResource* out);
};
using ModuleResourceHandle = const ModuleResourceTable*;
#endif

// The resource handle of the module this code is linked into.
ModuleResourceHandle ThisModuleResources();

// Looks id up in this module; false (and *out untouched) for an unknown id or a null out.
bool FindModuleResource(int id, ModuleResource* out);

// Looks id up through a resource handle (Windows: a module instance handle, in
// which id is looked for as a "PNG" resource, then as RT_RCDATA; Linux: a
// const ModuleResourceTable*); false for a null handle, a table without a
// finder, an unknown id or a null out.
bool FindModuleResourceByHandle(const void* handle, int id, ModuleResource* out);
