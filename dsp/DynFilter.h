#pragma once

#include <memory>

#include "AudioProcessor.h"
#include "DirectFormII.h"
#include "EnvelopeFollower.h"
#include "RbjBandShelf.h"
#include "SmoothedFilterDesign.h"

// The dynamic band: one RBJ cookbook peaking band (gain in dB, Q, centre in
// Hz) whose gain is set anew for every oversampled block from a band-limited
// detector. A detector band shelf boosted by |userGainDb| filters a copy of the
// block; the difference from the mid signal, scaled, is the band content. Two
// envelope followers track the mid signal and the band content; their block
// peaks (x 1.566751070108135, +3.9 dB) are compared with the threshold
// (manual, or the input peak with autoThreshold) and a gain computer with
// ratio 100 gives a gain between 0 dB and userGainDb: a negative gain cuts
// while the band lies above the threshold, a positive one boosts while it lies
// below. setMode applies the full userGainDb. Both shelves glide their
// parameters over 1024 samples. Levels are linear; the processing rate is the
// frame's baseRate x oversampling.
//
// Threads: the plug-in writes the fields and calls the update operations under
// its plug-in lock, from the user-interface or the audio thread; the frame
// calls ProcessSamples on the audio thread. Nothing here allocates after
// SetOversampling.
class DynFilter final : public AudioProcessor {
 public:
  using BandShelfFilter = Dsp::SmoothedFilterDesign<Dsp::RBJ::Design::BandShelf, 2, Dsp::DirectFormII>;

  static constexpr int kDetectorBufferSamples = 16384;
  static constexpr int kGlideSamples = 1024;
  static constexpr double kPeakScale = 1.566751070108135;
  static constexpr double kGainLimitDb = 15.0;
  static constexpr double kRatio = 100.0;

  // Frame defaults (44100 Hz, factor 1, 512 frames); shelves without parameters;
  // followers at 0 with the coefficients for 400 ms at 44100 Hz.
  DynFilter();
  ~DynFilter();

  // Audio thread, from ProcessHostBlock. Processes both channels in place.
  void ProcessSamples(double** channels, int n) noexcept override;
  // Set-up, from SetOversampling: shelves follow the new rate; followers take
  // it for their next coefficient computation; detector buffers sized.
  void OnOversamplingChange() override;

  // Any thread holding the plug-in lock; no allocation. Gives both shelves a
  // new parameter set from frequencyHz, q, dynamicGainDb and |userGainDb|.
  void UpdateShelfFilters() noexcept;
  // Any thread holding the plug-in lock; no allocation. Recomputes the four
  // follower coefficients from speedMs and each follower's sampleRate.
  void UpdateEnvelopeCoefficients() noexcept;

  // The gain computer: the gain in dB (between 0 and userGainDb) for a
  // detector peak against a threshold, without set mode.
  static double ComputeGainDb(double detectorPeak, double thresholdLevel, double userGainDb) noexcept;
  // Follower coefficient for a rate in Hz and a time in ms: 99 % of a step
  // covered after timeMs. Limited to 0 ... 1 (a non-positive or infinite time
  // or rate holds or jumps rather than diverging).
  static double FollowerCoefficient(int32_t rateHz, double timeMs) noexcept;
  // Band shelf bandwidth in octaves for a quality factor, kept to 6 decimals.
  static double BandwidthFromQ(double quality) noexcept;

  // Set-up (caller holds the plug-in lock). The frame's work buffers and the
  // detector buffers made big enough for blocks of maxFrames host frames at
  // factor, so that SetOversampling with them allocates nothing. False when the
  // memory cannot be had; the running configuration is untouched either way.
  bool ReserveBuffers(int maxFrames, int factor);

  // Samples per channel that the detector buffers hold.
  int DetectorCapacity() const { return detectorCapacity; }

  double userGainDb;
  double dynamicGainDb;
  double frequencyHz;
  double q;
  double speedMs;
  double threshold;
  double* detectorBuffers[2];
  double inputEnvelopePeak;
  double detectorEnvelopePeak;
  double thresholdUsed;
  bool autoThreshold;
  bool setMode;
  std::unique_ptr<BandShelfFilter> mainFilter;
  std::unique_ptr<BandShelfFilter> detectorFilter;
  EnvelopeFollower inputEnvelope;
  EnvelopeFollower detectorEnvelope;

 private:
  void ProcessBlock(double** channels, int n) noexcept;
  // Audio thread, once per block: clears the shelf and follower histories
  // that are not finite and bounded.
  void ClearNonFiniteHistories() noexcept;
  // Grows the detector buffers to samples each; false (the old ones kept) when the memory cannot be had.
  bool ResizeDetectorBuffers(int64_t samples);

  int detectorCapacity = 0;
  // The last q and its bandwidth, the last userGainDb and its band scale.
  bool bandwidthKnown = false, bandScaleKnown = false;
  // Whether the main shelf's sections stayed as they were over the last block.
  bool mainGuessHeld = true;
  double bandwidthQ = 0.0, bandwidthOfQ = 0.0;
  double bandScaleGainDb = 0.0, bandScaleOfGain = 0.0;
};
