#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "HostOptions.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"
#include "vst3/IPluginFactory.h"
#include "vst3/IPtr.h"
#include "vst3/hosting/EventList.h"
#include "vst3/hosting/HostApplication.h"
#include "vst3/hosting/ParameterChanges.h"
#include "vst3/hosting/RecordingComponentHandler.h"

// An offline VST3 host for one plug-in instance: it creates the factory's
// first audio-module class and drives it only through its VST3 interfaces, in
// the order a real host uses (create, initialize with a host context, the
// processor and edit-controller interfaces, component state to the controller,
// component handler, bus arrangements, processing set-up, state restore,
// bus activation, setActive, setProcessing, process calls, then the same
// steps backwards). The file's channel count (1 or 2) picks mono or stereo
// buses; samples are 32-bit or 64-bit floats; the process context carries a
// steady tempo and a running transport. Parameter values set before the start
// arrive as changes at offset 0 of the first process call (and on the
// controller through setParamNormalized); automation points arrive at their
// offset inside the block that contains them.
//
// Limits: effects whose edit controller is the component itself (single-
// component effects) or answers through queryInterface; main buses only carry
// audio, other buses get silence. User-interface thread; process calls run on
// the calling thread too (offline).
class OfflineHost {
 public:
  // Called after every block with the frames done and the total.
  using Progress = std::function<void(long long done, long long total)>;

  OfflineHost() = default;
  ~OfflineHost() { TearDown(); }
  OfflineHost(const OfflineHost&) = delete;
  OfflineHost& operator=(const OfflineHost&) = delete;

  void SetProgress(Progress progress) { mProgress = std::move(progress); }

  // Renders input through a new instance of the factory's first audio-module
  // class with the options into output (same channels, frames and rate), then
  // tears the instance down (taking its state first when --state-out asks for
  // it; WriteState writes it). On failure answers false with a message in
  // error; warnings (ignored automation points) are collected in Warnings().
  bool Render(Steinberg::IPluginFactory* factory, const HostOptions& options, const AudioFile& input,
              AudioFile& output, std::string& error);
  // Writes the state taken by the last Render to path; false with a message
  // when the plug-in did not give one or the file cannot be written.
  bool WriteState(const std::string& path, std::string& error) const;

  const std::vector<std::string>& Warnings() const { return mWarnings; }

 private:
  struct ParamInfo {
    Steinberg::Vst::ParamID id;
    std::string title;
    int32_t flags;
  };
  struct Change {
    long long frame;
    Steinberg::Vst::ParamID id;
    double normalized;
  };

  bool Create(Steinberg::IPluginFactory* factory, std::string& error);
  bool Prepare(const HostOptions& options, const AudioFile& input, std::string& error);
  bool ScheduleChanges(const HostOptions& options, const AudioFile& input, std::string& error);
  bool RestoreState(const std::string& path, std::string& error);
  void SaveState();
  bool Process(const HostOptions& options, const AudioFile& input, AudioFile& output, std::string& error);
  const ParamInfo* FindParam(const std::string& name) const;
  void TearDown();

  Steinberg::IPtr<Steinberg::Vst::HostApplication> mHostContext;
  Steinberg::IPtr<Steinberg::Vst::RecordingComponentHandler> mHandler;
  Steinberg::IPtr<Steinberg::Vst::IComponent> mComponent;
  Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> mProcessor;
  Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
  bool mInitialized = false, mHandlerSet = false, mBusesActive = false, mActive = false, mProcessing = false;

  std::vector<ParamInfo> mParams;
  std::vector<Change> mChanges;  // sorted by frame
  std::vector<std::string> mWarnings;
  std::vector<Steinberg::uint8> mSavedState;
  std::string mStateError;
  Progress mProgress;
};
