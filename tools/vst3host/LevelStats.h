#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "AudioFile.h"

// Peak and RMS level of each channel of an audio file, in dBFS (20·log10 of
// the linear value, full scale 1.0 = 0 dBFS; silence gives -infinity). Any thread.
class LevelStats {
 public:
  struct Channel {
    double peakDb;
    double rmsDb;
  };

  // Measures every channel of file over all its frames.
  static std::vector<Channel> Measure(const AudioFile& file);
  // dB of a linear amplitude; -infinity for 0.
  static double ToDb(double linear);
  // "-6.02" or "-inf", right-aligned in width characters.
  static std::string FormatDb(double db, int width);
  // Prints the summary of input and output levels to out.
  static void PrintSummary(std::FILE* out, const AudioFile& input, const AudioFile& output);
};
