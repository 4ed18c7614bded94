/*
 * Turns the tool's argument list into a HostOptions value in one pass, then checks what was
 * collected against the chosen mode. Each argument is one of four things: a mode flag, a switch,
 * an option that takes the next argument as its value, or a positional path. Paths are only
 * gathered during the pass and are assigned once the mode's count is known. Local flags record
 * which single-use options were seen, so duplicates are refused and the final switch can reject
 * options that do not belong to the mode. Both number helpers demand that the whole text be
 * consumed, so trailing characters fail.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// A finite number that fills the whole text. A number too small for a normal
// double (strtod's ERANGE with a denormal or zero result) is still a number.
bool ParseNumber(const std::string& text, double& value) {
  // strtod skips leading whitespace, so it is refused here; together with the end check below, "
  // 5" and "5 " both fail.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  // strtod sets errno only on a range error, so a value left from an earlier call could otherwise
  // fail a good number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Underflow shows as ERANGE with a tiny or zero result, and overflow as ERANGE with HUGE_VAL. So
  // "1e-400" passes, as 0 or a denormal, while "1e400" fails.
  const bool underflow = errno == ERANGE && std::fabs(v) < 1.0;
  // isfinite also turns away the infinity and NaN spellings that strtod accepts, such as "inf".
  if ((errno != 0 && !underflow) || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// A decimal integer that fills the whole text.
bool ParseInteger(const std::string& text, long& value) {
  // Same whole-text rule as ParseNumber. strtol still takes a sign, so "-3" parses and the caller
  // checks the range, while "0x10" stops at the x and fails.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  value = v;
  return true;
}

// NAME=VALUE, the name non-empty, the value a number.
bool ParseAssignment(const std::string& text, HostOptions::ParamValue& out) {
  // The first '=' splits, so "a=b=1" gives the name "a" and the value "b=1", which is not a number
  // and fails.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  out.name = text.substr(0, eq);
  // seconds keeps ParamValue's default of -1, which marks a value set before the start.
  return ParseNumber(text.substr(eq + 1), out.plain);
}

}  // namespace

bool HostOptions::Parse(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
  // Reset first so nothing from the caller's earlier value survives into this parse.
  out = HostOptions();
  std::vector<std::string> positional;
  // Each single-use option has a flag here; --tempo and --out-format record theirs in out itself.
  bool blockGiven = false, pluginGiven = false, qGiven = false, freqGiven = false;
  bool stateInGiven = false, stateOutGiven = false, toleranceGiven = false;
  bool modeGiven = false;

  auto fail = [&](const std::string& message) {
    error = message;
    return false;
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The value of an option that takes one, or null when it is missing.
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    auto once = [&](bool& given) {
      if (given) return false;
      given = true;
      return true;
    };

    // Help ends parsing with success whatever follows, so "--help --bogus" is accepted while
    // "--bogus --help" fails on --bogus.
    if (arg == "-h" || arg == "--help") {
      out.mode = Mode::kHelp;
      return true;
    }
    if (arg == "--make-demo-signal" || arg == "--band-table" || arg == "--compare") {
      // Any second mode flag fails, even a repeat of the same one.
      if (modeGiven) return fail("only one of --make-demo-signal, --band-table and --compare may be given");
      modeGiven = true;
      out.mode = arg == "--make-demo-signal" ? Mode::kMakeDemoSignal
                 : arg == "--band-table"     ? Mode::kBandTable
                                             : Mode::kCompare;
      continue;
    }
    if (arg == "--double") {
      out.doubleSamples = true;
      continue;
    }
    if (arg == "--bypass") {
      out.bypass = true;
      continue;
    }
    // A lone "-" falls through to the positional paths. Anything else starting with '-', a
    // negative number included, must be a known option.
    if (arg.size() > 1 && arg[0] == '-') {
      // Checked before a value is taken, so an unknown option does not swallow the argument after
      // it.
      const bool known = arg == "--block" || arg == "--set" || arg == "--automate" || arg == "--tempo" ||
                         arg == "--state-in" || arg == "--state-out" || arg == "--out-format" ||
                         arg == "--plugin" || arg == "--freq" || arg == "--q" || arg == "--tolerance";
      if (!known) return fail("unknown option " + arg);
      const std::string* v = value();
      // Only fails when the option is the last argument. Any next argument, even another option,
      // is taken as the value: "--block --double" fails as a bad block size.
      if (!v) return fail(arg + " needs a value");

      if (arg == "--block") {
        long n = 0;
        if (!once(blockGiven)) return fail("--block given twice");
        // Parsed as a long so that a huge number is stopped by the range check before the cast to
        // int.
        if (!ParseInteger(*v, n) || n < 1 || n > kMaxBlockSize)
          return fail("--block wants a whole number of frames from 1 to " + std::to_string(kMaxBlockSize) +
                      ", not '" + *v + "'");
        out.blockSize = static_cast<int>(n);
      } else if (arg == "--set") {
        ParamValue p;
        if (!ParseAssignment(*v, p)) return fail("--set wants NAME=VALUE with a number, not '" + *v + "'");
        out.params.push_back(p);
      } else if (arg == "--automate") {
        ParamValue p;
        // The last '@' splits, so a name containing '@' still works: "a@b=0.5@2" gives the name
        // "a@b", the value 0.5 and 2 s.
        const size_t at = v->rfind('@');
        double seconds = 0.0;
        // A negative time is refused because seconds < 0 is what marks a --set value.
        if (at == std::string::npos || !ParseAssignment(v->substr(0, at), p) ||
            !ParseNumber(v->substr(at + 1), seconds) || seconds < 0.0)
          return fail("--automate wants NAME=VALUE@SECONDS (numbers, SECONDS >= 0), not '" + *v + "'");
        p.seconds = seconds;
        out.params.push_back(p);
      } else if (arg == "--tempo") {
        if (!once(out.tempoGiven)) return fail("--tempo given twice");
        if (!ParseNumber(*v, out.tempoBpm) || out.tempoBpm <= 0.0)
          return fail("--tempo wants beats per minute above 0, not '" + *v + "'");
      } else if (arg == "--state-in" || arg == "--state-out") {
        const bool in = arg == "--state-in";
        if (!once(in ? stateInGiven : stateOutGiven)) return fail(arg + " given twice");
        // The render code treats an empty path as no state file, so an empty value is refused
        // rather than quietly ignored.
        if (v->empty()) return fail(arg + " needs a file name");
        (in ? out.stateIn : out.stateOut) = *v;
      } else if (arg == "--out-format") {
        if (!once(out.outFormatGiven)) return fail("--out-format given twice");
        if (*v == "f32")
          out.outFormat = OutFormat::kFloat32;
        else if (*v == "f64")
          out.outFormat = OutFormat::kFloat64;
        else
          return fail("--out-format is f32 or f64, not '" + *v + "'");
      } else if (arg == "--plugin") {
        if (!once(pluginGiven)) return fail("--plugin given twice");
        // An empty pluginPath means the default bundle, so an explicit empty value is refused.
        if (v->empty()) return fail("--plugin needs a bundle path");
        out.pluginPath = *v;
      } else if (arg == "--freq") {
        if (!once(freqGiven)) return fail("--freq given twice");
        if (!ParseNumber(*v, out.bandHz) || out.bandHz <= 0.0)
          return fail("--freq wants a frequency in Hz above 0, not '" + *v + "'");
      } else if (arg == "--tolerance") {
        if (!once(toleranceGiven)) return fail("--tolerance given twice");
        if (!ParseNumber(*v, out.tolerance) || out.tolerance < 0.0)
          return fail("--tolerance wants a number of at least 0, not '" + *v + "'");
      } else {  // --q
        if (!once(qGiven)) return fail("--q given twice");
        if (!ParseNumber(*v, out.bandQ) || out.bandQ <= 0.0)
          return fail("--q wants a number above 0, not '" + *v + "'");
      }
      continue;
    }
    positional.push_back(arg);
  }

  // Options that only matter when a file runs through the plug-in. --block is not among them
  // because --band-table also takes it.
  const bool renderOnly = out.doubleSamples || out.bypass || !out.params.empty() || out.tempoGiven ||
                          stateInGiven || stateOutGiven || out.outFormatGiven || pluginGiven;
  // kHelp returned inside the loop and never gets here, so the default case is the render mode.
  switch (out.mode) {
    case Mode::kMakeDemoSignal:
      if (positional.size() != 1) return fail("--make-demo-signal wants one output file");
      if (renderOnly || blockGiven || freqGiven || qGiven || toleranceGiven)
        return fail("--make-demo-signal takes no other options");
      // Returns early: this mode has no input, so inPath stays empty.
      out.outPath = positional[0];
      return true;
    case Mode::kCompare:
      if (positional.size() != 2) return fail("--compare wants two files");
      if (renderOnly || blockGiven || freqGiven || qGiven) return fail("--compare takes only --tolerance");
      break;
    case Mode::kBandTable:
      if (positional.size() != 2) return fail("--band-table wants an input and an output file");
      // bandHz defaults to 0, which is no usable frequency, so --freq is required; --q falls back
      // to 2.
      if (!freqGiven) return fail("--band-table needs --freq HZ");
      if (renderOnly || toleranceGiven) return fail("--band-table takes only --freq, --q and --block");
      break;
    default:
      if (positional.size() != 2) return fail("wants an input and an output file (see --help)");
      if (freqGiven || qGiven) return fail("--freq and --q belong to --band-table");
      if (toleranceGiven) return fail("--tolerance belongs to --compare");
      break;
  }
  // Every mode that reaches here has exactly two positional paths, as checked above.
  out.inPath = positional[0];
  out.outPath = positional[1];
  return true;
}

// A single string literal, so the pointer stays valid for the whole run and needs no freeing.
const char* HostOptions::UsageText() {
  return "usage: tp_vst3host IN.wav OUT.wav [options]\n"
         "  Runs an audio file (mono or stereo, any format libsndfile reads) through a VST3\n"
         "  or AAX plug-in, offline, block by block, and writes the result in the file type\n"
         "  that OUT's extension names (.wav, .flac, .aiff, ...: the ones libsndfile writes;\n"
         "  .wav only in the Windows build). OUT may not be the input file.\n"
         "options:\n"
         "  --plugin BUNDLE        the .vst3 bundle (or its .so), or a .aaxplugin bundle;\n"
         "                         default: the VST3 bundle built with this tool\n"
         "  --block N              frames per process / render call (default 512)\n"
         "  --double               64-bit samples (default 32-bit; VST3 only)\n"
         "  --set NAME=VALUE       plain value before the start; NAME is the parameter's title\n"
         "                         (any case) or its id (VST3: numeric; AAX: \"1\" to \"9\"); repeatable\n"
         "  --automate NAME=VALUE@SECONDS\n"
         "                         a parameter change at that time; repeatable\n"
         "  --tempo BPM            the host tempo (process context / transport; default 120)\n"
         "  --bypass               the plug-in's bypass parameter on from the start\n"
         "                         (AAX: its master bypass)\n"
         "  --state-in FILE        restore this saved state before processing (AAX: the chunk's data)\n"
         "  --state-out FILE       save the state after processing\n"
         "  --out-format f32|f64   float samples in OUT (default f32; f64 loses nothing); given\n"
         "                         for a type without floats (.flac), it is refused. Left out,\n"
         "                         such a type gets its best samples (.flac: 24-bit PCM), and the\n"
         "                         tool says so\n"
         "other modes:\n"
         "  tp_vst3host --make-demo-signal OUT.wav\n"
         "      writes the built-in 10 s stereo test signal (noise bed, tone swelling at 1 kHz)\n"
         "  tp_vst3host --band-table IN.wav OUT.wav --freq HZ [--q Q] [--block N]\n"
         "      prints the level of the band around HZ in both files, second by second, and the\n"
         "      meter values (input peaks, band peak) of the last block\n"
         "  tp_vst3host --compare A.wav B.wav [--tolerance T]\n"
         "      how many samples of two files of the same shape are identical, and the largest\n"
         "      difference; fails when it is above T (default 0: the files must be equal)\n";
}
