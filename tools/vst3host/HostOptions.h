#pragma once

#include <string>
#include <vector>

// The command line of tp_vst3host, parsed: which mode runs and with what.
// Parsing checks the syntax of every argument (numbers, ranges, the
// NAME=VALUE and NAME=VALUE@SECONDS forms); whether a parameter name exists is
// only known once the plug-in is loaded. Parsing does no I/O.
struct HostOptions {
  enum class Mode {
    kRender,          // IN OUT [options]: run the file through the plug-in
    kMakeDemoSignal,  // --make-demo-signal OUT: write the built-in test signal
    kBandTable,       // --band-table IN OUT --freq HZ [--q Q] [--block N]: band levels second by second
    kCompare,         // --compare A B [--tolerance T]: the largest sample difference of two files
    kHelp,            // -h, --help
  };
  enum class OutFormat { kFloat32, kFloat64 };

  // One parameter value: `seconds` < 0 for a value set before the start
  // (--set), otherwise the time of an automation point (--automate).
  struct ParamValue {
    std::string name;  // parameter title (any case) or numeric id
    double plain = 0.0;
    double seconds = -1.0;
  };

  Mode mode = Mode::kRender;
  std::string inPath, outPath;
  std::string pluginPath;  // empty: the bundle built next to the tool
  int blockSize = 512;
  bool doubleSamples = false;
  std::vector<ParamValue> params;  // --set and --automate, in command-line order
  double tempoBpm = 120.0;
  bool tempoGiven = false;
  bool bypass = false;
  std::string stateIn, stateOut;
  OutFormat outFormat = OutFormat::kFloat32;
  bool outFormatGiven = false;  // --out-format given: a file type that cannot take it is refused
  double bandHz = 0.0;          // --band-table only
  double bandQ = 2.0;
  double tolerance = 0.0;  // --compare only: the largest difference that passes

  static constexpr int kMaxBlockSize = 65536;

  // Parses args (without the program name). On failure answers false and
  // describes the first bad argument in `error`; `out` is then unspecified.
  static bool Parse(const std::vector<std::string>& args, HostOptions& out, std::string& error);

  // The usage text, for --help and for errors.
  static const char* UsageText();
};
