#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AaxHost.h"
#include "AudioFile.h"
#include "HostOptions.h"

// The offline host for an AAX module (a .aaxplugin bundle): the same options
// as for VST3, spoken through the AAX interfaces. The module is registered
// and its description read back; the component whose stem formats match the
// file's channel count (mono or stereo) is created through procedure 0 and
// initialised with a controller at the file's rate; then, as a host does, the
// parameters' default values are applied, a state file (--state-in, the AAX
// chunk's data) is set as the chunk, --set values and --bypass (through the
// master-bypass parameter) arrive as parameter updates before the first
// render, automation points as updates before the render of the block that
// holds them, the tempo through the transport, and the audio goes through the
// registered render procedure block by block in 32-bit samples. --state-out
// writes the chunk's data. 64-bit samples do not exist in AAX: --double is refused.
//
// Parameter names: a parameter's name (any case) or its AAX identifier
// ("1" to "9", "MasterBypassID"). A value is read through the parameter's
// own text parsing; a two-state parameter that cannot read a number takes 0
// as its first state and any other number as its second.
class AaxOfflineHost {
 public:
  using Progress = std::function<void(long long done, long long total)>;

  void SetProgress(Progress progress) { mProgress = std::move(progress); }
  // Renders input through a new instance of the module's effect into output.
  // On failure false with a message in error; warnings in Warnings().
  bool Render(aax_host::AaxModule& module, const HostOptions& options, const AudioFile& input,
              AudioFile& output, std::string& error);
  const std::vector<std::string>& Warnings() const { return mWarnings; }
  // Writes the chunk saved at the end of Render (with --state-out) to path.
  bool WriteState(const std::string& path, std::string& error) const;

 private:
  struct Change {
    long long frame;
    std::string id;
    double normalized;
  };
  const aax_host::HostParameter* FindParam(const aax_host::AaxInstance& instance,
                                           const std::string& name) const;
  bool Normalized(aax_host::AaxInstance& instance, const aax_host::HostParameter& p, double plain,
                  double& normalized) const;

  std::vector<std::string> mWarnings;
  std::vector<uint8_t> mSavedState;
  Progress mProgress;
};
