// What the AAX module does when it is loaded, before any host call.
#include "DrawingLibraries.h"

namespace {

// The editor's drawing libraries stay loaded after this module is unloaded, so
// that their static data is not lost (see DrawingLibraries.h).
__attribute__((constructor)) void KeepDrawingLibraries() { ycairo::KeepDrawingLibrariesLoaded(); }

}  // namespace
