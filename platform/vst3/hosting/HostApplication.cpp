/*
 * Answers the host's name as UTF-16 and creates no objects.
 */
#include "HostApplication.h"

#include "../StringConvert.h"

namespace Steinberg::Vst {

tresult PLUGIN_API HostApplication::getName(String128 name) {
  if (!name) return kInvalidArgument;
  StringConvert::toString128(mName.c_str(), name);
  return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID /*cid*/, TUID /*queryIid*/, void** obj) {
  // A given out pointer is set to null, so the caller finds no object.
  if (obj) *obj = nullptr;
  return kNotImplemented;
}

}  // namespace Steinberg::Vst
