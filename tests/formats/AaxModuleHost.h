#pragma once

#include <string>

#include "AaxHost.h"

// The AAX module of the tests: the built bundle, loaded once per test process
// and registered with our own host, spoken to only through its exports and
// the interfaces they hand out. Test thread only.
namespace tp_test::aaxhost {

using namespace aax_host;

inline constexpr AAX_CTypeID kChunkID = AAX_FourCC("Plmo");

// The loaded and registered module of this process.
inline AaxModule& Module() {
  static AaxModule* module = [] {
    auto* m = new AaxModule();
    std::string error;
    if (m->Load(TP_AAX_BUNDLE, error)) m->Register(error);
    return m;
  }();
  return *module;
}

// The component of a channel count (1 mono, 2 stereo), or null.
inline const HostComponentDescriptor* Component(int channels) {
  const HostEffectDescriptor* effect = Module().Effect();
  if (!effect) return nullptr;
  for (const HostComponentDescriptor* c : effect->Components())
    if (c->Properties() && AAX_STEM_FORMAT_CHANNEL_COUNT(static_cast<int32_t>(
                               c->Properties()->Value(AAX_eProperty_InputStemFormat))) == channels)
      return c;
  return nullptr;
}

// A created, initialised instance of the stereo (or mono) component.
inline bool MakeInstance(AaxInstance& instance, int channels = 2, float rate = 44100.0f) {
  const HostComponentDescriptor* component = Component(channels);
  std::string error;
  return component && Module().Effect() && instance.Create(*Module().Effect(), *component, rate, error);
}

// The nine plug-in values of a chunk's data (after the 32-bit count).
inline double ChunkValue(const std::vector<uint8_t>& data, int index) {
  double v = 0.0;
  std::memcpy(&v, data.data() + 4 + 8 * index, sizeof v);
  return v;
}

}  // namespace tp_test::aaxhost
