// A stand-in plug-in module: links the resources and exports one entry point.
#include "ModuleResources.h"

extern "C" __attribute__((visibility("default"))) const void* tp_probe_background() {
  ModuleResource res;
  return FindModuleResource(kResourceBackgroundPng, &res) ? res.data : nullptr;
}
