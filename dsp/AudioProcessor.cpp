#include "AudioProcessor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "ChannelOps.h"

namespace {

constexpr double kDbToLinear = 0.1151292546497;
constexpr int kBufferGranularityBytes = 4096;

double* Data(const WDL_PtrList<WDL_HeapBuf>& list, int c) {
  const WDL_HeapBuf* buf = list.Get(c);
  return buf ? static_cast<double*>(buf->Get()) : nullptr;
}

int SizeInDoubles(const WDL_PtrList<WDL_HeapBuf>& list, int c) {
  const WDL_HeapBuf* buf = list.Get(c);
  return buf && buf->Get() ? buf->GetSize() / static_cast<int>(sizeof(double)) : 0;
}

}  // namespace

AudioProcessor::AudioProcessor()
    : baseRate(44100),
      oversampling(1),
      maxBlockFrames(512),
      postGain(1.0),
      preGain(1.0),
      mix(1.0),
      upFilter(new OversamplingFilter),
      downFilter(new OversamplingFilter),
      inputPeak{0.0, 0.0},
      inputMeter{0.0, 0.0},
      meterFallTime(0.6),
      decayPerSample(1.0),
      decayPerBlock(0.0) {
  for (int c = 0; c < kChannels; ++c) {
    wetBuffers.AppendPtr(new WDL_HeapBuf(kBufferGranularityBytes));
    dryBuffers.AppendPtr(new WDL_HeapBuf(kBufferGranularityBytes));
  }
  UpdateResampling();
}

AudioProcessor::~AudioProcessor() {
  upFilter.reset();
  downFilter.reset();
  wetBuffers.Empty(true);
  dryBuffers.Empty(true);
}

void AudioProcessor::SetOversampling(int factor) {
  oversampling = factor < 1 ? 1 : factor;
  UpdateResampling();
  OnOversamplingChange();
  // A rate of 0 Hz or less has no meter fall time: such a rate counts as 1 Hz,
  // which keeps the division finite and the fall positive.
  const int64_t rate = ProcessingRate();
  decayPerSample = 1.0 / (static_cast<double>(rate >= 1 ? rate : 1) * meterFallTime);
}

void AudioProcessor::SetInputGain(double dB) { preGain = std::exp(dB * kDbToLinear); }

void AudioProcessor::SetOutputGain(double dB) { postGain = std::exp(dB * kDbToLinear); }

void AudioProcessor::SetMix(double newMix) { mix = newMix; }

void AudioProcessor::SetBaseRate(int rate) { baseRate = rate; }

void AudioProcessor::SetMaxBlockFrames(int frames) { maxBlockFrames = frames; }

void AudioProcessor::UpdateResampling() {
  Dsp::Params p;
  p[0] = static_cast<double>(ProcessingRate());
  p[1] = 8.0;
  p[2] = baseRate * 0.5;
  upFilter->SetParams(p);
  downFilter->SetParams(p);

  const int bytes = WorkBufferBytes(maxBlockFrames, oversampling);

  lock.Acquire();
  for (int c = 0; c < kChannels; ++c) {
    inputMeter[c] = 0.0;
    inputPeak[c] = 0.0;
    wetBuffers.Get(c)->ChangeSize(bytes);
    dryBuffers.Get(c)->ChangeSize(bytes);
  }
  lock.Relinquish();
}

int AudioProcessor::WorkBufferBytes(int maxFrames, int factor) {
  if (factor < 1) factor = 1;
  // Byte counts are 32-bit: a block size x factor that does not fit is cut to
  // the largest whole number of frames that does (the block is then sliced).
  const int64_t largest = INT_MAX / (static_cast<int64_t>(factor) * static_cast<int64_t>(sizeof(double)));
  const int64_t frames = std::clamp<int64_t>(maxFrames, 0, largest);
  return static_cast<int>(frames * factor * static_cast<int64_t>(sizeof(double)));
}

bool AudioProcessor::ReserveWorkBuffers(int maxFrames, int factor) {
  const int bytes = WorkBufferBytes(maxFrames, factor);
  WDL_MutexLock hold(&lock);
  for (int c = 0; c < kChannels; ++c) {
    for (WDL_HeapBuf* buf : {wetBuffers.Get(c), dryBuffers.Get(c)}) {
      if (bytes <= buf->GetCapacity()) continue;
      // Grown to the new size and set back: the capacity stays, the size is the running set-up's.
      const int size = buf->GetSize();
      const bool grown = buf->ChangeSize(bytes) != nullptr;
      buf->ChangeSize(size);
      if (!grown) return false;
    }
  }
  return true;
}

int AudioProcessor::SliceCapacityFrames() const noexcept {
  const int factor = oversampling < 1 ? 1 : oversampling;
  int samples = INT_MAX;
  for (int c = 0; c < kChannels; ++c)
    samples = std::min({samples, SizeInDoubles(wetBuffers, c), SizeInDoubles(dryBuffers, c)});
  return samples / factor;
}

void AudioProcessor::ProcessHostBlock(double** io, int nFrames) noexcept {
  if (nFrames < 1 || !io || !io[0] || !io[1]) return;
  decayPerBlock = nFrames * decayPerSample;
  // A host block longer than the buffers (longer than maxBlockFrames at the
  // last set-up) is processed in slices that fit; nothing is written past them.
  const int capacity = SliceCapacityFrames();
  if (capacity < 1) return;  // no buffers (failed allocation or a block size below 1): left as it is
  for (int done = 0; done < nFrames;) {
    const int frames = std::min(capacity, nFrames - done);
    double* slice[kChannels] = {io[0] + done, io[1] + done};
    ProcessSlice(slice, frames, done == 0);
    done += frames;
  }
  ClearNonFiniteHistories();
}

void AudioProcessor::ClearNonFiniteHistories() noexcept {
  // A NaN, an infinity or an absurd sample would stay in a filter's history
  // for good (or overflow it later); once per block, a history that is no
  // longer finite and bounded starts afresh.
  if (!upFilter->HistoryIsBounded()) upFilter->ResetHistory();
  if (!downFilter->HistoryIsBounded()) downFilter->ResetHistory();
}

void AudioProcessor::ProcessSlice(double** io, int nFrames, bool firstSlice) noexcept {
  const int factor = oversampling < 1 ? 1 : oversampling;
  const int n = nFrames * factor;
  double* w[kChannels] = {Data(wetBuffers, 0), Data(wetBuffers, 1)};
  double* d[kChannels] = {Data(dryBuffers, 0), Data(dryBuffers, 1)};

  Dsp::ScaleChannels<kChannels>(nFrames, io, preGain);

  if (factor < 2) {
    for (int c = 0; c < kChannels; ++c) std::memcpy(w[c], io[c], sizeof(double) * static_cast<size_t>(n));
  } else {
    Upsample(io, w, n);
  }

  // The peaks of a sliced host block are those of the whole block.
  double peaks[kChannels];
  FindPeaks(w, n, peaks);
  for (int c = 0; c < kChannels; ++c)
    inputPeak[c] = firstSlice || peaks[c] > inputPeak[c] ? peaks[c] : inputPeak[c];

  for (int c = 0; c < kChannels; ++c) std::memcpy(d[c], w[c], sizeof(double) * static_cast<size_t>(n));

  ProcessSamples(w, n);

  const double dryShare = 1.0 - mix;
  Dsp::ScaleChannels<kChannels>(n, w, mix);
  Dsp::ScaleChannels<kChannels>(n, d, dryShare);
  Dsp::AddChannels<kChannels>(n, w, d);

  Dsp::ScaleChannels<kChannels>(n, w, postGain);

  if (factor < 2) {
    for (int c = 0; c < kChannels; ++c) std::memcpy(io[c], w[c], sizeof(double) * static_cast<size_t>(n));
  } else {
    Downsample(w, io, n);
  }
}

void AudioProcessor::Upsample(double** in, double** out, int n) noexcept {
  const int factor = oversampling < 1 ? 1 : oversampling;
  const int frames = n / factor;
  const double gain = static_cast<double>(factor);
  for (int c = 0; c < kChannels; ++c) {
    double* o = out[c];
    const double* x = in[c];
    std::fill(o, o + n, 0.0);
    for (int j = 0; j < frames; ++j) o[j * factor] = gain * x[j];
  }
  upFilter->FilterInPlace(n, out);
}

void AudioProcessor::Downsample(double** in, double** out, int n) noexcept {
  const int factor = oversampling < 1 ? 1 : oversampling;
  const int frames = n / factor;
  downFilter->FilterInPlace(n, in);
  for (int c = 0; c < kChannels; ++c) {
    double* o = out[c];
    const double* x = in[c];
    for (int j = 0; j < frames; ++j) o[j] = x[j * factor];
  }
}

void AudioProcessor::FindPeaks(double** channels, int n, double* peaks) noexcept {
  for (int c = 0; c < kChannels; ++c) {
    const double* x = channels[c];
    double m = 0.0;
    for (int i = 0; i < n; ++i) {
      const double a = std::fabs(x[i]);
      if (a > m) m = a;
    }
    peaks[c] = m;
  }
}
