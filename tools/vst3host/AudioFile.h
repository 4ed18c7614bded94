#pragma once

#include <string>
#include <vector>

// An audio file held in memory as one array of double-precision samples per
// channel (full scale 1.0), read and written with libsndfile. Reading takes
// any format libsndfile knows; writing makes a WAV file of 32-bit or 64-bit
// IEEE floats (64-bit keeps every double exactly). Any thread; no shared state.
class AudioFile {
 public:
  enum class SampleFormat { kFloat32, kFloat64 };

  AudioFile() = default;
  // channels silent channels of frames frames at rateHz.
  AudioFile(int channels, long long frames, int rateHz);

  // Reads path. On failure answers false with a message in error and leaves this file empty.
  bool Read(const std::string& path, std::string& error);
  // Writes the file as WAV in the given sample format; false with a message in error on failure.
  bool Write(const std::string& path, SampleFormat format, std::string& error) const;

  int Channels() const { return static_cast<int>(mData.size()); }
  long long Frames() const { return mData.empty() ? 0 : static_cast<long long>(mData[0].size()); }
  int SampleRate() const { return mRateHz; }
  double Seconds() const { return mRateHz > 0 ? static_cast<double>(Frames()) / mRateHz : 0.0; }
  std::vector<double>& Channel(int index) { return mData[static_cast<size_t>(index)]; }
  const std::vector<double>& Channel(int index) const { return mData[static_cast<size_t>(index)]; }

 private:
  std::vector<std::vector<double>> mData;
  int mRateHz = 0;
};
