/*
 * Renders an audio file offline through an AAX effect. Render picks the effect component whose
 * input and output channel counts both match the file and creates an instance at the file's rate.
 * It then applies default values, an optional state chunk, and the requested parameter values and
 * bypass as frame-stamped changes, feeds the audio through in blocks, and can keep the resulting
 * chunk. WriteState writes that kept chunk later, so the caller writes the audio first and the
 * state second. mWarnings is reset on each Render, and mProgress, when set, hears the frames done
 * after every block.
 */
#include "AaxOfflineHost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

using namespace aax_host;

namespace {

// The unsigned char cast keeps bytes above 127 from reaching std::tolower as negative values.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// A case-insensitive name match wins over an id match; the exact, case-sensitive id is the
// fallback, so a parameter can be given either way.
const HostParameter* AaxOfflineHost::FindParam(const AaxInstance& instance, const std::string& name) const {
  const std::string wanted = Lower(name);
  for (const auto& p : instance.Parameters())
    if (Lower(p.name) == wanted) return &p;
  for (const auto& p : instance.Parameters())
    if (p.id == name) return &p;
  return nullptr;
}

// The plain value reaches the plug-in as text with 17 significant digits, enough for a double to
// round-trip, and the plug-in parses it in its own units. A two-step discrete parameter that
// refuses the text still takes 0 as off and any other value as on, so 0.5 gives 1.0.
bool AaxOfflineHost::Normalized(AaxInstance& instance, const HostParameter& p, double plain,
                                double& normalized) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", plain);
  if (instance.Effect()->GetParameterValueFromString(p.id.c_str(), &normalized, HostString(text)) ==
      AAX_SUCCESS)
    return true;
  if (p.type == AAX_eParameterType_Discrete && p.steps == 2) {
    normalized = plain == 0.0 ? 0.0 : 1.0;
    return true;
  }
  return false;
}

bool AaxOfflineHost::Render(AaxModule& module, const HostOptions& options, const AudioFile& input,
                            AudioFile& output, std::string& error) {
  mWarnings.clear();
  if (options.doubleSamples) {
    error = "AAX plug-ins render 32-bit float samples only: --double is for VST3 plug-ins";
    return false;
  }
  const int channels = input.Channels();
  if (channels < 1 || channels > 2) {
    error = "the input has " + std::to_string(channels) + " channels; only mono and stereo files are taken";
    return false;
  }
  const HostEffectDescriptor* effect = module.Effect();
  if (!effect) {
    error = "the module describes no effect";
    return false;
  }
  const HostComponentDescriptor* component = nullptr;
  for (const HostComponentDescriptor* c : effect->Components()) {
    if (!c->Properties()) continue;
    // Both property values are read as stem formats and reduced to channel counts; the loop does
    // not stop, so the last matching component is taken.
    const auto in = AAX_STEM_FORMAT_CHANNEL_COUNT(static_cast<int32_t>(c->Properties()->Value(51)));
    const auto out = AAX_STEM_FORMAT_CHANNEL_COUNT(static_cast<int32_t>(c->Properties()->Value(52)));
    if (in == channels && out == channels) component = c;
  }
  if (!component) {
    error = std::string("the plug-in has no ") + (channels == 1 ? "mono" : "stereo") + " component";
    return false;
  }
  AaxInstance instance;
  if (!instance.Create(*effect, *component, static_cast<float>(input.SampleRate()), error)) return false;

  // The host's default settings.
  for (const auto& p : instance.Parameters()) instance.Update(p.id, p.defaultNormalized);

  AAX_CTypeID chunkID = 0;
  // Chunk index 0's id is used for loading; when the plug-in reports none, id 0 is passed.
  if (instance.Effect()->GetChunkIDFromIndex(0, &chunkID) != AAX_SUCCESS) chunkID = 0;
  if (!options.stateIn.empty()) {
    std::ifstream file(options.stateIn, std::ios::binary);
    if (!file) {
      error = "cannot read the state file " + options.stateIn;
      return false;
    }
    // Reads the whole file as raw bytes.
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const AAX_Result r = instance.LoadChunk(chunkID, data);
    if (r != AAX_SUCCESS) {
      error = "the plug-in refused the state in " + options.stateIn + " (result " + std::to_string(r) + ")";
      return false;
    }
  }

  std::vector<Change> changes;
  for (const auto& value : options.params) {
    const HostParameter* p = FindParam(instance, value.name);
    if (!p) {
      error = "the plug-in has no parameter '" + value.name + "'; it has:";
      for (const auto& q : instance.Parameters()) error += " \"" + q.name + "\" (" + q.id + ")";
      return false;
    }
    double normalized = 0.0;
    if (!Normalized(instance, *p, value.plain, normalized)) {
      error = "\"" + p->name + "\" cannot take the value " + std::to_string(value.plain);
      return false;
    }
    long long frame = 0;
    // A negative time means the value applies from frame 0. Otherwise seconds become a frame by
    // flooring, so 1.5 s at 44100 Hz is frame 66150.
    if (value.seconds >= 0.0) {
      frame = static_cast<long long>(std::floor(value.seconds * input.SampleRate()));
      // Changes at or past the last frame are dropped with a warning, except frame 0, which is
      // never dropped, even for an empty input.
      if (frame >= input.Frames() && frame > 0) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", value.seconds);
        mWarnings.push_back("automation of \"" + p->name + "\" at " + seconds +
                            " s lies past the end of the input; ignored");
        continue;
      }
    }
    changes.push_back({frame, p->id, normalized});
  }
  if (options.bypass) {
    HostString bypassId;
    instance.Effect()->GetMasterBypassParameter(&bypassId);
    if (bypassId.Text().empty()) {
      error = "the plug-in has no master bypass parameter";
      return false;
    }
    // Bypass is on from the first frame.
    changes.push_back({0, bypassId.Text(), 1.0});
  }
  // stable_sort keeps command-line order among changes at the same frame, so for one parameter the
  // later value is applied last and stays.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change& a, const Change& b) { return a.frame < b.frame; });

  instance.Transport().tempoBpm.store(options.tempoBpm);
  const int block = options.blockSize;
  const long long total = input.Frames();
  output = AudioFile(channels, total, input.SampleRate());
  std::vector<std::vector<float>> in(static_cast<size_t>(channels),
                                     std::vector<float>(static_cast<size_t>(block)));
  std::vector<std::vector<float>> out = in;
  std::vector<const float*> inPtr;
  std::vector<float*> outPtr;
  for (int c = 0; c < channels; ++c) {
    inPtr.push_back(in[static_cast<size_t>(c)].data());
    outPtr.push_back(out[static_cast<size_t>(c)].data());
  }
  size_t next = 0;
  // Each change is applied before the block that contains its frame, so with a block of 512 a
  // change at frame 700 takes effect from frame 512. Parameter timing is only as fine as the block
  // size.
  for (long long start = 0; start < total; start += block) {
    // The last block may be shorter; with 1000 frames and a block of 512 it is 488.
    const int n = static_cast<int>(std::min<long long>(block, total - start));
    for (; next < changes.size() && changes[next].frame < start + n; ++next) {
      const AAX_Result r = instance.Update(changes[next].id, changes[next].normalized);
      if (r != AAX_SUCCESS) mWarnings.push_back("the update of " + changes[next].id + " failed");
    }
    for (int c = 0; c < channels; ++c) {
      // Samples are narrowed from double to float on the way in and widened back on the way out,
      // so the output carries float precision.
      const double* from = input.Channel(c).data() + start;
      for (int i = 0; i < n; ++i)
        in[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(from[i]);
    }
    instance.Render(inPtr.data(), outPtr.data(), n);
    for (int c = 0; c < channels; ++c) {
      double* to = output.Channel(c).data() + start;
      for (int i = 0; i < n; ++i) to[i] = out[static_cast<size_t>(c)][static_cast<size_t>(i)];
    }
    if (mProgress) mProgress(start + n, total);
  }

  if (!options.stateOut.empty()) {
    // Kept until the audio is written (WriteState), so that a state file that
    // cannot be written loses nothing else.
    AAX_CTypeID id = 0;
    // The chunk stays in mSavedState after Render returns, for WriteState to write.
    const AAX_Result r = instance.SaveChunk(id, mSavedState);
    if (r != AAX_SUCCESS) {
      error = "the plug-in's chunk could not be saved (result " + std::to_string(r) + ")";
      return false;
    }
  }
  instance.Destroy();
  return true;
}

bool AaxOfflineHost::WriteState(const std::string& path, std::string& error) const {
  // Truncates any existing file. Checking the stream after close catches a failed open, write or
  // close alike.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(mSavedState.data()),
             static_cast<std::streamsize>(mSavedState.size()));
  file.close();
  if (!file) {
    error = "cannot write the state file " + path;
    return false;
  }
  return true;
}
