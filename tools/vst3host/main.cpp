// tp_vst3host: an offline VST3 host. Runs an audio file through a VST3
// plug-in block by block and writes the result; also writes the demo signal
// and compares band levels of two files (see HostOptions::UsageText).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "BandLevelMeter.h"
#include "DemoSignal.h"
#include "HostOptions.h"
#include "LevelStats.h"
#include "OfflineHost.h"
#include "PluginModule.h"

namespace {

constexpr double kProgressAfterSeconds = 5.0;

int Fail(const std::string& message) {
  std::fprintf(stderr, "tp_vst3host: %s\n", message.c_str());
  return 1;
}

// Reads an input file, refusing files with no frames to measure or with more than two channels.
bool ReadInput(const std::string& path, AudioFile& file, std::string& error) {
  if (!file.Read(path, error)) return false;
  if (file.Channels() > 2) {
    error = path + " has " + std::to_string(file.Channels()) +
            " channels; tp_vst3host takes mono or stereo files only";
    return false;
  }
  return true;
}

int MakeDemoSignal(const HostOptions& options) {
  std::string error;
  const AudioFile signal = DemoSignal::Make();
  if (!signal.Write(options.outPath, AudioFile::SampleFormat::kFloat32, error)) return Fail(error);
  std::printf(
      "wrote %s: %.0f s stereo at %d Hz, noise bed with a %.0f Hz tone swelling from %.0f to %.0f dBFS\n",
      options.outPath.c_str(), DemoSignal::kSeconds, DemoSignal::kRateHz, DemoSignal::kToneHz,
      DemoSignal::kToneMinDb, DemoSignal::kToneMaxDb);
  return 0;
}

int BandTable(const HostOptions& options) {
  std::string error;
  AudioFile before, after;
  if (!ReadInput(options.inPath, before, error) || !ReadInput(options.outPath, after, error))
    return Fail(error);
  if (before.SampleRate() != after.SampleRate()) return Fail("the two files have different sample rates");
  const BandLevelMeter meter(options.bandHz, options.bandQ);
  const auto in = meter.PerSecondDb(before);
  const auto out = meter.PerSecondDb(after);
  std::printf("band level around %.0f Hz (RBJ band-pass, Q %.1f), dBFS RMS\n", options.bandHz, options.bandQ);
  std::printf("  second    before    after   change\n");
  for (size_t s = 0; s < std::min(in.size(), out.size()); ++s) {
    std::printf("  %2zu-%-2zu   %s %s %s\n", s, s + 1, LevelStats::FormatDb(in[s], 8).c_str(),
                LevelStats::FormatDb(out[s], 8).c_str(), LevelStats::FormatDb(out[s] - in[s], 8).c_str());
  }
  const double allIn = meter.OverallDb(before), allOut = meter.OverallDb(after);
  std::printf("  whole   %s %s %s\n", LevelStats::FormatDb(allIn, 8).c_str(),
              LevelStats::FormatDb(allOut, 8).c_str(), LevelStats::FormatDb(allOut - allIn, 8).c_str());
  const auto peaks = meter.LastBlockPeaks(before, options.blockSize);
  std::printf("meters: %.6f,%.6f,%.6f\n", peaks.left, peaks.right, peaks.band);
  return 0;
}

// Whether two paths name the same file (an existing one by identity, else by
// their normalized absolute form).
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return pa == pb;
}

// Output samples that are not finite numbers (NaN or infinity).
long long NonFiniteSamples(const AudioFile& file) {
  long long count = 0;
  for (int c = 0; c < file.Channels(); ++c)
    for (double s : file.Channel(c))
      if (!std::isfinite(s)) ++count;
  return count;
}

int Render(const HostOptions& options) {
  std::string error;
  // The state file must not overwrite the audio files (checked before anything is rendered).
  if (!options.stateOut.empty()) {
    for (const std::string* other : {&options.outPath, &options.inPath})
      if (SameFile(options.stateOut, *other)) {
        std::fprintf(stderr,
                     "tp_vst3host: --state-out names the %s file %s; give the state a file of its own\n",
                     other == &options.outPath ? "output" : "input", other->c_str());
        return 2;
      }
  }
  AudioFile input, output;
  if (!ReadInput(options.inPath, input, error)) return Fail(error);
  const std::string bundle =
      options.pluginPath.empty() ? PluginModule::DefaultBundlePath() : options.pluginPath;
  if (bundle.empty())
    return Fail(
        "no plug-in given, and no TarlixPlumo.vst3 was built next to this tool: pass --plugin BUNDLE");

  PluginModule module;
  if (!module.Load(bundle, error)) return Fail(error);

  const bool longFile = input.Seconds() > kProgressAfterSeconds;
  const bool terminal = isatty(STDERR_FILENO) == 1;
  int lastShown = -1;
  OfflineHost host;
  if (longFile)
    host.SetProgress([&](long long done, long long total) {
      const int percent = total > 0 ? static_cast<int>(100 * done / total) : 100;
      if (terminal) {
        if (percent != lastShown) std::fprintf(stderr, "\rprocessing %3d%%", percent);
        if (done >= total) std::fprintf(stderr, "\r               \r");
      } else if (percent / 25 != lastShown / 25) {
        std::fprintf(stderr, "processing %3d%%\n", percent / 25 * 25);
      }
      lastShown = percent;
    });
  const bool ok = host.Render(module.Factory(), options, input, output, error);
  for (const auto& warning : host.Warnings())
    std::fprintf(stderr, "tp_vst3host: warning: %s\n", warning.c_str());
  if (!ok) return Fail(error);
  module.Unload();

  const auto format = options.outFormat == HostOptions::OutFormat::kFloat64
                          ? AudioFile::SampleFormat::kFloat64
                          : AudioFile::SampleFormat::kFloat32;
  if (!output.Write(options.outPath, format, error)) return Fail(error);
  std::printf("%s -> %s: %lld frames, %s, %d Hz, %d-bit samples, blocks of %d\n", options.inPath.c_str(),
              options.outPath.c_str(), input.Frames(), input.Channels() == 1 ? "mono" : "stereo",
              input.SampleRate(), options.doubleSamples ? 64 : 32, options.blockSize);
  LevelStats::PrintSummary(stdout, input, output);
  // The audio is written first, so that a state file that cannot be written loses nothing else.
  if (!options.stateOut.empty() && !host.WriteState(options.stateOut, error)) return Fail(error);
  const long long bad = NonFiniteSamples(output);
  if (bad > 0) {
    const long long total = output.Frames() * output.Channels();
    return Fail(std::to_string(bad) + " of " + std::to_string(total) +
                " output samples are not finite numbers (NaN or infinity); the levels above leave them out");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    HostOptions options;
    std::string error;
    if (!HostOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
      std::fprintf(stderr, "tp_vst3host: %s\n(tp_vst3host --help tells the usage)\n", error.c_str());
      return 2;
    }
    switch (options.mode) {
      case HostOptions::Mode::kHelp:
        std::fputs(HostOptions::UsageText(), stdout);
        return 0;
      case HostOptions::Mode::kMakeDemoSignal:
        return MakeDemoSignal(options);
      case HostOptions::Mode::kBandTable:
        return BandTable(options);
      case HostOptions::Mode::kRender:
        return Render(options);
    }
  } catch (const std::exception& e) {
    return Fail(std::string("unexpected failure: ") + e.what());
  }
  return 1;
}
