#pragma once

#include <cstddef>

// The editor's resources compiled into this module, the Linux counterpart of a
// Windows module's resource section: bitmaps and the font, found by their
// integer ids. The bytes live in the module's read-only data for as long as the
// module is loaded; nothing is allocated or read from disk. The symbols are
// hidden, so each module that links this library carries and sees only its own
// copy. Any thread.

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

// Where a module's resources are found. A module's resource handle (the value
// the editor factory hands to SharedCairoCanvas::SetResourceHandle on Linux) is
// a pointer to one of these; tests may make their own.
struct ModuleResourceTable {
  // Fills *out and returns true when the table holds id; false otherwise.
  bool (*find)(int id, ModuleResource* out);
};

// The table of the module this code is linked into: the resource handle to use.
const ModuleResourceTable* ThisModuleResources();

// Looks id up in this module; false (and *out untouched) for an unknown id or a null out.
bool FindModuleResource(int id, ModuleResource* out);

// Looks id up through a resource handle (a const ModuleResourceTable*); false
// for a null handle, a table without a finder, an unknown id or a null out.
bool FindModuleResourceByHandle(const void* handle, int id, ModuleResource* out);
