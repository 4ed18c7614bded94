// tp_snapshot: draws the plug-in's editor without a window and writes its
// backing bitmap (400 x 480) to a PNG file.
//
//   tp_snapshot OUT.png [--set NAME=VALUE]... [--meters L,R,DET] [--ticks N]
//
// The plug-in is created and initialised as a host does it (CreatePluginInstance,
// preset 0 restored, processing set up at 44.1 kHz). --set changes a parameter
// by its name (case ignored; "_" or "-" stand for a blank, so Auto_threshold
// works) to a plain value in the parameter's unit (switches: 0 or 1), as an
// editor control would. --meters hands the three meters (input left, input
// right, detector) a linear level each before every tick, as the audio
// callback does once per block, so the picture shows exactly those levels.
// --ticks runs that many editor timer ticks with the window open (default 3,
// at least 1). Exit status: 0 written, 1 not written, 2 bad command line.
#include <cairo.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "IControl.h"
#include "IGraphics.h"
#include "IParam.h"
#include "TarlixPlumo.h"

namespace {

struct Setting {
  int index;
  double plain;
};

struct Options {
  const char* outPath = nullptr;
  std::vector<Setting> settings;
  bool hasMeters = false;
  double meters[3] = {0.0, 0.0, 0.0};
  int ticks = 3;
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "tp_snapshot: %s\n"
               "usage: tp_snapshot OUT.png [--set NAME=VALUE]... [--meters L,R,DET] [--ticks N]\n",
               why);
  return 2;
}

bool ParseNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  *out = v;
  return true;
}

// A parameter name as typed on a command line matches its display name
// ignoring case, with "_" and "-" taken as blanks.
bool NameMatches(const char* typed, const char* name) {
  for (; *typed && *name; ++typed, ++name) {
    char t = *typed == '_' || *typed == '-' ? ' ' : *typed;
    if (std::tolower(static_cast<unsigned char>(t)) != std::tolower(static_cast<unsigned char>(*name)))
      return false;
  }
  return *typed == 0 && *name == 0;
}

int FindParam(const TarlixPlumo& plug, const std::string& name) {
  for (int i = 0; i < plug.NParams(); ++i)
    if (NameMatches(name.c_str(), plug.ParamAt(i)->Name())) return i;
  return -1;
}

// Parses the command line against plug's parameters; 0 when usable, else the exit status.
int ParseOptions(int argc, char** argv, const TarlixPlumo& plug, Options* opt) {
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    const bool hasValue = a + 1 < argc;
    if (arg == "--set") {
      if (!hasValue) return Usage("--set needs NAME=VALUE");
      const std::string item = argv[++a];
      const size_t eq = item.find('=');
      double v = 0.0;
      if (eq == std::string::npos || !ParseNumber(item.substr(eq + 1), &v))
        return Usage(("not NAME=VALUE: " + item).c_str());
      const int index = FindParam(plug, item.substr(0, eq));
      if (index < 0) return Usage(("no parameter named " + item.substr(0, eq)).c_str());
      opt->settings.push_back({index, v});
    } else if (arg == "--meters") {
      if (!hasValue) return Usage("--meters needs L,R,DET");
      const std::string item = argv[++a];
      size_t start = 0;
      for (int m = 0; m < 3; ++m) {
        const size_t comma = item.find(',', start);
        const bool last = m == 2;
        if ((comma == std::string::npos) != last) return Usage(("not three levels: " + item).c_str());
        const std::string part = item.substr(start, last ? std::string::npos : comma - start);
        if (!ParseNumber(part, &opt->meters[m])) return Usage(("not a level: " + part).c_str());
        start = comma + 1;
      }
      opt->hasMeters = true;
    } else if (arg == "--ticks") {
      double n = 0.0;
      if (!hasValue || !ParseNumber(argv[++a], &n) || n < 1.0 || n > 100000.0 || n != static_cast<int>(n))
        return Usage("--ticks needs a whole number from 1");
      opt->ticks = static_cast<int>(n);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (!opt->outPath) {
      opt->outPath = argv[a];
    } else {
      return Usage("more than one output file");
    }
  }
  if (!opt->outPath) return Usage("no output file");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<TarlixPlumo> plug(CreatePluginInstance());
  plug->RestorePreset(0);
  plug->ResetProcessing();
  IGraphics* g = plug->EditorGraphics();
  if (!g) {
    std::fprintf(stderr, "tp_snapshot: the plug-in has no editor\n");
    return 1;
  }

  Options opt;
  if (const int status = ParseOptions(argc, argv, *plug, &opt)) return status;

  // As an editor control sends a change: the plug-in takes it, then every control of the parameter.
  for (const Setting& s : opt.settings) {
    const double normalized = plug->ParamAt(s.index)->ToNormalized(s.plain);
    plug->SetParameterFromGUI(s.index, normalized);
    g->PushParamValue(s.index, normalized, true);
  }

  const int meterIndex[3] = {plug->inputMeterLIndex, plug->inputMeterRIndex, plug->detectorMeterIndex};
  g->SetWindowOpen(true);
  for (int t = 0; t < opt.ticks; ++t) {
    if (opt.hasMeters)
      for (int m = 0; m < 3; ++m)
        if (IControl* meter = g->ControlAt(meterIndex[m])) meter->ReceiveValue(opt.meters[m]);
    g->Tick();
  }

  cairo_surface_t* surface = g->BackingSurface();
  cairo_surface_flush(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, opt.outPath);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "tp_snapshot: cannot write %s: %s\n", opt.outPath, cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
