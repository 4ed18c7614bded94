/*
 * Checks AudioFile's reading and writing through libsndfile. Float WAVs written at 64 bits come
 * back bit for bit, and at 32 bits they keep values a float can hold. Integer PCM reads as doubles
 * scaled to full scale. ChooseEncoding maps an output extension to a container and sample format,
 * or refuses it with a message. FLAC's 24-bit samples round and clip, and failures come back as
 * false plus text rather than exceptions. Tests write into the gtest temp directory and often
 * reopen the file with libsndfile directly to see what landed on disk, with AwkwardSignal as the
 * shared data.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

#include "AudioFile.h"

namespace {

// Names are fixed per test, so a rerun writes to the same paths as the last one.
std::string TempPath(const std::string& name) { return ::testing::TempDir() + "tools_audiofile_" + name; }

// Awkward doubles: random bits of every exponent range, signed zeros, tiny and huge values.
AudioFile AwkwardSignal(int channels, long long frames) {
  // The rate of 48000 is what the round-trip test expects to read back.
  AudioFile file(channels, frames, 48000);
  // A fixed seed gives the same signal on every run, so a failure reproduces.
  std::mt19937_64 random(20240611);
  for (int c = 0; c < channels; ++c)
    for (long long i = 0; i < frames; ++i) {
      // The uniform value in [-1, 1) is scaled by 2^k, with k from -30 to 9 (random() % 40 gives
      // 0..39, minus 30). Magnitudes therefore reach from around 1e-9 to just under 512, well past
      // full scale.
      double v = std::ldexp(std::uniform_real_distribution<double>(-1.0, 1.0)(random),
                            static_cast<int>(random() % 40) - 30);
      // The first three frames are set to values that a lossy path would change: negative zero,
      // the smallest denormal, and the double just above 1 that no float can hold.
      if (i == 0) v = -0.0;
      if (i == 1) v = std::numeric_limits<double>::denorm_min();
      if (i == 2) v = 1.0 + std::numeric_limits<double>::epsilon();
      file.Channel(c)[static_cast<size_t>(i)] = v;
    }
  return file;
}

// Mono and stereo both must return every bit, including the sign of zero and the denormal.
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
    // memcmp rather than ==, because -0.0 == 0.0 holds and would hide a lost sign bit.
    for (int c = 0; c < channels; ++c)
      EXPECT_EQ(std::memcmp(read.Channel(c).data(), written.Channel(c).data(), sizeof(double) * 10007), 0)
          << "channel " << c;
  }
}

// The values are rounded to float first, so that a 32-bit file can hold them exactly and equality
// can be expected. For example, 1 + epsilon becomes 1.0f and the denormal becomes 0 before
// writing.
TEST(AudioFileTest, Float32WavKeepsFloatValuesAndIsAFloatWav) {
  AudioFile written = AwkwardSignal(2, 999);
  for (int c = 0; c < 2; ++c)
    for (double& v : written.Channel(c)) v = static_cast<float>(v);
  std::string error;
  const std::string path = TempPath("f32.wav");
  ASSERT_TRUE(written.Write(path, AudioFile::SampleFormat::kFloat32, error)) << error;
  // Opening the file with libsndfile itself, apart from AudioFile, shows that the header says
  // float WAV and not integer PCM.
  SF_INFO info{};
  SNDFILE* raw = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  sf_close(raw);
  AudioFile read;
  ASSERT_TRUE(read.Read(path, error)) << error;
  for (int c = 0; c < 2; ++c) EXPECT_EQ(read.Channel(c), written.Channel(c));
}

// The file is written through libsndfile's short interface, bypassing AudioFile, so only the read
// path is under test.
TEST(AudioFileTest, IntegerPcmIsReadAsFullScaleDoubles) {
  const std::string path = TempPath("pcm16.wav");
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* raw = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(raw, nullptr);
  // The expected 0.5 and -1.0 follow from scaling by 1/32768: 16384/32768 and -32768/32768. Frames
  // 0 and 3 are written but not checked.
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

// The container and sample format libsndfile finds in a file; 0 when it cannot open it.
int FormatOnDisk(const std::string& path) {
  // libsndfile wants format zeroed when a file is opened for reading, hence the value-initialised
  // SF_INFO.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return 0;
  sf_close(file);
  return info.format;
}

// ChooseEncoding takes the container from the extension in any letter case. With strict true, the
// wanted float format is kept and asked is true. With strict false, FLAC falls back to 24-bit PCM
// and Ogg to Vorbis, and asked is false. In every row asked equals strict.
TEST(AudioFileTest, TheExtensionNamesTheContainerAndItsBestSampleFormatIsWritten) {
  using SF = AudioFile::SampleFormat;
  const struct {
    const char* name;
    SF wanted;
    bool strict;
    int onDisk;
    bool asked;
  } cases[] = {
      {"plain.wav", SF::kFloat32, true, SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
      {"upper.WAV", SF::kFloat64, true, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, true},
      {"lossless.flac", SF::kFloat32, false, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false},
      {"mixed.FlaC", SF::kFloat64, false, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false},
      {"apple.aiff", SF::kFloat32, true, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, true},
      {"short.aif", SF::kFloat64, true, SF_FORMAT_AIFF | SF_FORMAT_DOUBLE, true},
      {"sun.au", SF::kFloat32, true, SF_FORMAT_AU | SF_FORMAT_FLOAT, true},
      {"core.caf", SF::kFloat64, true, SF_FORMAT_CAF | SF_FORMAT_DOUBLE, true},
      {"sony.w64", SF::kFloat32, true, SF_FORMAT_W64 | SF_FORMAT_FLOAT, true},
      {"broadcast.rf64", SF::kFloat32, true, SF_FORMAT_RF64 | SF_FORMAT_FLOAT, true},
      {"lossy.ogg", SF::kFloat32, false, SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
  };
  const AudioFile written = AwkwardSignal(2, 2000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(c.name);
    // Removed first, so the on-disk check sees only what this run wrote.
    std::remove(path.c_str());
    AudioFile::Encoding encoding;
    std::string error;
    ASSERT_TRUE(AudioFile::ChooseEncoding(path, 2, 48000, c.wanted, c.strict, encoding, error)) << error;
    EXPECT_EQ(encoding.asked, c.asked);
    EXPECT_FALSE(encoding.description.empty());
    ASSERT_TRUE(written.Write(path, encoding, error)) << error;
    EXPECT_EQ(FormatOnDisk(path), c.onDisk);
    AudioFile read;
    ASSERT_TRUE(read.Read(path, error)) << error;
    EXPECT_EQ(read.Channels(), 2);
    EXPECT_EQ(read.Frames(), 2000);
  }
}

// Each unusable name must be refused by both WritesExtensionOf and ChooseEncoding with the same
// phrase. The message must list the extensions that can be written.
TEST(AudioFileTest, AnOutputNameWithoutAWrittenTypeIsRefused) {
  using SF = AudioFile::SampleFormat;
  const struct {
    std::string path;
    SF wanted;
    const char* says;
  } cases[] = {
      {"no-extension", SF::kFloat32, "has no extension"},
      {"notes.txt", SF::kFloat32, "does not write .txt files"},
      {"folder.flac/inside", SF::kFloat32, "has no extension"},
      {".flac", SF::kFloat32, "has no extension"},  // a hidden file's name, not an extension
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    AudioFile::Encoding encoding;
    std::string error;
    EXPECT_FALSE(AudioFile::WritesExtensionOf(c.path, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // The refusal names what can be written.
    EXPECT_NE(error.find(".flac"), std::string::npos) << error;
    EXPECT_NE(error.find(".wav"), std::string::npos) << error;
    error.clear();
    // Cleared so that the search below cannot match the text of the call above.
    EXPECT_FALSE(AudioFile::ChooseEncoding(c.path, 2, 44100, c.wanted, false, encoding, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // A sample format asked for explicitly is never changed behind the caller's back.
  for (SF wanted : {SF::kFloat32, SF::kFloat64}) {
    AudioFile::Encoding encoding;
    std::string error;
    // With strict true and FLAC, which holds no float samples, the refusal must name both the
    // wanted float and FLAC's 24 bit.
    EXPECT_FALSE(AudioFile::ChooseEncoding("x.flac", 2, 44100, wanted, true, encoding, error));
    EXPECT_NE(error.find("float"), std::string::npos) << error;
    EXPECT_NE(error.find("24 bit"), std::string::npos) << error;
  }
  // A container that takes no stereo audio at all.
  AudioFile::Encoding encoding;
  std::string error;
  // The .xi container is known, yet takes no 2-channel audio, so the refusal is about channels and
  // not the extension.
  EXPECT_FALSE(AudioFile::ChooseEncoding("x.xi", 2, 44100, SF::kFloat32, false, encoding, error));
  EXPECT_NE(error.find("2-channel"), std::string::npos) << error;
  const AudioFile some(2, 10, 44100);
  // Write given a plain SampleFormat does not fall back, so FLAC with float fails. FormatOnDisk
  // returning 0 shows that no openable file was left behind.
  EXPECT_FALSE(some.Write(TempPath("strict.flac"), SF::kFloat32, error));
  EXPECT_EQ(FormatOnDisk(TempPath("strict.flac")), 0);
}

// 24-bit PCM (FLAC) keeps every sample to half a step of 2^-23 of full scale,
// and a sample beyond full scale clips to the largest value of its sign instead
// of wrapping round to the other one.
TEST(AudioFileTest, TwentyFourBitSamplesRoundToTheNearestStepAndClipAtFullScale) {
  AudioFile written(1, 50000, 44100);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (double& v : written.Channel(0)) v = uniform(random);
  // The first seven samples are replaced by out-of-range and edge values; the rest stay random in
  // [-1, 1).
  const double overRange[] = {1.5, -1.5, 3.0, -7.0, 1.0, -1.0, 0.5};
  for (size_t i = 0; i < std::size(overRange); ++i) written.Channel(0)[i] = overRange[i];
  const std::string path = TempPath("clip.flac");
  std::string error;
  AudioFile::Encoding encoding;
  ASSERT_TRUE(
      AudioFile::ChooseEncoding(path, 1, 44100, AudioFile::SampleFormat::kFloat32, false, encoding, error))
      << error;
  ASSERT_TRUE(written.Write(path, encoding, error)) << error;
  AudioFile read;
  ASSERT_TRUE(read.Read(path, error)) << error;
  ASSERT_EQ(read.Frames(), written.Frames());
  const double step = std::ldexp(1.0, -23);
  const double largest = 8388607 * step;  // 2^23 - 1 steps: the top of 24-bit two's complement
  // Traced: 1.5, 3.0 and 1.0 clip to largest, 1 - 2^-23, since +1.0 has no 24-bit code. -1.5 and
  // -7.0 clip to -1.0, which is exact, and 0.5 is exact.
  const double expected[] = {largest, -1.0, largest, -1.0, largest, -1.0, 0.5};
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(read.Channel(0)[i], expected[i]) << "sample " << i << " was " << overRange[i];
  double worst = 0.0;
  // Random values in (largest, 1) clip as well, hence the min. Everything else must land within
  // half a step.
  for (size_t i = std::size(overRange); i < written.Channel(0).size(); ++i)
    worst = std::max(worst, std::fabs(read.Channel(0)[i] - std::min(written.Channel(0)[i], largest)));
  EXPECT_LE(worst, step / 2);
}

// Every failure must return false with text in error and throw nothing. A failed read leaves zero
// channels.
TEST(AudioFileTest, FailuresAreReportedNotThrown) {
  AudioFile file;
  std::string error;
  EXPECT_FALSE(file.Read(TempPath("missing.wav"), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  EXPECT_EQ(file.Channels(), 0);

  const std::string junk = TempPath("junk.wav");
  FILE* f = std::fopen(junk.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The file starts with RIFF but has no valid header, so the read fails on its content and not on
  // a missing file.
  std::fputs("RIFF this is not audio", f);
  std::fclose(f);
  error.clear();
  EXPECT_FALSE(file.Read(junk, error));
  EXPECT_FALSE(error.empty());

  const AudioFile some(1, 10, 44100);
  error.clear();
  EXPECT_FALSE(some.Write("/nonexistent-folder/x.wav", AudioFile::SampleFormat::kFloat32, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  // A default-constructed AudioFile has nothing to write and must be refused as well.
  EXPECT_FALSE(AudioFile().Write(TempPath("empty.wav"), AudioFile::SampleFormat::kFloat32, error));
}

}  // namespace
