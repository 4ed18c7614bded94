/*
 * Describes the plug-in's AAX effect to a host collection and creates its effect-parameters
 * object. DescribeEffect adds each name, the category bits, one channel configuration per readable
 * token of the channel list (paired by order with the native and AudioSuite type IDs) and both
 * create procedures. It then adds the effect only if every checked call succeeded.
 */
#include "AaxBinding.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "IPlugAAX.h"
#include "TarlixPlumo.h"

namespace tarlix_aax {

namespace {

constexpr unsigned char kTypeIDBytes[16] = {'1', 'N', 'F', 'E', '2', 'N', 'F', 'E',
                                            '1', 'A', 'F', 'E', '2', 'A', 'F', 'E'};

// A little-endian word of the type-ID bytes.
constexpr AAX_CTypeID Word(int index) {
  // Packs four bytes with the first in the lowest eight bits; indices 0 to 3 cover all sixteen
  // bytes.
  return static_cast<AAX_CTypeID>(kTypeIDBytes[4 * index]) |
         (static_cast<AAX_CTypeID>(kTypeIDBytes[4 * index + 1]) << 8) |
         (static_cast<AAX_CTypeID>(kTypeIDBytes[4 * index + 2]) << 16) |
         (static_cast<AAX_CTypeID>(kTypeIDBytes[4 * index + 3]) << 24);
}

struct Category {
  const char* name;
  uint32_t bits;
};
// Names map to single-bit category values; "None" gives 0, the same as an unknown name.
constexpr Category kCategories[] = {
    {"None", 0},         {"EQ", 1},          {"Dynamics", 2},  {"PitchShift", 4},       {"Reverb", 8},
    {"Delay", 16},       {"Modulation", 32}, {"Harmonic", 64}, {"NoiseReduction", 128}, {"Dither", 256},
    {"SoundField", 512},
};

// Calls each(piece) for the pieces of a "\n"-separated list, up to the first empty one.
template <class F>
void ForEachName(const char* list, F each) {
  // A trailing newline ends the walk at the terminator; an empty piece between two newlines stops
  // it, so any later names are skipped.
  if (!list) return;
  const char* p = list;
  while (*p) {
    const char* end = std::strchr(p, '\n');
    const std::string piece = end ? std::string(p, end) : std::string(p);
    if (piece.empty()) break;
    each(piece.c_str());
    if (!end) break;
    p = end + 1;
  }
}

}  // namespace

const AAX_CTypeID kNativeTypeIDs[kMaxConfigurations] = {Word(0), Word(1)};
const AAX_CTypeID kAudioSuiteTypeIDs[kMaxConfigurations] = {Word(2), Word(3)};

uint32_t CategoryBits(const char* name) {
  if (!name) return 0;
  for (const Category& c : kCategories)
    if (std::strcmp(c.name, name) == 0) return c.bits;
  return 0;
}

int32_t StemFormatOfChannels(int channels) {
  switch (channels) {
    case 1:
      return AAX_eStemFormat_Mono;
    case 2:
      return AAX_eStemFormat_Stereo;
    case 3:
      return AAX_eStemFormat_LCR;
    case 4:
      return AAX_eStemFormat_Quad;
    case 5:
      return AAX_eStemFormat_5_0;
    case 6:
      return AAX_eStemFormat_5_1;
    case 7:
      return AAX_eStemFormat_6_1;
    case 8:
      // Eight channels map to the 7.1 DTS format; any count outside 1 to 8 gives no stem format.
      return AAX_eStemFormat_7_1_DTS;
    default:
      return AAX_eStemFormat_None;
  }
}

AAX_Result DescribeEffect(AAX_ICollection* collection, const char* nameList, const char* manufacturerList,
                          const char* category, const char* channelIOList) {
  if (!collection) return AAX_ERROR_NULL_OBJECT;
  AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
  if (!descriptor) return AAX_ERROR_NULL_OBJECT;
  AAX_Result err = AAX_SUCCESS;

  ForEachName(nameList, [&](const char* name) {
    // A failed AddName is OR-ed into err and the walk goes on; the result of adding the package
    // name is not checked.
    err |= descriptor->AddName(name);
    collection->AddPackageName(name);
  });
  err |= descriptor->AddCategory(CategoryBits(category));

  // Each token "in-out" is one configuration; a token that does not read as
  // two numbers is skipped and takes no configuration number.
  int k = 0;
  const std::string list = channelIOList ? channelIOList : "";
  size_t pos = 0;
  // With "1-1 2-2", the tokens give configuration 0 as mono to mono and configuration 1 as stereo
  // to stereo; a double space yields an empty token, which is skipped.
  while (pos < list.size()) {
    size_t end = list.find(' ', pos);
    if (end == std::string::npos) end = list.size();
    const std::string token = list.substr(pos, end - pos);
    pos = end + 1;
    int nIn = 0, nOut = 0;
    if (token.empty() || std::sscanf(token.c_str(), "%d-%d", &nIn, &nOut) != 2) continue;
    // The type-ID tables have two entries: a third configuration would have none.
    if (k >= kMaxConfigurations) break;
    // An input count below 1 becomes 1, so "0-2" is described as mono in, stereo out; the output
    // count is not adjusted.
    if (nIn < 1) nIn = 1;
    std::printf("***** inputs %d *****\n", nIn);
    AaxSetupInfo setup;
    setup.mInputStemFormat = StemFormatOfChannels(nIn);
    setup.mOutputStemFormat = StemFormatOfChannels(nOut);
    setup.mManufacturerID = kManufacturerID;
    setup.mProductID = kProductID;
    setup.mPluginID = kNativeTypeIDs[k];
    setup.mAudiosuiteID = kAudioSuiteTypeIDs[k];
    setup.mNeedsTransport = true;
    setup.mCanBypass = true;
    setup.mLatency = 0;
    err |= AddAaxChannelConfig(descriptor, &setup);
    ++k;
  }
  std::fflush(stdout);

  err |= descriptor->AddProcPtr(reinterpret_cast<void*>(&CreateAaxParameters),
                                kAAX_ProcPtrID_Create_EffectParameters);
  err |= descriptor->AddProcPtr(reinterpret_cast<void*>(&CreateAaxGui), kAAX_ProcPtrID_Create_EffectGUI);

  // The effect is added only when every earlier checked call succeeded; the manufacturer names and
  // package version are set on the collection either way.
  const AAX_Result result = err == AAX_SUCCESS ? collection->AddEffect(kEffectID, descriptor) : err;
  ForEachName(manufacturerList, [&](const char* name) { collection->SetManufacturerName(name); });
  collection->SetPackageVersion(kPackageVersion);
  return result;
}

IACFUnknown* AAX_CALLBACK CreateAaxParameters() {
  // Nothing may leave the module as an exception: a failed construction is a null object.
  try {
    TarlixPlumo* plug = CreatePluginInstance();
    if (!plug) return nullptr;
    // Converting through the parameters base class selects the plug-in's effect-parameters
    // subobject before it is handed out as the V4 interface.
    AAX_CIPlugParameters* parameters = plug;
    return static_cast<AAX_IACFEffectParameters_V4*>(parameters);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace tarlix_aax

AAX_Result DescribeAaxEffect(AAX_ICollection* collection) {
  return tarlix_aax::DescribeEffect(collection, tarlix_aax::kPluginNameList,
                                    tarlix_aax::kManufacturerNameList, tarlix_aax::kCategoryName,
                                    tarlix_aax::kChannelIOList);
}
