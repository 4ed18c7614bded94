#include "AudioProcessor.h"

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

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
  // A construction that fails for want of memory frees what it made (the destructor does not run then).
  try {
    for (int c = 0; c < kChannels; ++c) {
      for (WDL_PtrList<WDL_HeapBuf>* list : {&wetBuffers, &dryBuffers}) {
        auto buffer = std::make_unique<WDL_HeapBuf>(kBufferGranularityBytes);
        list->AppendPtr(buffer.get());
        buffer.release();
      }
    }
    UpdateResampling();
  } catch (...) {
    wetBuffers.Empty(true);
    dryBuffers.Empty(true);
    throw;
  }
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
  // Passes that change no sample are left out: a gain of exactly 1 (x times 1
  // is x). A mix of exactly 1 adds the dry signal times 0, which changes no
  // finite sample either (only the sign of a zero, or a sample whose dry
  // value is not finite), so the dry copy is not made then.
  const bool mixes = mix != 1.0;

  if (preGain != 1.0) Dsp::ScaleChannels<kChannels>(nFrames, io, preGain);

  // The block the subclass processes: at factor 1 without a mix the caller's
  // own buffers, in place.
  double** wet = w;
  double peaks[kChannels];
  if (factor < 2) {
    if (mixes)
      for (int c = 0; c < kChannels; ++c) std::memcpy(w[c], io[c], sizeof(double) * static_cast<size_t>(n));
    else
      wet = io;
    FindPeaks(wet, n, peaks);
  } else {
    UpsampleAndFindPeaks(io, w, n, peaks);
  }

  // The peaks of a sliced host block are those of the whole block.
  for (int c = 0; c < kChannels; ++c)
    inputPeak[c] = firstSlice || peaks[c] > inputPeak[c] ? peaks[c] : inputPeak[c];

  if (mixes)
    for (int c = 0; c < kChannels; ++c) std::memcpy(d[c], wet[c], sizeof(double) * static_cast<size_t>(n));

  ProcessSamples(wet, n);

  if (factor == 2) {
    MixAndDownsampleByTwo(w, d, io, n, mixes);
    return;
  }
  if (mixes) {
    const double dryShare = 1.0 - mix;
    Dsp::ScaleChannels<kChannels>(n, wet, mix);
    Dsp::ScaleChannels<kChannels>(n, d, dryShare);
    Dsp::AddChannels<kChannels>(n, wet, d);
  }
  if (postGain != 1.0) Dsp::ScaleChannels<kChannels>(n, wet, postGain);

  if (factor < 2) {
    if (wet != io)
      for (int c = 0; c < kChannels; ++c) std::memcpy(io[c], wet[c], sizeof(double) * static_cast<size_t>(n));
  } else {
    Downsample(wet, io, n);
  }
}

void AudioProcessor::UpsampleAndFindPeaks(double** in, double** out, int n, double* peaks) noexcept {
  const int factor = oversampling < 1 ? 1 : oversampling;
  if (factor == 2) {
    if (upFilter->UpsampleByTwoWide(in, out, n, peaks)) return;
    const double* l = in[0];
    const double* r = in[1];
    double* outL = out[0];
    double* outR = out[1];
    // Zero-stuffing: sample 2j is 2 x in[j], sample 2j + 1 is 0.
    auto input = [l, r](int i) {
      return i & 1 ? _mm_setzero_pd() : _mm_mul_pd(_mm_set1_pd(2.0), _mm_set_pd(r[i >> 1], l[i >> 1]));
    };
    // peak: the largest magnitude so far. max(a, m) is a > m ? a : m, so NaN
    // is passed over as in FindPeaks.
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    __m128d peak = _mm_setzero_pd();
    auto output = [&](int i, __m128d y) {
      _mm_storel_pd(outL + i, y);
      _mm_storeh_pd(outR + i, y);
      peak = _mm_max_pd(_mm_and_pd(y, absMask), peak);
    };
    if (upFilter->FilterStereo(n, input, output)) {
      _mm_storel_pd(peaks, peak);
      _mm_storeh_pd(peaks + 1, peak);
      return;
    }
  }
  Upsample(in, out, n);
  FindPeaks(out, n, peaks);
}

void AudioProcessor::MixAndDownsampleByTwo(double** wet, double** dry, double** out, int n,
                                           bool mixes) noexcept {
  const double* l = wet[0];
  const double* r = wet[1];
  const double* dryL = dry[0];
  const double* dryR = dry[1];
  double* outL = out[0];
  double* outR = out[1];
  const __m128d wetShare = _mm_set1_pd(mix);
  const __m128d dryShare = _mm_set1_pd(1.0 - mix);
  const __m128d gain = _mm_set1_pd(postGain);
  const bool scales = postGain != 1.0;
  // Sample i: wet x mix + dry x (1 - mix), times the output gain, as the three passes compute it.
  auto input = [&](int i) {
    __m128d x = _mm_set_pd(r[i], l[i]);
    if (mixes) x = _mm_add_pd(_mm_mul_pd(x, wetShare), _mm_mul_pd(_mm_set_pd(dryR[i], dryL[i]), dryShare));
    if (scales) x = _mm_mul_pd(x, gain);
    return x;
  };
  // The first sample of every pair is kept.
  auto output = [outL, outR](int i, __m128d y) {
    if (i & 1) return;
    _mm_storel_pd(outL + (i >> 1), y);
    _mm_storeh_pd(outR + (i >> 1), y);
  };
  // Without mix and gain (the plug-in's case) a plainer loop: fewer registers taken.
  if (!mixes && !scales) {
    if (downFilter->DownsampleByTwoWide(wet, out, n)) return;
    if (downFilter->FilterStereo(
            n, [l, r](int i) { return _mm_set_pd(r[i], l[i]); }, output))
      return;
  } else if (downFilter->FilterStereo(n, input, output)) {
    return;
  }
  if (mixes) {
    Dsp::ScaleChannels<kChannels>(n, wet, mix);
    Dsp::ScaleChannels<kChannels>(n, dry, 1.0 - mix);
    Dsp::AddChannels<kChannels>(n, wet, dry);
  }
  if (scales) Dsp::ScaleChannels<kChannels>(n, wet, postGain);
  Downsample(wet, out, n);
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
  // Two samples at a time: max(a, m) is a > m ? a : m, so each lane keeps the
  // largest magnitude of its samples and passes NaN over; the larger of the
  // two lanes is the largest of all, as one sample at a time finds it.
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  for (int c = 0; c < kChannels; ++c) {
    const double* x = channels[c];
    __m128d lanes = _mm_setzero_pd();
    int i = 0;
    for (; i + 2 <= n; i += 2) lanes = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(x + i), absMask), lanes);
    double m = std::max(_mm_cvtsd_f64(lanes), _mm_cvtsd_f64(_mm_unpackhi_pd(lanes, lanes)));
    for (; i < n; ++i) {
      const double a = std::fabs(x[i]);
      if (a > m) m = a;
    }
    peaks[c] = m;
  }
}
