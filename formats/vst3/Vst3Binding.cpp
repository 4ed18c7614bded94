#include "Vst3Binding.h"

#include <cstring>
#include <new>

#include "TarlixPlumo.h"
#include "TarlixPlumoParams.h"
#include "vst3/IAudioProcessor.h"

using namespace Steinberg;

namespace tarlix_vst3 {

namespace {

// The two records live as long as the module; each is filled once.
PFactoryInfo gFactoryInfo{};
PClassInfo2 gClassInfo{};

// Copies text into a fixed field, cut to fit and NUL-terminated.
template <size_t N>
void CopyText(char8 (&field)[N], const char* text) {
  std::strncpy(field, text ? text : "", N - 1);
  field[N - 1] = 0;
}

}  // namespace

const PFactoryInfo* InitFactoryInfo() {
  std::memset(&gFactoryInfo, 0, sizeof(gFactoryInfo));
  CopyText(gFactoryInfo.vendor, tarlix::kMakerName);
  CopyText(gFactoryInfo.url, "https://tarlix.example");
  CopyText(gFactoryInfo.email, "mailto:support@tarlix.example");
  gFactoryInfo.flags = PFactoryInfo::kUnicode;
  return &gFactoryInfo;
}

const PClassInfo2* InitClassInfo(const TUID classId) {
  std::memset(&gClassInfo, 0, sizeof(gClassInfo));
  if (classId) std::memcpy(gClassInfo.cid, classId, sizeof(gClassInfo.cid));
  gClassInfo.cardinality = PClassInfo::kManyInstances;
  CopyText(gClassInfo.category, Vst::kVstAudioEffectClass);
  CopyText(gClassInfo.name, tarlix::kEffectName);
  gClassInfo.classFlags = Vst::kSimpleModeSupported;
  CopyText(gClassInfo.subCategories, "Fx|EQ");
  CopyText(gClassInfo.vendor, "");
  CopyText(gClassInfo.version, tarlix::kVersionText);
  CopyText(gClassInfo.sdkVersion, "VST 3.5.2");
  return &gClassInfo;
}

FUnknown* CreateVst3Instance(void* /*context*/) {
  // Nothing may leave the module as an exception: a failed construction is a null object.
  try {
    TarlixPlumo* plug = CreatePluginInstance();
    return plug ? static_cast<Vst::IAudioProcessor*>(plug) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace tarlix_vst3
