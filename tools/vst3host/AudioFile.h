#pragma once

#include <string>
#include <vector>

// An audio file held in memory as one array of double-precision samples per
// channel (full scale 1.0). With libsndfile it reads any format libsndfile
// knows and writes the container that the file name's extension names (WAV,
// FLAC, AIFF, ...); the build without it reads and writes WAV only. The
// sample format written is the one asked for when the container takes it
// (32-bit or 64-bit IEEE floats; 64-bit keeps every double exactly), else the
// container's best (FLAC: 24-bit PCM), clipped at full scale rather than
// wrapped. Any thread; no shared state.
class AudioFile {
 public:
  enum class SampleFormat { kFloat32, kFloat64 };

  // How a file is to be written: a container and a sample encoding.
  struct Encoding {
    int code = 0;             // the writer's own format code
    std::string description;  // the container and the samples, e.g. "FLAC ..., Signed 24 bit PCM"
    bool asked = true;        // false: the container's best sample format stands in for the one asked
  };

  AudioFile() = default;
  // channels silent channels of frames frames at rateHz.
  AudioFile(int channels, long long frames, int rateHz);

  // Whether this build writes the container that path's extension names
  // (any case); false with a message naming the extensions it writes.
  static bool WritesExtensionOf(const std::string& path, std::string& error);
  // The encoding for channels of audio at rateHz written to path: the
  // container of its extension with `wanted` samples, or, unless `strict`,
  // the best sample format the container takes. False with a message when
  // the extension names nothing this build writes, or nothing fits.
  static bool ChooseEncoding(const std::string& path, int channels, int rateHz, SampleFormat wanted,
                             bool strict, Encoding& encoding, std::string& error);

  // Reads path. On failure answers false with a message in error and leaves this file empty.
  bool Read(const std::string& path, std::string& error);
  // Writes the file with an encoding chosen for path; false with a message in error on failure.
  bool Write(const std::string& path, const Encoding& encoding, std::string& error) const;
  // Writes the file in the container path's extension names with exactly this sample format.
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
