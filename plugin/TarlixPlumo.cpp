#include "TarlixPlumo.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "EditorBuild.h"
#include "IControl.h"
#include "IGraphics.h"
#include "IParam.h"
#include "WDL_Mutex.h"

namespace {

constexpr double kDbToLinear = 0.1151292546497;    // ln(10) / 20
constexpr double kLinearToDb = 8.685889638065037;  // 20 / ln(10)
constexpr double kMaxOversampledRate = 88200.0;    // the factor is floor(88200 / rate)
constexpr int kFallbackRateHz = 44100;

// A host tempo is usable when it is a finite number above 0 whose half beat is finite too.
bool HalfBeatMs(double bpm, double* ms) {
  if (!(bpm > 0.0) || !std::isfinite(bpm)) return false;
  const double s = 60.0 / bpm * 1000.0 * 0.5;
  if (!std::isfinite(s)) return false;
  *ms = s;
  return true;
}

// Tempo comparison that treats two NaNs as the same report, so that a host
// reporting no number does not re-apply Auto speed on every block.
bool TempoChanged(double now, double before) {
  if (std::isnan(now) && std::isnan(before)) return false;
  return !(now == before);
}

}  // namespace

TarlixPlumo::TarlixPlumo()
    : TarlixPlumoBase(kNumParams, tarlix::kChannelIO, tarlix::kNumPresets, tarlix::kEffectName,
                      tarlix::kProductName, tarlix::kMakerName, tarlix::kVersion, tarlix::kUniqueId,
                      tarlix::kMakerId, tarlix::kLatency) {
  inputGain = 1.0;
  DeclareParameters();

  EditorMeterIndices meters;
  std::unique_ptr<IGraphics> graphics(BuildEditor(this, &meters));
  inputMeterLIndex = meters.inputL;
  inputMeterRIndex = meters.inputR;
  detectorMeterIndex = meters.detector;
  BindEditor(graphics.release());

  StoreDefaultPresets("-", 1);
  lastHostTempo = 0.0;
}

TarlixPlumo::~TarlixPlumo() = default;

void TarlixPlumo::DeclareParameters() {
  ParamAt(ParamFrequency)->DefineNumber("Frequency", 400.0, 20.0, 20000.0, 1.0, "Hz", "", 1.0);
  ParamAt(ParamFrequency)->SetCurvePower(3.0);
  ParamAt(ParamQ)->DefineNumber("Q", 1.0, 0.1, 8.0, 0.1, "", "", 1.0);
  ParamAt(ParamGain)->DefineNumber("Gain", 0.0, -15.0, 15.0, 0.1, "dB", "", 1.0);
  ParamAt(ParamSpeed)->DefineNumber("Speed", 400.0, 50.0, 1500.0, 1.0, "ms", "", 1.0);
  ParamAt(ParamThreshold)->DefineNumber("Threshold", -18.0, -48.0, 0.0, 0.1, "dB", "", 1.0);
  ParamAt(ParamAutoThreshold)->DefineSwitch("Auto threshold", false, "", "");
  ParamAt(ParamAutoSpeed)->DefineSwitch("Auto speed", true, "", "");
  ParamAt(ParamSetMode)->DefineSwitch("Set mode", false, "", "");
  ParamAt(ParamInputGain)->DefineNumber("Input Gain", 0.0, -15.0, 15.0, 0.1, "dB", "", 1.0);
}

void TarlixPlumo::ProcessingFormat(double hostRateHz, int* rateHz, int* factor) {
  // A rate that is not a number from 1 Hz up to the largest int cannot give a
  // factor; such a set-up runs at the DSP's own default rate instead.
  int rate = kFallbackRateHz;
  if (hostRateHz >= 1.0 && hostRateHz < 2147483648.0) rate = static_cast<int>(hostRateHz);
  *rateHz = rate;
  *factor = static_cast<int>(std::floor(kMaxOversampledRate / static_cast<double>(rate)));
}

bool TarlixPlumo::ReserveProcessing(double sampleRateHz, int blockFrames) {
  WDL_MutexLock lock(&PluginLock());
  int rate = 0, factor = 0;
  ProcessingFormat(sampleRateHz, &rate, &factor);
  return dynFilter.ReserveBuffers(blockFrames, factor);
}

void TarlixPlumo::ResetProcessing() {
  WDL_MutexLock lock(&PluginLock());
  int rate = 0, factor = 0;
  ProcessingFormat(HostSampleRate(), &rate, &factor);
  dynFilter.SetBaseRate(rate);
  dynFilter.SetMaxBlockFrames(HostBlockSize());
  dynFilter.SetOversampling(factor);
  dynFilter.SetMix(1.0);
}

void TarlixPlumo::ApplyParameterChange(int index, ParamChangeOrigin /*origin*/) {
  WDL_MutexLock lock(&PluginLock());
  if (index < 0 || index >= kNumParams) return;
  const double value = ParamAt(index)->Value();
  switch (index) {
    case ParamFrequency:
      dynFilter.frequencyHz = value;
      dynFilter.UpdateShelfFilters();
      break;
    case ParamGain:
      dynFilter.userGainDb = value;
      dynFilter.UpdateShelfFilters();
      break;
    case ParamQ:
      dynFilter.q = value;
      dynFilter.UpdateShelfFilters();
      break;
    case ParamSpeed:
      dynFilter.speedMs = value;
      dynFilter.UpdateEnvelopeCoefficients();
      break;
    case ParamThreshold:
      dynFilter.threshold = std::exp(value * kDbToLinear);
      break;
    case ParamSetMode:
      dynFilter.setMode = ParamAt(index)->IsOn();
      break;
    case ParamAutoThreshold: {
      const bool on = ParamAt(index)->IsOn();
      dynFilter.autoThreshold = on;
      if (IGraphics* g = EditorGraphics()) g->DimParamControls(ParamThreshold, on);
      break;
    }
    case ParamAutoSpeed:
      ApplyAutoSpeed();
      break;
    case ParamInputGain:
      inputGain = std::exp(value * kDbToLinear);
      break;
    default:
      break;
  }
}

void TarlixPlumo::ApplyAutoSpeed() {
  IGraphics* g = EditorGraphics();
  if (!ParamAt(ParamAutoSpeed)->IsOn()) {
    if (g) g->DimParamControls(ParamSpeed, false);
    return;
  }
  double speedMs = 0.0;
  if (HalfBeatMs(lastHostTempo, &speedMs)) {
    dynFilter.speedMs = speedMs;  // unclamped: the DSP follows the tempo beyond the parameter's range
    dynFilter.UpdateEnvelopeCoefficients();
    ParamAt(ParamSpeed)->StoreValue(speedMs);
    if (g) g->PushParamValue(ParamSpeed, speedMs, false);
  } else {
    // No usable tempo (0, negative, infinite or NaN): half a beat of it would
    // freeze the followers or turn them to NaN, so run on the Speed parameter.
    dynFilter.speedMs = ParamAt(ParamSpeed)->Value();
    dynFilter.UpdateEnvelopeCoefficients();
  }
  if (g) g->DimParamControls(ParamSpeed, true);
}

void TarlixPlumo::ProcessAudioBlock(double** inputs, double** outputs, int frames) {
  if (frames < 1) return;

  // Tempo follow for Auto speed.
  if (TempoChanged(HostTempo(), lastHostTempo)) {
    lastHostTempo = HostTempo();
    ApplyParameterChange(ParamAutoSpeed, kOriginPlugin);
  }

  // Input gain, second channel first; a gain of exactly 1 changes no sample (x times 1 is x).
  for (int c = 1; c >= 0 && inputGain != 1.0; --c) {
    double* x = inputs[c];
    for (int i = 0; i < frames; ++i) x[i] *= inputGain;
  }

  // Meters show the previous block: held input peaks falling by a step per block.
  IGraphics* g = EditorGraphics();
  const int meterIndex[2] = {inputMeterLIndex, inputMeterRIndex};
  for (int c = 0; c < 2; ++c) {
    const double peak = dynFilter.inputPeak[c];
    double held = dynFilter.inputMeter[c];
    if (peak > held) {
      held = peak >= 1.0 ? 1.0 : peak;
    } else {
      held -= dynFilter.decayPerBlock;
      if (held <= 0.0) held = 0.0;
    }
    dynFilter.inputMeter[c] = held;
    if (IControl* meter = g ? g->ControlAt(meterIndex[c]) : nullptr) meter->ReceiveValue(held);
  }
  if (IControl* meter = g ? g->ControlAt(detectorMeterIndex) : nullptr)
    meter->ReceiveValue(dynFilter.detectorEnvelopePeak);

  // Automatic threshold shown in the Threshold parameter and its controls.
  if (ParamAt(ParamAutoThreshold)->IsOn()) {
    const double thresholdDb = std::log(std::fabs(dynFilter.thresholdUsed)) * kLinearToDb;
    ParamAt(ParamThreshold)->StoreValue(thresholdDb);
    if (g) g->PushParamValue(ParamThreshold, thresholdDb, false);
  }

  dynFilter.ProcessHostBlock(inputs, frames);

  for (int c = 1; c >= 0; --c) {
    if (outputs[c] != inputs[c])
      std::memcpy(outputs[c], inputs[c], sizeof(double) * static_cast<size_t>(frames));
  }
}

TarlixPlumo* CreatePluginInstance() {
  // Made on first use, once even when two threads arrive together; lives until the module unloads.
  static WDL_Mutex creationLock;
  WDL_MutexLock lock(&creationLock);
  return new TarlixPlumo();
}
