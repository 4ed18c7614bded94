#include "DrawingLibraries.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace ycairo {

void KeepDrawingLibrariesLoaded() {
#if defined(__linux__)
  // Their stable sonames; a library that is not loaded is left alone (RTLD_NOLOAD).
  static const char* const kLibraries[] = {"libcairo.so.2", "libpixman-1.so.0", "libfreetype.so.6"};
  for (const char* name : kLibraries) {
    // The handle is kept on purpose: the library stays for the life of the process.
    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
#endif
}

}  // namespace ycairo
