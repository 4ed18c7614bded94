// tp_vst3host: an offline VST3 host. Runs an audio file through a VST3
// plug-in block by block and writes the result; also writes the demo signal
// and compares band levels of two files (see HostOptions::UsageText).
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#define TP_ISATTY(fd) _isatty(fd)
#define TP_STDERR_FD 2
#else
#include <fcntl.h>
#include <unistd.h>
#define TP_ISATTY(fd) isatty(fd)
#define TP_STDERR_FD STDERR_FILENO
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#if defined(TP_HOST_AAX)
#include "AaxOfflineHost.h"
#endif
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

// A refusal of what the command line asks, before anything is written.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "tp_vst3host: %s\n", message.c_str());
  return 2;
}

// The encoding of the output file for audio shaped like `audio`, or a refusal.
bool ChooseOutputEncoding(const HostOptions& options, const AudioFile& audio, AudioFile::Encoding& encoding,
                          std::string& error) {
  const auto format = options.outFormat == HostOptions::OutFormat::kFloat64
                          ? AudioFile::SampleFormat::kFloat64
                          : AudioFile::SampleFormat::kFloat32;
  return AudioFile::ChooseEncoding(options.outPath, audio.Channels(), audio.SampleRate(), format,
                                   options.outFormatGiven, encoding, error);
}

// Writes the output file, saying first what it holds when that is not the sample format asked for.
bool WriteOutput(const std::string& path, const AudioFile& audio, const AudioFile::Encoding& encoding,
                 std::string& error) {
  if (!encoding.asked) std::printf("writing %s: %s\n", path.c_str(), encoding.description.c_str());
  return audio.Write(path, encoding, error);
}

int MakeDemoSignal(const HostOptions& options) {
  std::string error;
  const AudioFile signal = DemoSignal::Make();
  AudioFile::Encoding encoding;
  if (!ChooseOutputEncoding(options, signal, encoding, error)) return Refuse(error);
  if (!WriteOutput(options.outPath, signal, encoding, error)) return Fail(error);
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

#if defined(TP_HOST_AAX)
// Whether a plug-in path names an AAX bundle (or module): it ends in ".aaxplugin".
bool IsAaxBundle(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  const std::string suffix = ".aaxplugin";
  return path.size() >= suffix.size() &&
         path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Registers the module with standard output held back (the module prints its configurations).
bool RegisterQuietly(aax_host::AaxModule& module, std::string& error) {
  std::fflush(stdout);
#if defined(_WIN32)
  const int saved = _dup(1);
  const int null = _open("NUL", _O_WRONLY);
  if (saved >= 0 && null >= 0) _dup2(null, 1);
#else
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
#endif
  const bool ok = module.Register(error);
  std::fflush(stdout);
#if defined(_WIN32)
  if (saved >= 0) {
    _dup2(saved, 1);
    _close(saved);
  }
  if (null >= 0) _close(null);
#else
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
#endif
  return ok;
}
#endif

// How far two files differ: how many samples are identical, and the largest
// absolute difference; fails when the files differ in shape or the difference
// is above the tolerance.
int Compare(const HostOptions& options) {
  std::string error;
  AudioFile a, b;
  if (!ReadInput(options.inPath, a, error) || !ReadInput(options.outPath, b, error)) return Fail(error);
  if (a.Channels() != b.Channels() || a.Frames() != b.Frames() || a.SampleRate() != b.SampleRate())
    return Fail("the two files differ in channels, length or sample rate");
  long long same = 0, total = 0, lastDifferent = -1, at = 0;
  double largest = 0.0;
  for (int c = 0; c < a.Channels(); ++c) {
    for (long long f = 0; f < a.Frames(); ++f) {
      const double x = a.Channel(c)[static_cast<size_t>(f)], y = b.Channel(c)[static_cast<size_t>(f)];
      ++total;
      if (x == y) {
        ++same;
        continue;
      }
      lastDifferent = std::max(lastDifferent, f);
      const double d = std::fabs(x - y);
      if (!(d <= largest)) {  // a NaN difference counts as the largest
        largest = d;
        at = f;
      }
    }
  }
  std::printf("%s vs %s: %lld frames x %d channels, largest difference %.3g (frame %lld)\n",
              options.inPath.c_str(), options.outPath.c_str(), a.Frames(), a.Channels(), largest, at);
  if (same == total) {
    std::printf("identical: all %lld samples\n", total);
  } else {
    std::printf(
        "identical: %lld of %lld samples; the others differ by at most %.1f dBFS, none after %.3f s\n", same,
        total, 20.0 * std::log10(largest), static_cast<double>(lastDifferent + 1) / a.SampleRate());
  }
  if (!(largest <= options.tolerance)) return Fail("the difference is above the tolerance");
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
  // No file the run writes may overwrite a file it reads or the other file it
  // writes, whatever path or link names it: checked before anything is read.
  if (!options.stateOut.empty()) {
    for (const std::string* other : {&options.outPath, &options.inPath})
      if (SameFile(options.stateOut, *other))
        return Refuse("--state-out names the " + std::string(other == &options.outPath ? "output" : "input") +
                      " file " + *other + "; give the state a file of its own");
  }
  for (const std::string* source : {&options.inPath, &options.stateIn})
    if (!source->empty() && SameFile(options.outPath, *source))
      return Refuse("the output " + options.outPath + " is the " +
                    (source == &options.inPath ? "input" : "--state-in") + " file " + *source +
                    "; give the output a file of its own");
  if (!AudioFile::WritesExtensionOf(options.outPath, error)) return Refuse(error);
  AudioFile input, output;
  if (!ReadInput(options.inPath, input, error)) return Fail(error);
  AudioFile::Encoding encoding;
  if (!ChooseOutputEncoding(options, input, encoding, error)) return Refuse(error);
  const std::string bundle =
      options.pluginPath.empty() ? PluginModule::DefaultBundlePath() : options.pluginPath;
  if (bundle.empty())
    return Fail(
        "no plug-in given, and no TarlixPlumo.vst3 was built next to this tool: pass --plugin BUNDLE");

  const bool longFile = input.Seconds() > kProgressAfterSeconds;
  const bool terminal = TP_ISATTY(TP_STDERR_FD) != 0;
  int lastShown = -1;
  OfflineHost::Progress progress;
  if (longFile)
    progress = [&](long long done, long long total) {
      const int percent = total > 0 ? static_cast<int>(100 * done / total) : 100;
      if (terminal) {
        if (percent != lastShown) std::fprintf(stderr, "\rprocessing %3d%%", percent);
        if (done >= total) std::fprintf(stderr, "\r               \r");
      } else if (percent / 25 != lastShown / 25) {
        std::fprintf(stderr, "processing %3d%%\n", percent / 25 * 25);
      }
      lastShown = percent;
    };
  std::vector<std::string> warnings;
  bool ok = false;
  // Each module outlives the host objects that hold its instances.
  PluginModule module;
  OfflineHost host;
#if defined(TP_HOST_AAX)
  aax_host::AaxModule aaxModule;
  AaxOfflineHost aax;
  const bool isAax = IsAaxBundle(bundle);
  if (isAax) {
    if (!aaxModule.Load(bundle, error)) return Fail(error);
    // The description's printed lines are the module's own; they stay off the tool's output.
    if (!RegisterQuietly(aaxModule, error)) return Fail(error);
    aax.SetProgress(progress);
    ok = aax.Render(aaxModule, options, input, output, error);
    warnings = aax.Warnings();
  } else
#endif
  {
    if (!module.Load(bundle, error)) return Fail(error);
    host.SetProgress(progress);
    ok = host.Render(module.Factory(), options, input, output, error);
    warnings = host.Warnings();
  }
  for (const auto& warning : warnings) std::fprintf(stderr, "tp_vst3host: warning: %s\n", warning.c_str());
  if (!ok) return Fail(error);

  if (!WriteOutput(options.outPath, output, encoding, error)) return Fail(error);
  std::printf("%s -> %s: %lld frames, %s, %d Hz, %d-bit samples, blocks of %d\n", options.inPath.c_str(),
              options.outPath.c_str(), input.Frames(), input.Channels() == 1 ? "mono" : "stereo",
              input.SampleRate(), options.doubleSamples ? 64 : 32, options.blockSize);
  LevelStats::PrintSummary(stdout, input, output);
  // The audio is written first, so that a state file that cannot be written loses nothing else.
  if (!options.stateOut.empty()) {
#if defined(TP_HOST_AAX)
    const bool written =
        isAax ? aax.WriteState(options.stateOut, error) : host.WriteState(options.stateOut, error);
#else
    const bool written = host.WriteState(options.stateOut, error);
#endif
    if (!written) return Fail(error);
  }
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
      case HostOptions::Mode::kCompare:
        return Compare(options);
      case HostOptions::Mode::kRender:
        return Render(options);
    }
  } catch (const std::exception& e) {
    return Fail(std::string("unexpected failure: ") + e.what());
  }
  return 1;
}
