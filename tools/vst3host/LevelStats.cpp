/*
 * Computes each channel's peak and RMS in one pass over its samples, converts both to dBFS, and
 * prints them as a table with the input rows before the output rows.
 */
#include "LevelStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<LevelStats::Channel> LevelStats::Measure(const AudioFile& file) {
  std::vector<Channel> result;
  for (int c = 0; c < file.Channels(); ++c) {
    double peak = 0.0, sumSquares = 0.0;
    for (double s : file.Channel(c)) {
      peak = std::max(peak, std::fabs(s));
      sumSquares += s * s;
    }
    const double frames = static_cast<double>(file.Frames());
    // An empty file gives an RMS of 0 instead of dividing by zero, so both its levels print as
    // -inf.
    const double rms = frames > 0 ? std::sqrt(sumSquares / frames) : 0.0;
    result.push_back({ToDb(peak), ToDb(rms)});
  }
  return result;
}

double LevelStats::ToDb(double linear) {
  // A full-scale sine has peak 1.0, which is 0 dB, and RMS 0.707, about -3.01 dB.
  return linear > 0.0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

std::string LevelStats::FormatDb(double db, int width) {
  char text[32];
  if (std::isfinite(db))
    std::snprintf(text, sizeof text, "%*.2f", width, db);
  else
    std::snprintf(text, sizeof text, "%*s", width, db < 0 ? "-inf" : "inf");
  return text;
}

void LevelStats::PrintSummary(std::FILE* out, const AudioFile& input, const AudioFile& output) {
  static const char* const kStereoNames[] = {"L", "R"};
  std::fprintf(out, "levels (dBFS)   peak      RMS\n");
  const struct {
    const char* label;
    const AudioFile& file;
  } rows[] = {{"in ", input}, {"out", output}};
  for (const auto& row : rows) {
    const auto stats = Measure(row.file);
    for (size_t c = 0; c < stats.size(); ++c) {
      // A single channel is labelled M and two are L and R; any channel past the second gets "?".
      const char* name = stats.size() == 1 ? "M" : (c < 2 ? kStereoNames[c] : "?");
      std::fprintf(out, "  %s %s      %s %s\n", row.label, name, FormatDb(stats[c].peakDb, 8).c_str(),
                   FormatDb(stats[c].rmsDb, 8).c_str());
    }
  }
}
