#pragma once

// The editor's drawing libraries (cairo, pixman, FreeType) keep static data of
// their own for the life of the library: cairo its pools of freed contexts, its
// interned strings and its FreeType font map, pixman the implementation table
// its load-time constructor makes. When a host unloads a plug-in module that
// brought these libraries in, they would go with it and that memory would be
// lost, which leak checkers of the host then report. There is no safe way to
// release it: cairo_debug_reset_static_data is only allowed once every cairo
// object of the process is gone and no other thread uses cairo (the host or
// another plug-in may), and pixman has no release at all. So the module keeps
// the libraries loaded instead (RTLD_NODELETE), as a host that draws with cairo
// itself does: their data stays reachable, nothing is lost, and loading the
// module again or alongside other instances changes nothing.
namespace ycairo {

// Any thread, once per module load (more calls are harmless). Marks the
// drawing libraries that are loaded as never to be unloaded; does nothing
// where the platform links them into the module.
void KeepDrawingLibrariesLoaded();

}  // namespace ycairo
