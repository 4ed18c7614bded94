#pragma once

// Parameter indices. They order the saved state and give the hosts' identifiers.
enum TarlixPlumoParam {
  ParamFrequency = 0,
  ParamGain = 1,
  ParamQ = 2,
  ParamSpeed = 3,
  ParamThreshold = 4,
  ParamSetMode = 5,
  ParamAutoThreshold = 6,
  ParamAutoSpeed = 7,
  ParamInputGain = 8,
  kNumParams = 9
};

// Identity shared by the plug-in class and the format bindings.
namespace tarlix {
inline constexpr const char* kEffectName = "TarlixPlumo";
inline constexpr const char* kProductName = "";
inline constexpr const char* kMakerName = "Tarlix";
inline constexpr int kVersion = 0x00010000;
inline constexpr const char* kVersionText = "1.0.0";
inline constexpr int kUniqueId = ('P' << 24) | ('l' << 16) | ('m' << 8) | 'o';
inline constexpr int kMakerId = ('T' << 24) | ('r' << 16) | ('l' << 8) | 'x';
inline constexpr const char* kChannelIO = "1-1 2-2";
inline constexpr int kNumPresets = 1;
inline constexpr int kLatency = 0;
}  // namespace tarlix
