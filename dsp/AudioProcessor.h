#pragma once

#include <cstdint>
#include <memory>

#include "DirectFormII.h"
#include "FilterDesign.h"
#include "LegendreLowPass.h"
#include "WDL_HeapBuf.h"
#include "WDL_Mutex.h"
#include "WDL_PtrList.h"

// The DSP engine's processing frame: takes a host block of exactly two
// channels of doubles and processes it in place: input gain, integer
// oversampling (zero-stuffing, then an 8th-order Legendre low-pass), per
// channel block peaks, a dry copy, the subclass's processing at the
// oversampled rate, dry/wet mix, output gain, and the way back (the same
// low-pass, then decimation). Levels are linear (1.0 = full scale); rates in Hz.
//
// Limits: the work buffers hold maxBlockFrames x oversampling samples per
// channel, sized at SetOversampling; longer host blocks are processed in
// slices that fit. The frame has no lock on the audio path: its owner keeps
// processing and reconfiguration apart (the plug-in lock); `lock` is held
// only while the buffers are resized.
//
// Destroyed only through its complete type (no virtual destructor).
class AudioProcessor {
 public:
  using OversamplingFilter = Dsp::FilterDesign<Dsp::Legendre::Design::LowPass<8>, 2, Dsp::DirectFormII>;

  static constexpr int kChannels = 2;

  AudioProcessor(const AudioProcessor&) = delete;
  AudioProcessor& operator=(const AudioProcessor&) = delete;

  // Set-up (user-interface thread, caller holds the plug-in lock). Applies the
  // stored rate and block size with the factor (below 1 counts as 1): filters
  // redesigned, meters cleared, buffers resized, subclass informed, meter fall
  // recomputed. Allocates.
  virtual void SetOversampling(int factor);
  // Any thread holding the plug-in lock. preGain := the linear value of dB.
  virtual void SetInputGain(double dB);
  // Any thread holding the plug-in lock. postGain := the linear value of dB.
  virtual void SetOutputGain(double dB);
  // Any thread holding the plug-in lock. Wet share of the output, not clamped.
  virtual void SetMix(double newMix);
  // Set-up. Stores the host rate only; SetOversampling applies it.
  virtual void SetBaseRate(int rate);
  // Set-up. Stores the largest host block only; SetOversampling applies it.
  virtual void SetMaxBlockFrames(int frames);
  // Audio thread. The subclass's processing of both channels, n samples each,
  // in place, at the oversampled rate.
  virtual void ProcessSamples(double** channels, int n) noexcept = 0;
  // Set-up, from SetOversampling only: follow a new oversampled rate.
  virtual void OnOversamplingChange() = 0;

  // Audio thread. Processes io[0] and io[1], nFrames each, in place. No
  // allocation, no lock. nFrames < 1 or missing channels do nothing.
  void ProcessHostBlock(double** io, int nFrames) noexcept;

  // Set-up. Redesigns both low-passes, clears the meter fields, resizes the buffers.
  void UpdateResampling();

  // Set-up (caller holds the plug-in lock). Makes the four work buffers big
  // enough for blocks of maxFrames host frames at factor, so that applying
  // that configuration later allocates nothing; sizes and configuration stay.
  // False when the memory cannot be had (what was grown stays grown).
  bool ReserveWorkBuffers(int maxFrames, int factor);
  // Bytes per work buffer for blocks of maxFrames host frames at factor (below 1
  // counts as 1): cut to the largest whole number of frames whose byte count
  // fits a 32-bit int.
  static int WorkBufferBytes(int maxFrames, int factor);

  // Audio thread. Zero-stuffs in (n / oversampling samples per channel) into
  // out (n samples) with gain oversampling, then low-passes out in place.
  void Upsample(double** in, double** out, int n) noexcept;
  // Audio thread. Low-passes in (n samples) in place, then keeps the first of
  // every group of oversampling samples in out.
  void Downsample(double** in, double** out, int n) noexcept;

  // Any thread. peaks[c] := the largest |channels[c][i]| of n samples; NaN
  // samples are passed over, silence gives 0.
  static void FindPeaks(double** channels, int n, double* peaks) noexcept;

  // The oversampled rate baseRate x oversampling, formed without overflow.
  int64_t ProcessingRate() const { return static_cast<int64_t>(baseRate) * oversampling; }

  int32_t baseRate;
  int32_t oversampling;
  int32_t maxBlockFrames;
  double postGain;
  double preGain;
  double mix;
  std::unique_ptr<OversamplingFilter> upFilter;
  std::unique_ptr<OversamplingFilter> downFilter;
  double inputPeak[kChannels];
  double inputMeter[kChannels];
  double meterFallTime;
  double decayPerSample;
  double decayPerBlock;
  WDL_PtrList<WDL_HeapBuf> dryBuffers;
  WDL_PtrList<WDL_HeapBuf> wetBuffers;
  WDL_Mutex lock;

 protected:
  AudioProcessor();
  ~AudioProcessor();

 private:
  // Frames per slice that all four buffers can hold at the current factor.
  int SliceCapacityFrames() const noexcept;
  void ProcessSlice(double** io, int nFrames, bool firstSlice) noexcept;
  // Upsample, then FindPeaks on its output, in one pass where the filter allows.
  void UpsampleAndFindPeaks(double** in, double** out, int n, double* peaks) noexcept;
  // At factor 2: the mix (when mixes) and the output gain (when not 1) of
  // wet and dry, then Downsample into out, in one pass where the filter allows.
  void MixAndDownsampleByTwo(double** wet, double** dry, double** out, int n, bool mixes) noexcept;
  // Audio thread, once per host block: clears the low-pass histories that are
  // not finite and bounded.
  void ClearNonFiniteHistories() noexcept;
};
