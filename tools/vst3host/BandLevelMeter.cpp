/*
 * Measures band levels by passing each channel through one biquad band-pass (Filter, applied per
 * channel by FilterAll). PerSecondDb and OverallDb sum the squared filtered samples, divide by the
 * frame count times the channel count, and convert the RMS to dB through LevelStats::ToDb.
 * LastBlockPeaks filters the averaged mid signal and scans only the final block for peaks.
 */
#include "BandLevelMeter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "LevelStats.h"

std::vector<double> BandLevelMeter::Filter(const std::vector<double>& input, int rateHz) const {
  // Cookbook band-pass, constant 0 dB peak gain, normalised by a0.
  const double w0 = 2.0 * std::numbers::pi * mHz / rateHz;
  // For this band-pass b1 is zero, so the x1 term never appears in the output sum.
  const double alpha = std::sin(w0) / (2.0 * mQ);
  const double a0 = 1.0 + alpha;
  const double b0 = alpha / a0, b2 = -alpha / a0;
  const double a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
  std::vector<double> out(input.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < input.size(); ++i) {
    const double x = input[i];
    // Direct Form I: past inputs and past outputs each keep their own two-sample history.
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    out[i] = y;
  }
  return out;
}

std::vector<std::vector<double>> BandLevelMeter::FilterAll(const AudioFile& file) const {
  std::vector<std::vector<double>> bands;
  for (int c = 0; c < file.Channels(); ++c) bands.push_back(Filter(file.Channel(c), file.SampleRate()));
  return bands;
}

std::vector<double> BandLevelMeter::PerSecondDb(const AudioFile& file) const {
  std::vector<double> result;
  if (file.Channels() < 1 || file.SampleRate() < 1) return result;
  const auto bands = FilterAll(file);
  const long long second = file.SampleRate();
  for (long long start = 0; start < file.Frames(); start += second) {
    const long long n = std::min(second, file.Frames() - start);
    // A short last piece is dropped when it holds under a tenth of a second. At 48000 Hz, 4000
    // frames are dropped but 4800 are kept.
    if (n * 10 < second) break;
    double power = 0.0;
    for (const auto& band : bands)
      for (long long i = start; i < start + n; ++i)
        power += band[static_cast<size_t>(i)] * band[static_cast<size_t>(i)];
    power /= static_cast<double>(n) * static_cast<double>(bands.size());
    result.push_back(LevelStats::ToDb(std::sqrt(power)));
  }
  return result;
}

double BandLevelMeter::OverallDb(const AudioFile& file) const {
  // Input with nothing in it gives the level of silence.
  if (file.Channels() < 1 || file.Frames() < 1 || file.SampleRate() < 1) return LevelStats::ToDb(0.0);
  double power = 0.0;
  for (const auto& band : FilterAll(file))
    for (double s : band) power += s * s;
  power /= static_cast<double>(file.Frames()) * file.Channels();
  return LevelStats::ToDb(std::sqrt(power));
}

BandLevelMeter::BlockPeaks BandLevelMeter::LastBlockPeaks(const AudioFile& file, int blockFrames) const {
  BlockPeaks peaks{0.0, 0.0, 0.0};
  if (file.Channels() < 1 || file.Frames() < 1 || file.SampleRate() < 1 || blockFrames < 1) return peaks;
  const auto& left = file.Channel(0);
  // A mono file uses channel 0 for both sides.
  const auto& right = file.Channel(file.Channels() > 1 ? 1 : 0);
  std::vector<double> mid(left.size());
  for (size_t i = 0; i < mid.size(); ++i) mid[i] = 0.5 * (left[i] + right[i]);
  // The whole mid signal is filtered so that the filter state entering the last block matches a
  // run from the start.
  const auto band = Filter(mid, file.SampleRate());
  // The blocks a host cuts the file into: the last one may be short.
  const long long frames = file.Frames();
  // Example: 1000 frames in blocks of 256 start the last block at 768, leaving 232 frames; 1024
  // frames also start it at 768, a full block.
  const long long start = ((frames - 1) / blockFrames) * blockFrames;
  for (long long i = start; i < frames; ++i) {
    const size_t k = static_cast<size_t>(i);
    peaks.left = std::max(peaks.left, std::fabs(left[k]));
    peaks.right = std::max(peaks.right, std::fabs(right[k]));
    peaks.band = std::max(peaks.band, std::fabs(band[k]));
  }
  return peaks;
}
