// End to end through both modules: the built tp_vst3host renders the demo
// signal through the VST3 bundle and through the AAX bundle with the same
// settings, blocks, tempo and automation, and the two outputs are compared
// sample by sample; the AAX chunk saved by the tool restores the same sound.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "DirectDrive.h"

namespace {

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs tp_vst3host; answers its exit code and puts its output (stdout and stderr) into output.
int RunHost(const std::vector<std::string>& args, std::string* output = nullptr) {
  std::string command = Quote(TP_VST3HOST_PATH);
  for (const auto& a : args) command += " " + Quote(a);
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Temp(const std::string& name) { return ::testing::TempDir() + "aax_render_" + name; }

AudioFile Read(const std::string& path) {
  AudioFile file;
  std::string error;
  EXPECT_TRUE(file.Read(path, error)) << error;
  return file;
}

const std::vector<std::string> kSettings = {
    "--set",         "Frequency=1000", "--set",        "Gain=-12", "--set",     "Q=2",        "--set",
    "Threshold=-20", "--set",          "Auto speed=0", "--set",    "Speed=100", "--automate", "Gain=-6@4.2",
    "--automate",    "Q=3.5@6.05",     "--tempo",      "97",       "--block",   "512"};

class AaxRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!TP_TOOLS_HAVE_AAX_BUNDLE) return;
    ASSERT_EQ(RunHost({"--make-demo-signal", Temp("in.wav")}), 0);
  }
  void SetUp() override {
    if (!TP_TOOLS_HAVE_AAX_BUNDLE) GTEST_SKIP() << "no AAX bundle in this build";
  }
  static std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

TEST_F(AaxRender, BothFormatsGiveTheSameOutput) {
  std::string log;
  ASSERT_EQ(
      RunHost(With({Temp("in.wav"), Temp("vst3.wav"), "--plugin", TP_TOOLS_BUNDLE_DIR}, kSettings), &log), 0)
      << log;
  ASSERT_EQ(
      RunHost(With({Temp("in.wav"), Temp("aax.wav"), "--plugin", TP_TOOLS_AAX_BUNDLE_DIR}, kSettings), &log),
      0)
      << log;
  const AudioFile vst3 = Read(Temp("vst3.wav")), aax = Read(Temp("aax.wav"));
  ASSERT_EQ(vst3.Channels(), 2);
  ASSERT_EQ(aax.Channels(), 2);
  ASSERT_EQ(aax.Frames(), vst3.Frames());
  // The two start-ups differ by design: VST3 restores the defaults before the
  // processing set-up, while AAX's initialisation delivers no values, so the
  // engine starts on its own values (a 1000 Hz centre) and the band filters'
  // first glides start from another design. Once those glides and the
  // followers have settled (well within 0.25 s) the outputs are bit-identical;
  // the next test shows that the start-ups are the whole difference.
  const long long settled = aax.SampleRate() / 4;
  long long differing = 0;
  double largest = 0.0;
  for (int c = 0; c < 2; ++c)
    for (long long i = 0; i < aax.Frames(); ++i) {
      const double a = aax.Channel(c)[static_cast<size_t>(i)], v = vst3.Channel(c)[static_cast<size_t>(i)];
      if (i >= settled) {
        if (a != v) ++differing;
      } else {
        largest = std::max(largest, std::fabs(a - v));
      }
    }
  EXPECT_EQ(differing, 0);
  EXPECT_LT(largest, 1e-5);  // below -100 dBFS
}

// Each format's output is, bit for bit, what the plug-in class gives when it
// is started and driven the way that format's wrapper does it; so the two
// formats differ only by their start-ups, and the module adds nothing.
TEST_F(AaxRender, EachFormatGivesWhatTheClassGivesUnderItsStartUp) {
  using direct_drive::Change;
  using direct_drive::DriveDirectly;
  using direct_drive::StartUp;
  std::string log;
  ASSERT_EQ(
      RunHost(With({Temp("in.wav"), Temp("vst3-direct.wav"), "--plugin", TP_TOOLS_BUNDLE_DIR}, kSettings),
              &log),
      0)
      << log;
  ASSERT_EQ(
      RunHost(With({Temp("in.wav"), Temp("aax-direct.wav"), "--plugin", TP_TOOLS_AAX_BUNDLE_DIR}, kSettings),
              &log),
      0)
      << log;
  const AudioFile input = Read(Temp("in.wav"));
  const auto at = [&](double seconds) {
    return static_cast<long long>(std::floor(seconds * input.SampleRate()));
  };
  // kSettings by parameter index: Frequency 0, Gain 1, Q 2, Speed 3, Threshold 4, Auto speed 7.
  const std::vector<Change> changes = {{0, 0, 1000}, {0, 1, -12}, {0, 2, 2},        {0, 4, -20},
                                       {0, 7, 0},    {0, 3, 100}, {at(4.2), 1, -6}, {at(6.05), 2, 3.5}};
  struct Format {
    const char* name;
    std::string file;
    StartUp startUp;
  };
  for (const Format& f : {Format{"VST3", Temp("vst3-direct.wav"), StartUp::kVst3},
                          Format{"AAX", Temp("aax-direct.wav"), StartUp::kAax}}) {
    SCOPED_TRACE(f.name);
    const AudioFile rendered = Read(f.file);
    const AudioFile expected = DriveDirectly(input, 512, 97.0, changes, nullptr, f.startUp);
    ASSERT_EQ(rendered.Channels(), expected.Channels());
    ASSERT_EQ(rendered.Frames(), expected.Frames());
    for (int c = 0; c < rendered.Channels(); ++c) {
      long long differing = 0;
      for (long long i = 0; i < rendered.Frames(); ++i) {
        // The file holds 32-bit samples; the class's output is rounded as a host would.
        const float want = static_cast<float>(expected.Channel(c)[static_cast<size_t>(i)]);
        if (static_cast<float>(rendered.Channel(c)[static_cast<size_t>(i)]) != want) ++differing;
      }
      EXPECT_EQ(differing, 0) << "channel " << c;
    }
  }
}

TEST_F(AaxRender, TheSavedChunkRestoresTheSameSound) {
  std::string log;
  ASSERT_EQ(RunHost(With({Temp("in.wav"), Temp("set.wav"), "--plugin", TP_TOOLS_AAX_BUNDLE_DIR, "--state-out",
                          Temp("state.bin")},
                         {"--set", "Frequency=1000", "--set", "Gain=-12", "--set", "Q=2", "--set",
                          "Threshold=-20"}),
                    &log),
            0)
      << log;
  ASSERT_EQ(RunHost({Temp("in.wav"), Temp("restored.wav"), "--plugin", TP_TOOLS_AAX_BUNDLE_DIR, "--state-in",
                     Temp("state.bin")},
                    &log),
            0)
      << log;
  const AudioFile set = Read(Temp("set.wav")), restored = Read(Temp("restored.wav"));
  ASSERT_EQ(set.Frames(), restored.Frames());
  for (int c = 0; c < set.Channels(); ++c) EXPECT_EQ(set.Channel(c), restored.Channel(c)) << c;
}

TEST_F(AaxRender, BypassAndRefusedOptions) {
  std::string log;
  ASSERT_EQ(RunHost({Temp("in.wav"), Temp("bypass.wav"), "--plugin", TP_TOOLS_AAX_BUNDLE_DIR, "--bypass",
                     "--set", "Gain=15"},
                    &log),
            0)
      << log;
  const AudioFile in = Read(Temp("in.wav")), out = Read(Temp("bypass.wav"));
  for (int c = 0; c < 2; ++c) EXPECT_EQ(out.Channel(c), in.Channel(c)) << c;
  EXPECT_NE(RunHost({Temp("in.wav"), Temp("x.wav"), "--plugin", TP_TOOLS_AAX_BUNDLE_DIR, "--double"}, &log),
            0);
  EXPECT_NE(log.find("32-bit float samples only"), std::string::npos) << log;
  EXPECT_NE(RunHost({Temp("in.wav"), Temp("x.wav"), "--plugin", TP_TOOLS_AAX_BUNDLE_DIR, "--set", "Colour=3"},
                    &log),
            0);
  EXPECT_NE(log.find("no parameter 'Colour'"), std::string::npos) << log;
}

}  // namespace
