#pragma once

// The plug-in class driven directly, in-process, the way each format's wrapper
// drives it, for comparison with what the offline host renders through the
// built modules.
#include <xmmintrin.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "AudioFile.h"
#include "ByteChunk.h"
#include "IParam.h"
#include "TarlixPlumo.h"

namespace direct_drive {

// What the wrapper applies: parameter index and plain value, from frame on.
struct Change {
  long long frame;
  int index;
  double plain;
};

// The plug-in class with the framework's host set-up made reachable, as the
// wrappers reach it.
class DirectPlumo : public TarlixPlumo {
 public:
  using TarlixPlumo::SetHostBlockSize;
  using TarlixPlumo::SetHostSampleRate;
  using TarlixPlumo::SetHostTempo;
};

// Flush-to-zero and denormals-are-zero, as the wrappers set them around a render.
class DenormalsOff {
 public:
  DenormalsOff() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040u); }
  ~DenormalsOff() { _mm_setcsr(mSaved); }

 private:
  unsigned mSaved;
};

// How the instance starts.
//  kVst3: initialise (preset 0 restored), then the processing set-up (rate,
//    the host's block size, reset); a state is restored after the set-up.
//  kAax: the effect's initialisation (rate, block size 1024, reset) delivers
//    no values; the host then sends every parameter's default as an update,
//    in identifier order, outside the render.
// Per block, both apply the block's changes under the plug-in lock (VST3
// inside the process call, AAX before the render call) and set the tempo;
// AAX renders 32-bit samples, so its output is rounded to float.
enum class StartUp { kVst3, kAax };

inline void ApplyChange(DirectPlumo& plugin, const Change& change) {
  IParam* param = plugin.ParamAt(change.index);
  param->StoreValue(param->FromNormalized(param->ToNormalized(change.plain)));
  plugin.ApplyParameterChange(change.index, kOriginHost);
}

// Runs input through the class in blocks of block frames. A mono input feeds
// silence to the second channel.
inline AudioFile DriveDirectly(const AudioFile& input, int block, double tempo,
                               const std::vector<Change>& changes, const std::vector<char>* state = nullptr,
                               StartUp startUp = StartUp::kVst3) {
  auto plugin = std::make_unique<DirectPlumo>();
  const bool aax = startUp == StartUp::kAax;
  if (!aax) plugin->RestorePreset(0);
  plugin->SetHostSampleRate(input.SampleRate());
  plugin->SetHostBlockSize(aax ? 1024 : block);
  plugin->ResetProcessing();
  if (aax)
    for (int i = 0; i < plugin->NParams(); ++i) {
      WDL_MutexLock lock(&plugin->PluginLock());
      plugin->ApplyParameterChange(i, kOriginHost);
    }
  if (state) {
    // The wrapper's state restore: the plain plug-in state (a VST3 state's
    // trailing bypass flag is not read).
    ByteChunk chunk;
    chunk.PutBytes(state->data(), static_cast<int>(state->size()));
    plugin->UnserializeParams(chunk, 0);
  }

  const int channels = input.Channels();
  AudioFile output(channels, input.Frames(), input.SampleRate());
  std::vector<double> in[2], out[2];
  for (int c = 0; c < 2; ++c) {
    in[c].assign(static_cast<size_t>(block), 0.0);
    out[c].assign(static_cast<size_t>(block), 0.0);
  }
  for (long long start = 0; start < input.Frames(); start += block) {
    const int n = static_cast<int>(std::min<long long>(block, input.Frames() - start));
    for (int c = 0; c < 2; ++c) {
      const auto& from = input.Channel(std::min(c, channels - 1));
      for (int i = 0; i < n; ++i)
        in[c][static_cast<size_t>(i)] = c < channels ? from[static_cast<size_t>(start + i)] : 0.0;
    }
    if (aax)
      for (const Change& change : changes)
        if (change.frame >= start && change.frame < start + n) {
          WDL_MutexLock lock(&plugin->PluginLock());
          ApplyChange(*plugin, change);
        }
    DenormalsOff denormals;
    WDL_MutexLock lock(&plugin->PluginLock());
    plugin->SetHostTempo(tempo);
    if (!aax)
      for (const Change& change : changes)
        if (change.frame >= start && change.frame < start + n) ApplyChange(*plugin, change);
    double* ins[2] = {in[0].data(), in[1].data()};
    double* outs[2] = {out[0].data(), out[1].data()};
    plugin->ProcessAudioBlock(ins, outs, n);
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i) {
        const double v = out[c][static_cast<size_t>(i)];
        output.Channel(c)[static_cast<size_t>(start + i)] = aax ? static_cast<float>(v) : v;
      }
  }
  return output;
}

}  // namespace direct_drive
