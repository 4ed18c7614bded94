#include "DynFilter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr double kDbToLinear = 0.1151292546497;
constexpr double kLogToDb = 8.685889638065037;
constexpr size_t kDetectorAlignment = 16;

double* AllocateDetectorBuffer(int64_t samples) {
  // aligned_alloc wants a size that is a multiple of the alignment.
  const size_t bytes = (static_cast<size_t>(samples) * sizeof(double) + kDetectorAlignment - 1) /
                       kDetectorAlignment * kDetectorAlignment;
  return static_cast<double*>(std::aligned_alloc(kDetectorAlignment, bytes));
}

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
  std::free(detectorBuffers[0]);
  detectorFilter.reset();
  std::free(detectorBuffers[1]);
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
    std::free(first);
    std::free(second);
    return false;
  }
  std::free(detectorBuffers[0]);
  std::free(detectorBuffers[1]);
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
  const double bandwidth = BandwidthFromQ(q);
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
  std::memcpy(detectorBuffers[0], channels[0], sizeof(double) * static_cast<size_t>(n));
  std::memcpy(detectorBuffers[1], channels[1], sizeof(double) * static_cast<size_t>(n));
  detectorFilter->FilterInPlace(n, detectorBuffers);

  inputEnvelopePeak = 0.0;
  detectorEnvelopePeak = 0.0;
  const double bandScale = 2.0 * std::exp((15.0 - std::fabs(userGainDb)) * kDbToLinear);

  // x: mid signal; s: scaled band content (detector shelf output minus mid);
  // inValue/detValue: follower states; inPeak/detPeak: block peaks of the scaled followers.
  const double* left = channels[0];
  const double* right = channels[1];
  const double* detLeft = detectorBuffers[0];
  const double* detRight = detectorBuffers[1];
  const double inAttack = inputEnvelope.attackCoef;
  const double inRelease = inputEnvelope.releaseCoef;
  const double detAttack = detectorEnvelope.attackCoef;
  const double detRelease = detectorEnvelope.releaseCoef;
  double inValue = inputEnvelope.value;
  double detValue = detectorEnvelope.value;
  double inPeak = 0.0;
  double detPeak = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = (left[i] + right[i]) * 0.5;
    const double a = std::fabs(x);
    double coef = a > inValue ? inAttack : inRelease;
    inValue = (1.0 - coef) * a + coef * inValue;
    if (inValue * kPeakScale > inPeak) inPeak = inValue * kPeakScale;

    const double d = (detLeft[i] + detRight[i]) * 0.5;
    const double s = std::fabs((d - x) * bandScale);
    coef = s > detValue ? detAttack : detRelease;
    detValue = (1.0 - coef) * s + coef * detValue;
    if (detValue * kPeakScale > detPeak) detPeak = detValue * kPeakScale;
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
  mainFilter->FilterInPlace(n, channels);
}
