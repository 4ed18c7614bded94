#include "DynFilter.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(_WIN32)
#include <malloc.h>
#endif

namespace {

constexpr double kDbToLinear = 0.1151292546497;
constexpr double kLogToDb = 8.685889638065037;
constexpr size_t kDetectorAlignment = 16;

double* AllocateDetectorBuffer(int64_t samples) {
  // aligned_alloc wants a size that is a multiple of the alignment.
  const size_t bytes = (static_cast<size_t>(samples) * sizeof(double) + kDetectorAlignment - 1) /
                       kDetectorAlignment * kDetectorAlignment;
#if defined(_WIN32)
  // The Windows C runtime has no aligned_alloc.
  return static_cast<double*>(_aligned_malloc(bytes, kDetectorAlignment));
#else
  return static_cast<double*>(std::aligned_alloc(kDetectorAlignment, bytes));
#endif
}

void FreeDetectorBuffer(double* buffer) {
#if defined(_WIN32)
  _aligned_free(buffer);
#else
  std::free(buffer);
#endif
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

DynFilter::DynFilter()
    : userGainDb(0.0),
      dynamicGainDb(0.0),
      frequencyHz(1000.0),
      q(1.0),
      speedMs(400.0),
      threshold(std::exp(-18.0 * kDbToLinear)),
      detectorBuffers{nullptr, nullptr},
      inputEnvelopePeak(0.0),
      detectorEnvelopePeak(0.0),
      thresholdUsed(0.0),
      autoThreshold(false),
      setMode(false),
      mainFilter(new BandShelfFilter(kGlideSamples)),
      detectorFilter(new BandShelfFilter(kGlideSamples)) {
  // Until the plug-in first computes them, the followers use the coefficients
  // of the constructor's values (400 ms at 44100 Hz).
  UpdateEnvelopeCoefficients();
  ResizeDetectorBuffers(kDetectorBufferSamples);
  if (detectorCapacity < 1) throw std::bad_alloc();
}

DynFilter::~DynFilter() {
  mainFilter.reset();
  FreeDetectorBuffer(detectorBuffers[0]);
  detectorFilter.reset();
  FreeDetectorBuffer(detectorBuffers[1]);
}

bool DynFilter::ReserveBuffers(int maxFrames, int factor) {
  if (!ReserveWorkBuffers(maxFrames, factor)) return false;
  return ResizeDetectorBuffers(WorkBufferBytes(maxFrames, factor) / static_cast<int>(sizeof(double)));
}

bool DynFilter::ResizeDetectorBuffers(int64_t samples) {
  // A block of up to maxBlockFrames x oversampling samples fits in one piece;
  // the buffers only grow, and a failed allocation keeps the old ones (the
  // block is then processed in pieces that fit).
  samples =
      std::clamp<int64_t>(samples, kDetectorBufferSamples, INT_MAX / static_cast<int64_t>(sizeof(double)));
  if (samples <= detectorCapacity) return true;
  double* first = AllocateDetectorBuffer(samples);
  double* second = AllocateDetectorBuffer(samples);
  if (!first || !second) {
    FreeDetectorBuffer(first);
    FreeDetectorBuffer(second);
    return false;
  }
  FreeDetectorBuffer(detectorBuffers[0]);
  FreeDetectorBuffer(detectorBuffers[1]);
  detectorBuffers[0] = first;
  detectorBuffers[1] = second;
  detectorCapacity = static_cast<int>(samples);
  return true;
}

void DynFilter::OnOversamplingChange() {
  UpdateShelfFilters();
  const int32_t rate = ClampToInt32(ProcessingRate());
  inputEnvelope.sampleRate = rate;
  detectorEnvelope.sampleRate = rate;
  // The frame never hands over more than its wet buffers hold.
  int frameSamples = 0;
  if (const WDL_HeapBuf* wet = wetBuffers.Get(0))
    frameSamples = wet->GetSize() / static_cast<int>(sizeof(double));
  ResizeDetectorBuffers(frameSamples);
}

double DynFilter::BandwidthFromQ(double quality) noexcept {
  const double twoQSquared = quality * 2.0 * quality;
  const double u = (twoQSquared + 1.0) / twoQSquared;
  const double r = std::sqrt((2.0 * u) * (2.0 * u) * 0.25 - 1.0);
  return std::round(std::log10(u + r) * 1000000.0 / std::log10(2.0)) / 1000000.0;
}

void DynFilter::UpdateShelfFilters() noexcept {
  // Worked out again only when q changes (every block calls this).
  if (!bandwidthKnown || !SameBits(q, bandwidthQ)) {
    bandwidthKnown = true;
    bandwidthQ = q;
    bandwidthOfQ = BandwidthFromQ(q);
  }
  const double bandwidth = bandwidthOfQ;
  const double rate = static_cast<double>(ProcessingRate());
  Dsp::Params p;
  p[0] = rate;
  p[1] = frequencyHz;
  p[2] = dynamicGainDb;
  p[3] = bandwidth;
  mainFilter->SetParams(p);
  p[2] = std::fabs(userGainDb);
  detectorFilter->SetParams(p);
}

double DynFilter::FollowerCoefficient(int32_t rateHz, double timeMs) noexcept {
  const double coefficient = std::pow(0.01, 1.0 / (rateHz * timeMs * 0.001));
  // A negative rate or time would make the follower diverge, NaN would stick in it: hold instead.
  if (!(coefficient <= 1.0)) return 1.0;
  return coefficient;
}

void DynFilter::UpdateEnvelopeCoefficients() noexcept {
  inputEnvelope.attackCoef = inputEnvelope.releaseCoef =
      FollowerCoefficient(inputEnvelope.sampleRate, speedMs);
  detectorEnvelope.attackCoef = detectorEnvelope.releaseCoef =
      FollowerCoefficient(detectorEnvelope.sampleRate, speedMs);
}

double DynFilter::ComputeGainDb(double detectorPeak, double thresholdLevel, double gainDb) noexcept {
  const double diff = detectorPeak - thresholdLevel;
  double ratio = 1.0;
  if (diff > 0.0 && gainDb < 0.0)
    ratio = (diff + thresholdLevel) / (diff / kRatio + thresholdLevel);
  else if (diff < 0.0 && gainDb > 0.0)
    ratio = (diff / kRatio + thresholdLevel) / (diff + thresholdLevel);
  double g = std::log(std::fabs(ratio)) * kLogToDb;
  if (g < -kGainLimitDb) g = -kGainLimitDb;
  if (g > kGainLimitDb) g = kGainLimitDb;
  if (std::isnan(g)) g = 0.0;  // NaN levels (NaN input) would otherwise stick in the band's gain
  return g / kGainLimitDb * gainDb;
}

void DynFilter::ProcessSamples(double** channels, int n) noexcept {
  if (n < 1 || detectorCapacity < 1) return;
  // Normally one piece: the detector buffers are sized at set-up for the
  // largest oversampled block.
  for (int done = 0; done < n;) {
    const int count = std::min(detectorCapacity, n - done);
    double* part[2] = {channels[0] + done, channels[1] + done};
    ProcessBlock(part, count);
    done += count;
  }
  ClearNonFiniteHistories();
}

void DynFilter::ClearNonFiniteHistories() noexcept {
  // A NaN, an infinity or an absurd sample would stay in a shelf's or a
  // follower's history for good (or overflow it later); once per block, one
  // that is no longer finite and bounded starts afresh.
  if (!mainFilter->HistoryIsBounded()) mainFilter->ResetHistory();
  if (!detectorFilter->HistoryIsBounded()) detectorFilter->ResetHistory();
  inputEnvelope.ClearIfUnbounded();
  detectorEnvelope.ClearIfUnbounded();
}

void DynFilter::ProcessBlock(double** channels, int n) noexcept {
  inputEnvelopePeak = 0.0;
  detectorEnvelopePeak = 0.0;
  if (!bandScaleKnown || !SameBits(userGainDb, bandScaleGainDb)) {
    bandScaleKnown = true;
    bandScaleGainDb = userGainDb;
    bandScaleOfGain = 2.0 * std::exp((15.0 - std::fabs(userGainDb)) * kDbToLinear);
  }
  const double bandScale = bandScaleOfGain;

  // x: mid signal; s: scaled band content (detector shelf output minus mid);
  // inValue/detValue: follower states; inPeak/detPeak: block peaks of the scaled followers.
  const double* left = channels[0];
  const double* right = channels[1];
  const double inAttack = inputEnvelope.attackCoef;
  const double inRelease = inputEnvelope.releaseCoef;
  const double detAttack = detectorEnvelope.attackCoef;
  const double detRelease = detectorEnvelope.releaseCoef;
  double inValue = inputEnvelope.value;
  double detValue = detectorEnvelope.value;
  double inPeak = 0.0;
  double detPeak = 0.0;
  // One follower step of sample i, d the mid of the detector shelf's output.
  // With equal attack and release coefficients (as the plug-in sets them) the
  // choice between them is left out: it picks the same value either way.
  auto follow = [&](int i, double d, auto sameCoefficients) {
    const double x = (left[i] + right[i]) * 0.5;
    const double a = std::fabs(x);
    double coef = sameCoefficients ? inRelease : (a > inValue ? inAttack : inRelease);
    inValue = (1.0 - coef) * a + coef * inValue;
    if (inValue * kPeakScale > inPeak) inPeak = inValue * kPeakScale;
    const double s = std::fabs((d - x) * bandScale);
    coef = sameCoefficients ? detRelease : (s > detValue ? detAttack : detRelease);
    detValue = (1.0 - coef) * s + coef * detValue;
    if (detValue * kPeakScale > detPeak) detPeak = detValue * kPeakScale;
  };
  const bool sameCoefficients = SameBits(inAttack, inRelease) && SameBits(detAttack, detRelease);

  // Steady detector shelf (the usual case): one pass over the block runs it on
  // the block as it arrives and hands each sample straight to the followers.
  // The same pass runs the main shelf on a guess, into the detector buffers:
  // that the band's gain comes out as it was, so that the main shelf runs on
  // the sections it has now. Whether the guess held is known after the gain
  // computer; if it did, those samples are the main shelf's output, computed
  // by the same operations, and the main shelf's own pass is saved. While the
  // gain moves from block to block (the guess failed last time) no guess is made.
  const Dsp::BiquadCoefficients* detectorSections = detectorFilter->SteadySections(n);
  const Dsp::BiquadCoefficients* steadyMain = mainFilter->SteadySections(n, true);
  const Dsp::BiquadCoefficients guess = steadyMain ? *steadyMain : Dsp::BiquadCoefficients{};
  const bool guessed = detectorSections && steadyMain && mainGuessHeld;
  using History = Dsp::CascadeState<1, Dsp::DirectFormII>;
  History mainEnd[2] = {mainFilter->History(0), mainFilter->History(1)};
  if (detectorSections) {
    // Glossary: x both channels of sample i; dh1/dh2, mh1/mh2 the delays of
    // the detector and main shelves (lane 0 left, lane 1 right); dOff/mOff
    // their offsets; dc/mc their sections.
    auto pass = [&](auto same, auto withMain) {
      History& dl = detectorFilter->History(0);
      History& dr = detectorFilter->History(1);
      __m128d dh1 = _mm_set_pd(dr.stage[0].w1, dl.stage[0].w1),
              dh2 = _mm_set_pd(dr.stage[0].w2, dl.stage[0].w2);
      __m128d dOff = _mm_set_pd(dr.offset, dl.offset);
      __m128d mh1 = _mm_set_pd(mainEnd[1].stage[0].w1, mainEnd[0].stage[0].w1);
      __m128d mh2 = _mm_set_pd(mainEnd[1].stage[0].w2, mainEnd[0].stage[0].w2);
      __m128d mOff = _mm_set_pd(mainEnd[1].offset, mainEnd[0].offset);
      const Dsp::BiquadCoefficients& d = *detectorSections;
      const __m128d db0 = _mm_set1_pd(d.b0), db1 = _mm_set1_pd(d.b1), db2 = _mm_set1_pd(d.b2);
      const __m128d da1 = _mm_set1_pd(d.a1), da2 = _mm_set1_pd(d.a2);
      const __m128d mb0 = _mm_set1_pd(guess.b0), mb1 = _mm_set1_pd(guess.b1), mb2 = _mm_set1_pd(guess.b2);
      const __m128d ma1 = _mm_set1_pd(guess.a1), ma2 = _mm_set1_pd(guess.a2);
      const __m128d sign = _mm_set1_pd(-0.0);
      double* outLeft = detectorBuffers[0];
      double* outRight = detectorBuffers[1];
      for (int i = 0; i < n; ++i) {
        const __m128d x = _mm_set_pd(right[i], left[i]);
        // Each shelf as DirectFormII::Process computes it, both channels at once.
        dOff = _mm_xor_pd(dOff, sign);
        const __m128d dw =
            _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(da1, dh1)), _mm_mul_pd(da2, dh2)), dOff);
        const __m128d dy =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(db0, dw), _mm_mul_pd(db1, dh1)), _mm_mul_pd(db2, dh2));
        dh2 = dh1;
        dh1 = dw;
        if constexpr (decltype(withMain)::value) {
          mOff = _mm_xor_pd(mOff, sign);
          const __m128d mw =
              _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(ma1, mh1)), _mm_mul_pd(ma2, mh2)), mOff);
          const __m128d my =
              _mm_add_pd(_mm_add_pd(_mm_mul_pd(mb0, mw), _mm_mul_pd(mb1, mh1)), _mm_mul_pd(mb2, mh2));
          mh2 = mh1;
          mh1 = mw;
          _mm_storel_pd(outLeft + i, my);
          _mm_storeh_pd(outRight + i, my);
        }
        // The detector's mid: (left + right) x 0.5.
        follow(i, _mm_cvtsd_f64(_mm_mul_sd(_mm_add_sd(dy, _mm_unpackhi_pd(dy, dy)), _mm_set_sd(0.5))), same);
      }
      _mm_storel_pd(&dl.stage[0].w1, dh1);
      _mm_storeh_pd(&dr.stage[0].w1, dh1);
      _mm_storel_pd(&dl.stage[0].w2, dh2);
      _mm_storeh_pd(&dr.stage[0].w2, dh2);
      _mm_storel_pd(&dl.offset, dOff);
      _mm_storeh_pd(&dr.offset, dOff);
      _mm_storel_pd(&mainEnd[0].stage[0].w1, mh1);
      _mm_storeh_pd(&mainEnd[1].stage[0].w1, mh1);
      _mm_storel_pd(&mainEnd[0].stage[0].w2, mh2);
      _mm_storeh_pd(&mainEnd[1].stage[0].w2, mh2);
      _mm_storel_pd(&mainEnd[0].offset, mOff);
      _mm_storeh_pd(&mainEnd[1].offset, mOff);
    };
    if (guessed)
      sameCoefficients ? pass(std::true_type{}, std::true_type{}) : pass(std::false_type{}, std::true_type{});
    else
      sameCoefficients ? pass(std::true_type{}, std::false_type{})
                       : pass(std::false_type{}, std::false_type{});
    detectorFilter->SkipSteady(n);
  } else {
    std::memcpy(detectorBuffers[0], channels[0], sizeof(double) * static_cast<size_t>(n));
    std::memcpy(detectorBuffers[1], channels[1], sizeof(double) * static_cast<size_t>(n));
    detectorFilter->FilterInPlace(n, detectorBuffers);
    for (int i = 0; i < n; ++i)
      follow(i, (detectorBuffers[0][i] + detectorBuffers[1][i]) * 0.5, std::false_type{});
  }
  inputEnvelope.value = inValue;
  detectorEnvelope.value = detValue;
  inputEnvelopePeak = inPeak;
  detectorEnvelopePeak = detPeak;

  double thr = threshold;
  if (autoThreshold) {
    if (userGainDb < 0.0 || userGainDb > 0.0) thr = inputEnvelopePeak;
    thresholdUsed = thr;
  }
  dynamicGainDb = setMode ? userGainDb : ComputeGainDb(detectorEnvelopePeak, thr, userGainDb);

  UpdateShelfFilters();
  const Dsp::BiquadCoefficients* sections = steadyMain ? mainFilter->SteadySections(n) : nullptr;
  mainGuessHeld = sections && std::memcmp(sections, &guess, sizeof guess) == 0;
  if (guessed && mainGuessHeld) {
    mainFilter->History(0) = mainEnd[0];
    mainFilter->History(1) = mainEnd[1];
    mainFilter->SkipSteady(n);
    std::memcpy(channels[0], detectorBuffers[0], sizeof(double) * static_cast<size_t>(n));
    std::memcpy(channels[1], detectorBuffers[1], sizeof(double) * static_cast<size_t>(n));
    return;
  }
  mainFilter->FilterInPlace(n, channels);
}
