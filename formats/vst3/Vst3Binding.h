#pragma once

#include "vst3/FUID.h"
#include "vst3/IPluginFactory2.h"

// The plug-in's identity as VST3 hosts see it: the factory's description, the
// one audio-module class with its class ID, and the create callback the
// factory calls. Filled once per module by GetPluginFactory.
namespace tarlix_vst3 {

// The class ID: two fixed words, then the maker ID 'Trlx' and the unique ID
// 'Plmo'; text form F2AEE70D00DE4F4E54726C78506C6D6F on every platform, laid
// out in memory as this platform lays out IDs.
inline constexpr Steinberg::FUID kClassId{0xF2AEE70D, 0x00DE4F4E, 0x54726C78, 0x506C6D6F};

// Module set-up (the first GetPluginFactory). Fills the factory description
// (vendor, web and e-mail address, Unicode flag) and answers it.
const Steinberg::PFactoryInfo* InitFactoryInfo();

// Module set-up. Fills the extended class description for classId (16 bytes)
// and answers it.
const Steinberg::PClassInfo2* InitClassInfo(const Steinberg::TUID classId);

// The factory's create callback (user-interface thread): a new plug-in object
// as its IAudioProcessor interface, carrying its creation reference (no
// extra one), or null when it cannot be made. context is not read.
Steinberg::FUnknown* CreateVst3Instance(void* context);

}  // namespace tarlix_vst3
