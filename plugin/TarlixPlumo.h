#pragma once

#include "DynFilter.h"
#include "TarlixPlumoBase.h"
#include "TarlixPlumoParams.h"

// The plug-in: one band of dynamic equalization. Declares the nine parameters,
// owns the DSP engine, builds its editor when constructed, reconfigures the
// DSP at every processing set-up and runs it once per host block.
// The framework base is chosen by the build (the format being compiled).
class TarlixPlumo : public TarlixPlumoBase {
 public:
  // Host's control thread, under the creation lock (see CreatePluginInstance).
  TarlixPlumo();
  ~TarlixPlumo() override;

  // Host's control thread (processing set-up); takes the plug-in lock itself.
  void ResetProcessing() override;
  // Host's control thread (processing set-up), before ResetProcessing; takes
  // the plug-in lock itself. Reserves the DSP's buffers for the rate and block
  // size; false, with the running set-up untouched, when they cannot be had.
  bool ReserveProcessing(double sampleRateHz, int blockFrames) override;
  // Any thread, with the plug-in lock held by the caller.
  void ApplyParameterChange(int index, ParamChangeOrigin origin) override;
  // Audio thread, with the plug-in lock held by the caller.
  void ProcessAudioBlock(double** inputs, double** outputs, int frames) override;

  // Linear factor applied to both inputs before the DSP (Input Gain).
  double inputGain = 1.0;
  DynFilter dynFilter;
  // Host tempo in beats per minute seen by the last block (0 until a block reports one).
  double lastHostTempo = 0.0;
  // Editor control-list positions of the three level meters.
  int inputMeterLIndex = -1;
  int inputMeterRIndex = -1;
  int detectorMeterIndex = -1;

 private:
  void DeclareParameters();
  // The DSP's integer rate and oversampling factor for a host rate.
  static void ProcessingFormat(double hostRateHz, int* rateHz, int* factor);
  void ApplyAutoSpeed();
};

// The one way to make the plug-in: constructs it under a process-wide recursive
// lock, so that no two instances are ever constructed at once. Any thread.
TarlixPlumo* CreatePluginInstance();
