#pragma once

#include <string>

#include "../IHostApplication.h"
#include "HostObject.h"

namespace Steinberg::Vst {

// The host context handed to initialize: it tells its name and makes no
// objects (no messages or attribute lists: single-object effects exchange
// none). Any thread.
class HostApplication : public HostObject<IHostApplication> {
 public:
  // `name` is UTF-8.
  explicit HostApplication(const char* name = "TarlixPlumo Host") : mName(name ? name : "") {}

  // Writes the name into the String128; kInvalidArgument for a null destination.
  tresult PLUGIN_API getName(String128 name) override;
  // Makes nothing: null and kNotImplemented.
  tresult PLUGIN_API createInstance(TUID cid, TUID queryIid, void** obj) override;

 private:
  std::string mName;
};

}  // namespace Steinberg::Vst
