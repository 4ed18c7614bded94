#include "AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr sf_count_t kChunkFrames = 4096;

}  // namespace

AudioFile::AudioFile(int channels, long long frames, int rateHz)
    : mData(static_cast<size_t>(channels > 0 ? channels : 0),
            std::vector<double>(static_cast<size_t>(frames > 0 ? frames : 0), 0.0)),
      mRateHz(rateHz) {}

bool AudioFile::Read(const std::string& path, std::string& error) {
  mData.clear();
  mRateHz = 0;
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
    error = path + ": no audio in the file";
    return false;
  }
  std::vector<std::vector<double>> data(static_cast<size_t>(info.channels));
  for (auto& channel : data) channel.reserve(static_cast<size_t>(info.frames));
  std::vector<double> chunk(static_cast<size_t>(kChunkFrames * info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_double(file.get(), chunk.data(), kChunkFrames);
    if (got <= 0) break;
    for (int c = 0; c < info.channels; ++c) {
      auto& channel = data[static_cast<size_t>(c)];
      for (sf_count_t f = 0; f < got; ++f)
        channel.push_back(chunk[static_cast<size_t>(f * info.channels + c)]);
    }
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    error = "cannot read " + path + ": " + sf_strerror(file.get());
    return false;
  }
  mData = std::move(data);
  mRateHz = info.samplerate;
  return true;
}

bool AudioFile::Write(const std::string& path, SampleFormat format, std::string& error) const {
  if (mData.empty() || mRateHz < 1) {
    error = "nothing to write to " + path;
    return false;
  }
  SF_INFO info{};
  info.samplerate = mRateHz;
  info.channels = Channels();
  info.format = SF_FORMAT_WAV | (format == SampleFormat::kFloat64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
  SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  const int channels = Channels();
  const long long frames = Frames();
  std::vector<double> chunk(static_cast<size_t>(kChunkFrames * channels));
  for (long long start = 0; start < frames; start += kChunkFrames) {
    const long long n = std::min<long long>(kChunkFrames, frames - start);
    for (long long f = 0; f < n; ++f)
      for (int c = 0; c < channels; ++c)
        chunk[static_cast<size_t>(f * channels + c)] =
            mData[static_cast<size_t>(c)][static_cast<size_t>(start + f)];
    if (sf_writef_double(file.get(), chunk.data(), n) != n) {
      error = "cannot write " + path + ": " + sf_strerror(file.get());
      return false;
    }
  }
  if (sf_close(file.release()) != 0) {
    error = "cannot finish " + path;
    return false;
  }
  return true;
}
