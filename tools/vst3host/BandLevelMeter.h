#pragma once

#include <vector>

#include "AudioFile.h"

// Measures the level of one frequency band of an audio file, independently
// of any plug-in: each channel runs through an RBJ audio-EQ-cookbook band-pass
// filter (constant 0 dB peak gain, centre hz, quality q; Direct Form I), and
// the filtered power is averaged over the channels. Levels are in dBFS of the
// RMS value (a full-scale sine at the centre reads -3.01 dB). Any thread.
class BandLevelMeter {
 public:
  // Meter values of the last block of a file, as the plug-in's editor shows
  // them: peak magnitude of each input channel (a mono file gives both) and of
  // the band-passed mid signal (L + R) / 2, all linear.
  struct BlockPeaks {
    double left, right, band;
  };

  BandLevelMeter(double hz, double q) : mHz(hz), mQ(q) {}

  // The band level of each whole second of the file (a last, partial second
  // included when it holds at least a tenth of a second), in dBFS.
  std::vector<double> PerSecondDb(const AudioFile& file) const;
  // The band level over the whole file, in dBFS.
  double OverallDb(const AudioFile& file) const;
  // The meter values of the file's last block of blockFrames frames.
  BlockPeaks LastBlockPeaks(const AudioFile& file, int blockFrames) const;

 private:
  // The band-passed signal of one channel.
  std::vector<double> Filter(const std::vector<double>& input, int rateHz) const;
  // The band-passed channels of the file.
  std::vector<std::vector<double>> FilterAll(const AudioFile& file) const;

  double mHz, mQ;
};
