// End to end: the built tp_vst3host runs a file through the built bundle, and
// the result is compared with the plug-in class driven directly the way the
// VST3 wrapper drives it (same blocks, same parameter changes, same tempo).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "DirectDrive.h"

namespace {

using direct_drive::Change;
using direct_drive::DriveDirectly;

struct ToolRun {
  int exitCode;
  std::string output;  // stdout and stderr together
};

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs tp_vst3host with args (in the folder cwd when given) and collects its exit code and output.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& cwd = "") {
  std::string command = (cwd.empty() ? "" : "cd " + Quote(cwd) + " && ") + Quote(TP_VST3HOST_PATH);
  for (const auto& a : args) command += " " + Quote(a);
  command += " 2>&1";
  ToolRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "tools_render_" + name; }

// 1.5 s of a swelling 1 kHz tone over noise, float-exact values (so that a
// 32-bit host passes them unchanged); the right channel differs from the left.
AudioFile TestSignal(int channels, int rateHz = 44100) {
  AudioFile file(channels, static_cast<long long>(1.5 * rateHz), rateHz);
  uint32_t lcg = 12345;
  for (int c = 0; c < channels; ++c)
    for (size_t i = 0; i < file.Channel(c).size(); ++i) {
      lcg = lcg * 1664525u + 1013904223u;
      const double noise = (static_cast<double>(lcg >> 8) / 8388608.0 - 1.0) * 0.05;
      const double t = static_cast<double>(i) / rateHz;
      const double tone =
          0.6 * std::sin(std::numbers::pi * t / 1.5) * std::sin(2.0 * std::numbers::pi * 1000.0 * t + c);
      file.Channel(c)[i] = static_cast<float>(tone + noise);
    }
  return file;
}

// The largest difference between two files of the same shape.
double MaxDifference(const AudioFile& a, const AudioFile& b) {
  double worst = 0.0;
  for (int c = 0; c < a.Channels(); ++c)
    for (size_t i = 0; i < a.Channel(c).size(); ++i)
      worst = std::max(worst, std::fabs(a.Channel(c)[i] - b.Channel(c)[i]));
  return worst;
}

// The whole content of a file; empty when there is none.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The container and sample format libsndfile finds in a file; 0 when it cannot open it.
int FormatOnDisk(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return 0;
  sf_close(file);
  return info.format;
}

double Peak(const AudioFile& a) {
  double peak = 0.0;
  for (int c = 0; c < a.Channels(); ++c)
    for (double v : a.Channel(c)) peak = std::max(peak, std::fabs(v));
  return peak;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TP_TOOLS_HAVE_BUNDLE) GTEST_SKIP() << "this build makes no VST3 bundle";
  }

  // Writes input, renders it with args, reads the result.
  AudioFile Render(const std::string& name, const AudioFile& input, const std::vector<std::string>& args) {
    std::string error;
    const std::string in = TempPath(name + "-in.wav"), out = TempPath(name + "-out.wav");
    EXPECT_TRUE(input.Write(in, AudioFile::SampleFormat::kFloat64, error)) << error;
    std::vector<std::string> all = {in, out, "--plugin", TP_TOOLS_BUNDLE_DIR};
    all.insert(all.end(), args.begin(), args.end());
    const ToolRun run = RunTool(all);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    AudioFile result;
    EXPECT_TRUE(result.Read(out, error)) << error << "\n" << run.output;
    return result;
  }
};

// The cases: block size, channels, sample size, tempo, and parameters set
// before the start or automated later (each automation point in a block of
// its own, where the wrapper applies it before the block).
struct Case {
  const char* name;
  int channels;
  int block;
  bool doubleSamples;
  double tempo;
  std::vector<std::string> args;
  std::vector<Change> changes;
};

TEST_F(RenderTest, ToolOutputEqualsThePluginClassDrivenDirectly) {
  const std::vector<Case> cases = {
      {"stereo-64",
       2,
       300,
       true,
       120.0,
       {"--set", "Frequency=1000", "--set", "gain=-12", "--set", "Q=2", "--set", "Threshold=-30", "--set",
        "Auto speed=0", "--set", "Speed=100", "--automate", "Gain=-6@0.5", "--automate", "0=2500@1.0"},
       {{0, 0, 1000},
        {0, 1, -12},
        {0, 2, 2},
        {0, 4, -30},
        {0, 7, 0},
        {0, 3, 100},
        {22050, 1, -6},
        {44100, 0, 2500}}},
      // Auto speed follows the tempo of the process context; boost below the threshold.
      {"mono-64-tempo",
       1,
       256,
       true,
       90.0,
       {"--tempo", "90", "--set", "Gain=9", "--set", "Threshold=-12", "--set", "Input Gain=3.5", "--set",
        "8=3.5"},
       {{0, 1, 9}, {0, 4, -12}, {0, 8, 3.5}}},
      {"stereo-32-odd-block",
       2,
       1000,
       false,
       120.0,
       {"--set", "Frequency=700", "--set", "Gain=-15", "--set", "Set mode=1", "--automate", "Set mode=0@0.9"},
       {{0, 0, 700}, {0, 1, -15}, {0, 5, 1}, {39690, 5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioFile input = TestSignal(c.channels);
    std::vector<std::string> args = {"--block", std::to_string(c.block), "--out-format", "f64"};
    if (c.doubleSamples) args.push_back("--double");
    args.insert(args.end(), c.args.begin(), c.args.end());
    const AudioFile rendered = Render(c.name, input, args);
    ASSERT_EQ(rendered.Channels(), c.channels);
    ASSERT_EQ(rendered.Frames(), input.Frames());
    AudioFile expected = DriveDirectly(input, c.block, c.tempo, c.changes);
    if (!c.doubleSamples)
      for (int ch = 0; ch < c.channels; ++ch)
        for (double& v : expected.Channel(ch)) v = static_cast<float>(v);
    // The plug-in did something, and the same thing.
    EXPECT_GT(MaxDifference(rendered, input), 0.01);
    EXPECT_LE(MaxDifference(rendered, expected), 1e-12 * std::max(1.0, Peak(expected)));
  }
}

TEST_F(RenderTest, BypassPassesTheInputThrough) {
  const AudioFile input = TestSignal(2);
  const AudioFile rendered =
      Render("bypass", input, {"--double", "--out-format", "f64", "--bypass", "--set", "Gain=-15"});
  EXPECT_EQ(MaxDifference(rendered, input), 0.0);
}

TEST_F(RenderTest, StateSavedByOneRunRestoresTheNext) {
  const AudioFile input = TestSignal(2);
  const std::string state = TempPath("state.bin");
  std::remove(state.c_str());
  const AudioFile first = Render("state-a", input,
                                 {"--double", "--out-format", "f64", "--set", "Gain=-7.5", "--set",
                                  "Frequency=1200", "--set", "Auto speed=0", "--state-out", state});
  // The saved state: count 9, then the plain values, then the bypass flag.
  std::ifstream file(state, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 80u);
  int32_t count = 0;
  double gain = 0.0, frequency = 0.0;
  std::memcpy(&count, bytes.data(), 4);
  std::memcpy(&frequency, bytes.data() + 4, 8);
  std::memcpy(&gain, bytes.data() + 4 + 8, 8);
  EXPECT_EQ(count, 9);
  EXPECT_DOUBLE_EQ(frequency, 1200.0);
  EXPECT_DOUBLE_EQ(gain, -7.5);

  // A restored state reaches the plug-in as a state restore (every parameter
  // applied in index order), not as the first run's host changes: compare it
  // with the class restoring the same bytes.
  const AudioFile second = Render("state-b", input, {"--double", "--out-format", "f64", "--state-in", state});
  const AudioFile expected = DriveDirectly(input, 512, 120.0, {}, &bytes);
  EXPECT_LE(MaxDifference(second, expected), 1e-12);
  const AudioFile plain = Render("state-c", input, {"--double", "--out-format", "f64"});
  EXPECT_GT(MaxDifference(second, plain), 1e-3);
}

TEST_F(RenderTest, ProblemsEndWithAMessageAndAnExitCode) {
  std::string error;
  const std::string stereo = TempPath("problem-in.wav");
  ASSERT_TRUE(TestSignal(2).Write(stereo, AudioFile::SampleFormat::kFloat32, error));
  const std::string three = TempPath("three.wav");
  ASSERT_TRUE(AudioFile(3, 100, 44100).Write(three, AudioFile::SampleFormat::kFloat32, error));
  const std::string junkModule = TempPath("junk.so");
  std::ofstream(junkModule) << "not a library";
  const std::string shortState = TempPath("short-state.bin");
  std::ofstream(shortState) << "abc";
  const std::string out = TempPath("problem-out.wav");
  const std::string bundle = TP_TOOLS_BUNDLE_DIR;

  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  } cases[] = {
      {{stereo, out, "--frobnicate"}, 2, "unknown option"},
      {{TempPath("missing.wav"), out, "--plugin", bundle}, 1, "cannot read"},
      {{three, out, "--plugin", bundle}, 1, "3 channels"},
      {{stereo, out, "--plugin", TempPath("no-such.vst3")}, 1, "no plug-in at"},
      {{stereo, out, "--plugin", junkModule}, 1, "cannot load"},
      {{stereo, out, "--plugin", ::testing::TempDir()}, 1, "is not a VST3 bundle"},
      {{stereo, out, "--plugin", bundle, "--set", "Loudness=3"}, 1, "\"Input Gain\" (8)"},
      {{stereo, out, "--plugin", bundle, "--set", "99=3"}, 1, "no parameter '99'"},
      {{stereo, out, "--plugin", bundle, "--state-in", TempPath("no-state.bin")}, 1, "cannot read the state"},
      {{stereo, out, "--plugin", bundle, "--state-in", shortState}, 1, "refused the state"},
      {{stereo, "/nonexistent-folder/out.wav", "--plugin", bundle}, 1, "cannot write"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[2] << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  // Automation past the end is only a warning.
  const ToolRun late = RunTool({stereo, out, "--plugin", bundle, "--automate", "Gain=3@60"});
  EXPECT_EQ(late.exitCode, 0) << late.output;
  EXPECT_NE(late.output.find("past the end"), std::string::npos);
}

TEST_F(RenderTest, CompareReportsTheLargestDifferenceAndHoldsTheTolerance) {
  std::string error;
  AudioFile a = TestSignal(2);
  AudioFile b = a;
  b.Channel(1)[777] += 3e-10;
  const std::string pathA = TempPath("compare-a.wav"), pathB = TempPath("compare-b.wav");
  const std::string shorter = TempPath("compare-short.wav");
  ASSERT_TRUE(a.Write(pathA, AudioFile::SampleFormat::kFloat64, error));
  ASSERT_TRUE(b.Write(pathB, AudioFile::SampleFormat::kFloat64, error));
  ASSERT_TRUE(AudioFile(2, 100, 44100).Write(shorter, AudioFile::SampleFormat::kFloat64, error));

  const ToolRun same = RunTool({"--compare", pathA, pathA});
  EXPECT_EQ(same.exitCode, 0) << same.output;
  EXPECT_NE(same.output.find("largest difference 0 "), std::string::npos) << same.output;
  const ToolRun within = RunTool({"--compare", pathA, pathB, "--tolerance", "1e-9"});
  EXPECT_EQ(within.exitCode, 0) << within.output;
  EXPECT_NE(within.output.find("(frame 777)"), std::string::npos) << within.output;
  const ToolRun beyond = RunTool({"--compare", pathA, pathB, "--tolerance", "1e-10"});
  EXPECT_EQ(beyond.exitCode, 1) << beyond.output;
  EXPECT_NE(beyond.output.find("above the tolerance"), std::string::npos) << beyond.output;
  const ToolRun shape = RunTool({"--compare", pathA, shorter});
  EXPECT_EQ(shape.exitCode, 1) << shape.output;
  EXPECT_NE(shape.output.find("differ in channels, length"), std::string::npos) << shape.output;
}

TEST_F(RenderTest, HostileArgumentsAndBadOutputAreCaught) {
  std::string error;
  const AudioFile signal = TestSignal(2);
  const std::string in = TempPath("hostile-in.wav"), out = TempPath("hostile-out.wav");
  const std::string state = TempPath("hostile-state.bin");
  ASSERT_TRUE(signal.Write(in, AudioFile::SampleFormat::kFloat64, error));
  const std::string bundle = TP_TOOLS_BUNDLE_DIR;
  const std::vector<std::string> common = {"--plugin", bundle, "--double", "--out-format", "f64"};
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), common.begin(), common.end());
    return RunTool(args);
  };
  const AudioFile plain = Render("hostile-plain", signal, {"--double", "--out-format", "f64"});

  // Automation times too far for a frame number are past the end, as nearer ones are.
  for (const char* time : {"1e300", "9e18", "3.5"}) {
    std::remove(out.c_str());
    const ToolRun late = run({in, out, "--automate", std::string("Gain=-15@") + time});
    EXPECT_EQ(late.exitCode, 0) << late.output;
    EXPECT_NE(late.output.find("past the end of the input; ignored"), std::string::npos) << time;
    AudioFile result;
    ASSERT_TRUE(result.Read(out, error)) << error;
    EXPECT_EQ(MaxDifference(result, plain), 0.0) << time;
  }

  // A denormal value is a number (Frequency 1e-320 is limited to 20 Hz).
  const ToolRun tiny = run({in, out, "--set", "Frequency=1e-320"});
  EXPECT_EQ(tiny.exitCode, 0) << tiny.output;

  // --state-out naming the output or the input file is refused before anything is written.
  for (const std::string& victim : {out, in}) {
    std::remove(out.c_str());
    const ToolRun clash = run({in, out, "--state-out", victim});
    EXPECT_EQ(clash.exitCode, 2) << clash.output;
    EXPECT_NE(clash.output.find("give the state a file of its own"), std::string::npos) << clash.output;
  }
  std::ifstream untouched(out);
  EXPECT_FALSE(untouched.good());
  AudioFile intact;
  ASSERT_TRUE(intact.Read(in, error)) << error;
  EXPECT_EQ(MaxDifference(intact, signal), 0.0);

  // A state file that cannot be written fails the run, but the audio is there.
  std::remove(out.c_str());
  const ToolRun lostState = run({in, out, "--state-out", "/nonexistent-folder/state.bin"});
  EXPECT_EQ(lostState.exitCode, 1) << lostState.output;
  EXPECT_NE(lostState.output.find("cannot write the state file"), std::string::npos) << lostState.output;
  AudioFile kept;
  ASSERT_TRUE(kept.Read(out, error)) << error;
  EXPECT_EQ(MaxDifference(kept, plain), 0.0);
  std::remove(state.c_str());
  EXPECT_EQ(run({in, out, "--state-out", state}).exitCode, 0);
  std::ifstream saved(state, std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<long>(saved.tellg()), 80);

  // Output samples that are not numbers are counted and fail the run.
  AudioFile poisoned = signal;
  poisoned.Channel(0)[1000] = std::nan("");
  poisoned.Channel(1)[2000] = std::numeric_limits<double>::infinity();
  const std::string bad = TempPath("hostile-nan.wav");
  ASSERT_TRUE(poisoned.Write(bad, AudioFile::SampleFormat::kFloat64, error));
  const ToolRun nan = run({bad, out});
  EXPECT_EQ(nan.exitCode, 1) << nan.output;
  EXPECT_NE(nan.output.find("output samples are not finite numbers"), std::string::npos) << nan.output;
  // The plug-in recovers after the block that carried the bad sample: only those two blocks are lost.
  AudioFile result;
  ASSERT_TRUE(result.Read(out, error)) << error;
  long long nonFinite = 0;
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < result.Channel(c).size(); ++i)
      if (!std::isfinite(result.Channel(c)[i])) {
        ++nonFinite;
        EXPECT_TRUE(i / 512 == 1000 / 512 || i / 512 == 2000 / 512) << i;
      }
  EXPECT_GT(nonFinite, 0);
  EXPECT_NE(nan.output.find(std::to_string(nonFinite) + " of "), std::string::npos) << nan.output;
}

// The output's extension names its file type; the samples are the WAV
// render's, exactly where the type takes floats, else (FLAC: 24-bit PCM) to
// half a step of 2^-23, and the tool says what it writes instead of floats.
TEST_F(RenderTest, OutputFileTypeFollowsTheExtension) {
  std::string error;
  const AudioFile signal = TestSignal(2);
  const std::string in = TempPath("type-in.wav");
  ASSERT_TRUE(signal.Write(in, AudioFile::SampleFormat::kFloat32, error)) << error;
  const std::vector<std::string> settings = {"--plugin", TP_TOOLS_BUNDLE_DIR, "--set", "Gain=-12",
                                             "--set",    "Threshold=-30"};
  auto run = [&](const std::string& out, std::vector<std::string> more) {
    std::remove(out.c_str());
    std::vector<std::string> args = {in, out};
    args.insert(args.end(), settings.begin(), settings.end());
    args.insert(args.end(), more.begin(), more.end());
    return RunTool(args);
  };
  const std::string wav = TempPath("type-out.wav");
  ASSERT_EQ(run(wav, {}).exitCode, 0);
  EXPECT_EQ(FormatOnDisk(wav), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  AudioFile reference;
  ASSERT_TRUE(reference.Read(wav, error)) << error;
  ASSERT_GT(MaxDifference(reference, signal), 0.01);  // the plug-in did something

  const double halfStep24 = std::ldexp(1.0, -24);
  const char* flac24 = "FLAC (Free Lossless Audio Codec), Signed 24 bit PCM\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    int onDisk;
    double tolerance;
    const char* says;  // what the tool says it writes, or null when it is what was asked
  } cases[] = {
      {"type-out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, halfStep24, flac24},
      {"type-out.FLAC", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, halfStep24, flac24},
      {"type-out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0.0, nullptr},
      {"type-out.aif", {"--out-format", "f64"}, SF_FORMAT_AIFF | SF_FORMAT_DOUBLE, 0.0, nullptr},
      {"type-out.caf", {"--out-format", "f32"}, SF_FORMAT_CAF | SF_FORMAT_FLOAT, 0.0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = TempPath(c.name);
    const ToolRun written = run(out, c.args);
    ASSERT_EQ(written.exitCode, 0) << written.output;
    EXPECT_EQ(FormatOnDisk(out), c.onDisk);
    if (c.says) {
      EXPECT_NE(written.output.find("writing " + out + ": " + c.says), std::string::npos) << written.output;
    } else {
      EXPECT_EQ(written.output.find("writing "), std::string::npos) << written.output;
    }
    AudioFile result;
    ASSERT_TRUE(result.Read(out, error)) << error;
    ASSERT_EQ(result.Channels(), reference.Channels());
    ASSERT_EQ(result.Frames(), reference.Frames());
    EXPECT_EQ(result.SampleRate(), reference.SampleRate());
    EXPECT_LE(MaxDifference(result, reference), c.tolerance);
  }

  // The demo signal follows the same rule.
  const std::string demoWav = TempPath("demo.wav"), demoFlac = TempPath("demo.flac");
  ASSERT_EQ(RunTool({"--make-demo-signal", demoWav}).exitCode, 0);
  const ToolRun demo = RunTool({"--make-demo-signal", demoFlac});
  ASSERT_EQ(demo.exitCode, 0) << demo.output;
  EXPECT_NE(demo.output.find("writing " + demoFlac + ": " + flac24), std::string::npos) << demo.output;
  EXPECT_EQ(FormatOnDisk(demoFlac), SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
  AudioFile a, b;
  ASSERT_TRUE(a.Read(demoWav, error)) << error;
  ASSERT_TRUE(b.Read(demoFlac, error)) << error;
  ASSERT_EQ(a.Frames(), b.Frames());
  EXPECT_LE(MaxDifference(a, b), halfStep24);
}

// An output that is the input file, however it is named, or whose extension
// names no type the tool writes, is refused with exit code 2 before anything
// is read or written: no output file appears and the input keeps its bytes.
TEST_F(RenderTest, AnOutputThatIsTheInputOrOfNoWrittenTypeIsRefused) {
  namespace fs = std::filesystem;
  std::string error;
  const std::string dir = TempPath("refusals");
  fs::remove_all(dir);
  fs::create_directories(dir + "/sub");
  const std::string in = dir + "/in.wav", state = dir + "/state.bin";
  ASSERT_TRUE(TestSignal(2).Write(in, AudioFile::SampleFormat::kFloat32, error)) << error;
  std::ofstream(state, std::ios::binary) << std::string(80, '\0');
  fs::create_symlink(in, dir + "/link.wav");
  fs::create_hard_link(in, dir + "/hard.wav");
  const std::string inBytes = FileBytes(in), stateBytes = FileBytes(state);
  ASSERT_FALSE(inBytes.empty());
  const std::string vst3 = TP_TOOLS_BUNDLE_DIR;

  struct Case {
    std::vector<std::string> args;
    const char* says;
    std::string absent;  // an output that must not appear
  };
  std::vector<Case> cases = {
      {{in, in, "--plugin", vst3}, "is the input file", ""},
      {{"in.wav", "./in.wav", "--plugin", vst3}, "is the input file", ""},
      {{in, dir + "/sub/../in.wav", "--plugin", vst3}, "is the input file", ""},
      {{in, dir + "/link.wav", "--plugin", vst3}, "is the input file", ""},
      {{in, dir + "/hard.wav", "--plugin", vst3}, "is the input file", ""},
      {{"hard.wav", "link.wav", "--plugin", vst3}, "is the input file", ""},
      {{in, state, "--plugin", vst3, "--state-in", state}, "is the --state-in file", ""},
      {{in, dir + "/out.txt", "--plugin", vst3}, "does not write .txt files", dir + "/out.txt"},
      {{in, dir + "/out", "--plugin", vst3}, "has no extension", dir + "/out"},
      {{in, dir + "/out.flac", "--plugin", vst3, "--out-format", "f64"},
       "does not write 64 bit float",
       dir + "/out.flac"},
      {{in, dir + "/out.flac", "--plugin", vst3, "--out-format", "f32"},
       "does not write 32 bit float",
       dir + "/out.flac"},
      {{"--make-demo-signal", dir + "/demo.txt"}, "does not write .txt files", dir + "/demo.txt"},
  };
  if (TP_TOOLS_HAVE_AAX_BUNDLE) {
    cases.push_back({{in, dir + "/link.wav", "--plugin", TP_TOOLS_AAX_BUNDLE_DIR}, "is the input file", ""});
    cases.push_back({{in, dir + "/out.aac", "--plugin", TP_TOOLS_AAX_BUNDLE_DIR},
                     "does not write .aac",
                     dir + "/out.aac"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::ofstream(in, std::ios::binary | std::ios::trunc) << inBytes;  // each case on the intact input
    std::ofstream(state, std::ios::binary | std::ios::trunc) << stateBytes;
    const ToolRun run = RunTool(c.args, dir);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_TRUE(c.absent.empty() || !fs::exists(c.absent)) << c.absent;
    EXPECT_TRUE(FileBytes(in) == inBytes) << "the input was changed";
    EXPECT_TRUE(FileBytes(state) == stateBytes) << "the state file was changed";
  }
  // Where a type cannot be written, the refusal names those that can.
  const ToolRun unknown = RunTool({in, dir + "/out.txt", "--plugin", vst3});
  for (const char* type : {".wav", ".flac", ".aiff", ".ogg"})
    EXPECT_NE(unknown.output.find(type), std::string::npos) << unknown.output;
}

TEST_F(RenderTest, DefaultPluginIsTheBundleBuiltBesideTheTool) {
  std::string error;
  const std::string in = TempPath("default-in.wav");
  ASSERT_TRUE(TestSignal(1).Write(in, AudioFile::SampleFormat::kFloat32, error));
  const ToolRun run = RunTool({in, TempPath("default-out.wav"), "--set", "Gain=-12"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("out M"), std::string::npos) << run.output;  // the level summary
}

}  // namespace
