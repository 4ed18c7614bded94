#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "AudioFile.h"

namespace {

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "tools_audiofile_" + name; }

// Awkward doubles: random bits of every exponent range, signed zeros, tiny and huge values.
AudioFile AwkwardSignal(int channels, long long frames) {
  AudioFile file(channels, frames, 48000);
  std::mt19937_64 random(20240611);
  for (int c = 0; c < channels; ++c)
    for (long long i = 0; i < frames; ++i) {
      double v = std::ldexp(std::uniform_real_distribution<double>(-1.0, 1.0)(random),
                            static_cast<int>(random() % 40) - 30);
      if (i == 0) v = -0.0;
      if (i == 1) v = std::numeric_limits<double>::denorm_min();
      if (i == 2) v = 1.0 + std::numeric_limits<double>::epsilon();
      file.Channel(c)[static_cast<size_t>(i)] = v;
    }
  return file;
}

TEST(AudioFileTest, Float64WavRoundTripIsBitExact) {
  for (int channels : {1, 2}) {
    // Longer than the file's internal chunk, and not a multiple of it.
    const AudioFile written = AwkwardSignal(channels, 10007);
    std::string error;
    const std::string path = TempPath("f64.wav");
    ASSERT_TRUE(written.Write(path, AudioFile::SampleFormat::kFloat64, error)) << error;
    AudioFile read;
    ASSERT_TRUE(read.Read(path, error)) << error;
    ASSERT_EQ(read.Channels(), channels);
    ASSERT_EQ(read.Frames(), written.Frames());
    EXPECT_EQ(read.SampleRate(), 48000);
    for (int c = 0; c < channels; ++c)
      EXPECT_EQ(std::memcmp(read.Channel(c).data(), written.Channel(c).data(), sizeof(double) * 10007), 0)
          << "channel " << c;
  }
}

TEST(AudioFileTest, Float32WavKeepsFloatValuesAndIsAFloatWav) {
  AudioFile written = AwkwardSignal(2, 999);
  for (int c = 0; c < 2; ++c)
    for (double& v : written.Channel(c)) v = static_cast<float>(v);
  std::string error;
  const std::string path = TempPath("f32.wav");
  ASSERT_TRUE(written.Write(path, AudioFile::SampleFormat::kFloat32, error)) << error;
  SF_INFO info{};
  SNDFILE* raw = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  sf_close(raw);
  AudioFile read;
  ASSERT_TRUE(read.Read(path, error)) << error;
  for (int c = 0; c < 2; ++c) EXPECT_EQ(read.Channel(c), written.Channel(c));
}

TEST(AudioFileTest, IntegerPcmIsReadAsFullScaleDoubles) {
  const std::string path = TempPath("pcm16.wav");
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* raw = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(raw, nullptr);
  const short samples[] = {0, 16384, -32768, 32767};
  sf_writef_short(raw, samples, 4);
  sf_close(raw);
  AudioFile read;
  std::string error;
  ASSERT_TRUE(read.Read(path, error)) << error;
  ASSERT_EQ(read.Frames(), 4);
  EXPECT_EQ(read.SampleRate(), 22050);
  EXPECT_DOUBLE_EQ(read.Channel(0)[1], 0.5);
  EXPECT_DOUBLE_EQ(read.Channel(0)[2], -1.0);
}

TEST(AudioFileTest, FailuresAreReportedNotThrown) {
  AudioFile file;
  std::string error;
  EXPECT_FALSE(file.Read(TempPath("missing.wav"), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  EXPECT_EQ(file.Channels(), 0);

  const std::string junk = TempPath("junk.wav");
  FILE* f = std::fopen(junk.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("RIFF this is not audio", f);
  std::fclose(f);
  error.clear();
  EXPECT_FALSE(file.Read(junk, error));
  EXPECT_FALSE(error.empty());

  const AudioFile some(1, 10, 44100);
  error.clear();
  EXPECT_FALSE(some.Write("/nonexistent-folder/x.wav", AudioFile::SampleFormat::kFloat32, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  EXPECT_FALSE(AudioFile().Write(TempPath("empty.wav"), AudioFile::SampleFormat::kFloat32, error));
}

}  // namespace
