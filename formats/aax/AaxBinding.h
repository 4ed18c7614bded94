#pragma once

#include <cstdint>

#include "aax/AAX_ICollection.h"

// The plug-in's identity as AAX hosts see it: the effect description that
// ACFRegisterPlugin runs and the effect-parameters create procedure.
namespace tarlix_aax {

// Identity values of the description.
inline constexpr const char* kPluginNameList = "TarlixPlumo\n";  // names separated by "\n"
inline constexpr const char* kManufacturerNameList = "Tarlix\n";
inline constexpr const char* kCategoryName = "EQ";
inline constexpr const char* kChannelIOList = "1-1 2-2";
inline constexpr const char* kEffectID = "com.Tarlix.aax.TarlixPlumo";
inline constexpr uint32_t kPackageVersion = 0x10000;
inline constexpr AAX_CTypeID kManufacturerID = AAX_FourCC("Trlx");
inline constexpr AAX_CTypeID kProductID = AAX_FourCC("Plmo");
// Native and AudioSuite type IDs by configuration number (the order of the
// channel I/O list): stored as the bytes "1NFE2NFE1AFE2AFE".
inline constexpr int kMaxConfigurations = 2;
extern const AAX_CTypeID kNativeTypeIDs[kMaxConfigurations];
extern const AAX_CTypeID kAudioSuiteTypeIDs[kMaxConfigurations];

// The category bits of a category name (exact, case-sensitive); 0 for a name not in the table.
uint32_t CategoryBits(const char* name);
// The stem format of a channel count: 1 to 8 channels, else 0xFF9C0000 (no stem format).
int32_t StemFormatOfChannels(int channels);

// Describes the one effect, with the description values given (tests pass
// others). 0 or the OR of the failed calls' results.
AAX_Result DescribeEffect(AAX_ICollection* collection, const char* nameList, const char* manufacturerList,
                          const char* category, const char* channelIOList);

// The effect-parameters create procedure (procedure 0): a new plug-in as its
// effect-parameters interface (reference count 0: the host takes the first
// reference), or null when it cannot be made.
IACFUnknown* AAX_CALLBACK CreateAaxParameters();

}  // namespace tarlix_aax
