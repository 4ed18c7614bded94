#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "LegendreLowPass.h"

// A plain, one-sample-at-a-time model of the DSP engine as first written: the
// oversampling frame (zero-stuffing, the Legendre cascades in Direct Form II,
// peaks, dry copy, mix, gains, decimation) around the dynamic band (detector
// shelf, followers, gain computer, gliding main shelf with the cookbook
// coefficients recomputed at every sample of a glide). Every operation is
// written out in the order the engine's definition gives it, so that for the
// same input the engine must agree with it to the last bit wherever it keeps
// every operation, and to 1e-12 where it is allowed to round differently.
// Only the Legendre pole positions come from the kit's design.
namespace tp_test::reference {

struct Section {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// One channel of a cascade: two delays per section and the alternating offset.
struct History {
  double w1[4] = {}, w2[4] = {};
  double offset = 1e-8;

  double Run(double x, const Section* c, int stages) {
    offset = -offset;
    for (int s = 0; s < stages; ++s) {
      const double w = x - c[s].a1 * w1[s] - c[s].a2 * w2[s] + offset;
      const double y = c[s].b0 * w + c[s].b1 * w1[s] + c[s].b2 * w2[s];
      w2[s] = w1[s];
      w1[s] = w;
      x = y;
    }
    return x;
  }
};

// The cookbook peaking section; degenerate settings run flat.
inline Section PeakingSection(double rate, double centre, double gainDb, double bandwidth) {
  Section flat;
  if (!(rate > 0.0)) return flat;
  const double w0 = 2.0 * std::numbers::pi * centre / rate;
  const double sn = std::sin(w0);
  const double cs = std::cos(w0);
  const double alpha = sn * std::sinh(std::numbers::ln2 / 2.0 * bandwidth * w0 / sn);
  const double a = std::pow(10.0, gainDb / 40.0);
  const double a0 = 1.0 + alpha / a;
  Section c;
  c.b0 = (1.0 + alpha * a) / a0;
  c.b1 = (-2.0 * cs) / a0;
  c.b2 = (1.0 - alpha * a) / a0;
  c.a1 = (-2.0 * cs) / a0;
  c.a2 = (1.0 - alpha / a) / a0;
  const bool finite = std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) &&
                      std::isfinite(c.a1) && std::isfinite(c.a2);
  if (!finite || !(std::fabs(c.a2) < 1.0 && std::fabs(c.a1) < 1.0 + c.a2)) return flat;
  return c;
}

// The gliding two-channel peaking filter: the first set applies at once, every
// later one glides over 1024 samples from where the glide stands.
class GlidingShelf {
 public:
  void Set(const double (&p)[4]) {
    std::copy(p, p + 4, target);
    bool finite = true;
    for (double v : current) finite = finite && std::isfinite(v);
    if (remaining == -1 || !finite) {
      remaining = 0;
      std::copy(p, p + 4, current);
    } else {
      remaining = 1024;
    }
  }

  void Filter(int n, double* c0, double* c1) {
    double* ch[2] = {c0, c1};
    const int m = remaining > 0 ? std::min(n, remaining) : 0;
    if (m >= 1) {
      const double reciprocal = 1.0 / remaining;
      double step[4];
      for (int k = 0; k < 4; ++k) step[k] = (target[k] - current[k]) * reciprocal;
      for (int i = 0; i < m; ++i) {
        for (int k = 0; k < 4; ++k) current[k] += step[k];
        const Section c = PeakingSection(current[0], current[1], current[2], current[3]);
        for (int k = 1; k >= 0; --k) ch[k][i] = history[k].Run(ch[k][i], &c, 1);
      }
      remaining -= m;
      if (remaining == 0) std::copy(target, target + 4, current);
    }
    const Section c = PeakingSection(target[0], target[1], target[2], target[3]);
    for (int k = 0; k < 2; ++k)
      for (int i = m; i < n; ++i) ch[k][i] = history[k].Run(ch[k][i], &c, 1);
  }

 private:
  int remaining = -1;
  double target[4] = {}, current[4] = {};
  History history[2];
};

// The whole engine: frame and band, configured and fed like DynFilter.
class Engine {
 public:
  // Band settings, written like DynFilter's fields.
  double userGainDb = 0.0, dynamicGainDb = 0.0, frequencyHz = 1000.0, q = 1.0, speedMs = 400.0;
  double threshold = std::exp(-18.0 * 0.1151292546497);
  bool autoThreshold = false, setMode = false;
  double inputPeak[2] = {}, inputEnvelopePeak = 0.0, detectorEnvelopePeak = 0.0, thresholdUsed = 0.0;

  Engine() { UpdateEnvelopeCoefficients(); }

  // The processing set-up: rate, largest block, factor (mix 1, gains 1).
  void SetUp(int rate, int maxFrames, int factor) {
    baseRate = rate;
    oversampling = std::max(1, factor);
    Dsp::Params p;
    p[0] = static_cast<double>(baseRate * oversampling);
    p[1] = 8.0;
    p[2] = baseRate * 0.5;
    lowPass.Design(p);
    for (int s = 0; s < 4; ++s) {
      const Dsp::BiquadCoefficients& c = lowPass.GetStages()[s];
      legendre[s] = Section{c.b0, c.b1, c.b2, c.a1, c.a2};
    }
    inputPeak[0] = inputPeak[1] = 0.0;
    wet[0].assign(static_cast<size_t>(maxFrames * oversampling), 0.0);
    wet[1] = dry[0] = dry[1] = detector[0] = detector[1] = wet[0];
    UpdateShelfFilters();
    followerRate = baseRate * oversampling;
  }

  void UpdateShelfFilters() {
    const double twoQSquared = q * 2.0 * q;
    const double u = (twoQSquared + 1.0) / twoQSquared;
    const double r = std::sqrt((2.0 * u) * (2.0 * u) * 0.25 - 1.0);
    const double bandwidth = std::round(std::log10(u + r) * 1000000.0 / std::log10(2.0)) / 1000000.0;
    const double fs = static_cast<double>(baseRate * oversampling);
    const double mainSet[4] = {fs, frequencyHz, dynamicGainDb, bandwidth};
    const double detectorSet[4] = {fs, frequencyHz, std::fabs(userGainDb), bandwidth};
    mainShelf.Set(mainSet);
    detectorShelf.Set(detectorSet);
  }

  void UpdateEnvelopeCoefficients() {
    double c = std::pow(0.01, 1.0 / (followerRate * speedMs * 0.001));
    if (!(c <= 1.0)) c = 1.0;
    inputCoef = detectorCoef = c;
  }

  // One host block in place, nFrames within the set-up's largest block.
  void Process(double* left, double* right, int nFrames) {
    double* io[2] = {left, right};
    const int f = oversampling;
    const int n = nFrames * f;
    double* w[2] = {wet[0].data(), wet[1].data()};
    double* d[2] = {dry[0].data(), dry[1].data()};
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < nFrames; ++i) io[c][i] *= preGain;
    for (int c = 0; c < 2; ++c) {
      if (f < 2) {
        std::copy(io[c], io[c] + n, w[c]);
        continue;
      }
      for (int i = 0; i < n; ++i) w[c][i] = i % f == 0 ? static_cast<double>(f) * io[c][i / f] : 0.0;
      for (int i = 0; i < n; ++i) w[c][i] = upHistory[c].Run(w[c][i], legendre, 4);
    }
    for (int c = 0; c < 2; ++c) {
      double m = 0.0;
      for (int i = 0; i < n; ++i)
        if (std::fabs(w[c][i]) > m) m = std::fabs(w[c][i]);
      inputPeak[c] = m;
      std::copy(w[c], w[c] + n, d[c]);
    }
    Band(w, n);
    const double dryShare = 1.0 - mix;
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < n; ++i) w[c][i] *= mix;
      for (int i = 0; i < n; ++i) d[c][i] *= dryShare;
      for (int i = 0; i < n; ++i) w[c][i] += d[c][i];
      for (int i = 0; i < n; ++i) w[c][i] *= postGain;
    }
    for (int c = 0; c < 2; ++c) {
      if (f < 2) {
        std::copy(w[c], w[c] + n, io[c]);
        continue;
      }
      for (int i = 0; i < n; ++i) w[c][i] = downHistory[c].Run(w[c][i], legendre, 4);
      for (int j = 0; j < nFrames; ++j) io[c][j] = w[c][j * f];
    }
  }

 private:
  void Band(double** ch, int n) {
    std::copy(ch[0], ch[0] + n, detector[0].begin());
    std::copy(ch[1], ch[1] + n, detector[1].begin());
    detectorShelf.Filter(n, detector[0].data(), detector[1].data());
    inputEnvelopePeak = 0.0;
    detectorEnvelopePeak = 0.0;
    const double k = 2.0 * std::exp((15.0 - std::fabs(userGainDb)) * 0.1151292546497);
    const double c = 1.566751070108135;
    for (int i = 0; i < n; ++i) {
      const double x = (ch[0][i] + ch[1][i]) * 0.5;
      const double a = std::fabs(x);
      double coef = inputCoef;  // attack and release coefficients are the same
      inputValue = (1.0 - coef) * a + coef * inputValue;
      if (inputValue * c > inputEnvelopePeak) inputEnvelopePeak = inputValue * c;
      const double dm = (detector[0][static_cast<size_t>(i)] + detector[1][static_cast<size_t>(i)]) * 0.5;
      const double s = std::fabs((dm - x) * k);
      coef = detectorCoef;
      detectorValue = (1.0 - coef) * s + coef * detectorValue;
      if (detectorValue * c > detectorEnvelopePeak) detectorEnvelopePeak = detectorValue * c;
    }
    double thr = threshold;
    if (autoThreshold) {
      if (userGainDb < 0.0 || userGainDb > 0.0) thr = inputEnvelopePeak;
      thresholdUsed = thr;
    }
    if (setMode) {
      dynamicGainDb = userGainDb;
    } else {
      const double diff = detectorEnvelopePeak - thr;
      double ratio = 1.0;
      if (diff > 0.0 && userGainDb < 0.0)
        ratio = (diff + thr) / (diff / 100.0 + thr);
      else if (diff < 0.0 && userGainDb > 0.0)
        ratio = (diff / 100.0 + thr) / (diff + thr);
      double g = std::log(std::fabs(ratio)) * 8.685889638065037;
      g = std::clamp(g, -15.0, 15.0);
      if (std::isnan(g)) g = 0.0;
      dynamicGainDb = g / 15.0 * userGainDb;
    }
    UpdateShelfFilters();
    mainShelf.Filter(n, ch[0], ch[1]);
  }

  int baseRate = 44100, oversampling = 1, followerRate = 44100;
  double preGain = 1.0, postGain = 1.0, mix = 1.0;
  Dsp::Legendre::Design::LowPass<8> lowPass;
  Section legendre[4];
  History upHistory[2], downHistory[2];
  std::vector<double> wet[2], dry[2], detector[2];
  GlidingShelf mainShelf, detectorShelf;
  double inputValue = 0.0, detectorValue = 0.0, inputCoef = 0.0, detectorCoef = 0.0;
};

}  // namespace tp_test::reference
