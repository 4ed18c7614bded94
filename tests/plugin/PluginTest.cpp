/*
 * Exercises the plug-in through its test subclass: the parameter table and normalized mapping, the
 * exact byte layout of saved state and how restore handles empty, short, long and out-of-range
 * chunks, and the per-rate processing set-up. Parameter changes are made with SetAndApply, under
 * the plug-in lock as the framework does, and checked on the filter's fields. Audio tests run
 * blocks through Process, also under the lock, and read the meters, follower coefficients and the
 * auto speed and auto threshold results. Tests that depend on the rate call SetUp first, and
 * Initialise when the default preset must have reached the DSP.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "ByteChunk.h"
#include "PluginFixture.h"

namespace {

// NaN and infinity are fed in as host rates and tempos to check that each falls back to a usable
// value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Parameter table

struct TableRow {
  // One row per declared parameter: default, minimum and maximum in plain units, plus the unit
  // text shown after the value.
  int index;
  const char* name;
  double def, min, max;
  const char* unit;
  const char* shown;  // display text of the default, with its unit
};

TEST(PluginParameters, TableMatchesTheDeclaredParameters) {
  TestPlumo plug;
  const TableRow rows[] = {
      {ParamFrequency, "Frequency", 400, 20, 20000, "Hz", "400Hz"},
      {ParamGain, "Gain", 0, -15, 15, "dB", "0.0dB"},
      {ParamQ, "Q", 1, 0.1, 8, "", "1.0"},
      {ParamSpeed, "Speed", 400, 50, 1500, "ms", "400ms"},
      {ParamThreshold, "Threshold", -18, -48, 0, "dB", "-18.0dB"},
      {ParamSetMode, "Set mode", 0, 0, 1, "", "off"},
      {ParamAutoThreshold, "Auto threshold", 0, 0, 1, "", "off"},
      {ParamAutoSpeed, "Auto speed", 1, 0, 1, "", "on"},
      {ParamInputGain, "Input Gain", 0, -15, 15, "dB", "0.0dB"},
  };
  // The count is checked first, so that the nine rows cover every parameter.
  ASSERT_EQ(plug.NParams(), 9);
  for (const TableRow& r : rows) {
    SCOPED_TRACE(r.name);
    IParam* p = plug.ParamAt(r.index);
    EXPECT_STREQ(p->Name(), r.name);
    EXPECT_DOUBLE_EQ(p->Value(), r.def);
    EXPECT_DOUBLE_EQ(p->Min(), r.min);
    EXPECT_DOUBLE_EQ(p->Max(), r.max);
    char text[32];
    p->FormatValue(text, sizeof text);
    // The unit is appended with no space, so "400" and "Hz" give "400Hz", and Q, which has an
    // empty unit, shows "1.0".
    std::string shown = std::string(text) + p->UnitText();
    EXPECT_EQ(shown, r.shown);
  }
}

TEST(PluginParameters, NormalizedMappingOfTheWorkedFigures) {
  TestPlumo plug;
  IParam* freq = plug.ParamAt(ParamFrequency);
  // Curve power 3: n = ((f - 20) / 19980)^(1/3).
  EXPECT_NEAR(freq->ToNormalized(400.0), std::cbrt(380.0 / 19980.0), 1e-12);
  // The same figure as a number: 380 / 19980 is about 0.019019, and its cube root is about
  // 0.26693.
  EXPECT_NEAR(freq->ToNormalized(400.0), 0.26693, 1e-5);
  EXPECT_DOUBLE_EQ(freq->FromNormalized(0.5), 2518.0);  // 20 + 19980 / 8 = 2517.5, rounded half away
  // Speed maps linearly: 50 + 0.5 × 1450 = 775.
  EXPECT_DOUBLE_EQ(plug.ParamAt(ParamSpeed)->FromNormalized(0.5), 775.0);
  // Linear gain: -15 + 0.25 × 30 = -7.5.
  EXPECT_DOUBLE_EQ(plug.ParamAt(ParamGain)->FromNormalized(0.25), -7.5);
  // (-18 + 48) / 48 = 30 / 48 = 0.625.
  EXPECT_DOUBLE_EQ(plug.ParamAt(ParamThreshold)->ToNormalized(-18.0), 0.625);
  EXPECT_DOUBLE_EQ(plug.ParamAt(ParamInputGain)->ToNormalized(0.0), 0.5);
  // Only the side of 0.5 is checked for the switch, not an exact returned value.
  EXPECT_FALSE(plug.ParamAt(ParamSetMode)->FromNormalized(0.3) >= 0.5);
  EXPECT_TRUE(plug.ParamAt(ParamSetMode)->FromNormalized(0.7) >= 0.5);
}

// ---------------------------------------------------------------------------
// Plug-in state

std::vector<uint8_t> DefaultStateBytes() {
  // 76 bytes: a 4-byte count followed by nine 8-byte doubles (4 + 72).
  std::vector<uint8_t> bytes(76);
  const int32_t count = 9;
  // memcpy writes in host byte order; the first-byte checks below, 9 then 0, assume a
  // little-endian layout.
  std::memcpy(bytes.data(), &count, 4);
  const double values[9] = {400, 0, 1, 400, -18, 0, 0, 1, 0};
  std::memcpy(bytes.data() + 4, values, sizeof values);
  return bytes;
}

TEST(PluginState, DefaultsAreSeventySixExactBytes) {
  TestPlumo plug;
  ByteChunk chunk;
  ASSERT_TRUE(plug.SerializeParams(chunk));
  ASSERT_EQ(chunk.Size(), 76);
  const std::vector<uint8_t> expected = DefaultStateBytes();
  EXPECT_EQ(0, std::memcmp(chunk.Bytes(), expected.data(), 76));
  EXPECT_EQ(chunk.Bytes()[0], 9);
  EXPECT_EQ(chunk.Bytes()[1], 0);

  // A chunk that already holds 10 bytes proves that serializing appends after existing content: 10
  // + 76 = 86.
  ByteChunk prefixed;
  prefixed.PutBytes("0123456789", 10);
  ASSERT_TRUE(plug.SerializeParams(prefixed));
  ASSERT_EQ(prefixed.Size(), 86);
  EXPECT_EQ(0, std::memcmp(prefixed.Bytes() + 10, expected.data(), 76));
}

// Builds a state chunk with a chosen count, the given doubles and then extraBytes single bytes,
// which can leave a trailing double incomplete.
ByteChunk StateWith(int32_t count, const std::vector<double>& values, int extraBytes = 0) {
  ByteChunk chunk;
  chunk.PutInt32(count);
  for (double v : values) chunk.PutDouble(v);
  for (int i = 0; i < extraBytes; ++i) chunk.PutBytes("\x01", 1);
  return chunk;
}

TEST(PluginState, RestoreCasesReturnPositionsAndReapplyAllNine) {
  struct Case {
    const char* what;
    ByteChunk chunk;
    int start;
    int expectedPosition;
    std::vector<double> expectedValues;  // all nine after the restore
  };
  const std::vector<double> defaults = {400, 0, 1, 400, -18, 0, 0, 1, 0};
  std::vector<Case> cases;
  // An empty chunk fails with -1 and leaves every default in place.
  cases.push_back({"empty", ByteChunk(), 0, -1, defaults});
  // A negative start fails even when the data behind it is complete.
  cases.push_back({"start -1", StateWith(9, {1000, 3, 2, 100, -20, 1, 1, 0, 6}), -1, -1, defaults});
  // A count of 0 consumes only the count itself, so the position is 4.
  cases.push_back({"count 0", StateWith(0, {}), 0, 4, defaults});
  // Count 5 reads 4 + 5 × 8 = 44 bytes, and the four parameters that are not listed return to
  // their defaults.
  cases.push_back(
      {"count 5", StateWith(5, {1000, 3, 2, 100, -20}), 0, 44, {1000, 3, 2, 100, -20, 0, 0, 1, 0}});
  // 4 + 40 + 3 bytes leave the sixth double incomplete: the restore fails, yet the first five
  // values are kept and the rest, Set mode included, go back to defaults.
  cases.push_back({"count 9 cut short",
                   StateWith(9, {1000, 3, 2, 100, -20}, 3),
                   0,
                   -1,
                   {1000, 3, 2, 100, -20, 0, 0, 1, 0}});
  // Only nine values are read, so the position stops at 76 and the last three doubles are not
  // consumed.
  cases.push_back({"count 12",
                   StateWith(12, {1000, 3, 2, 100, -20, 1, 1, 0, 6, 7, 8, 9}),
                   0,
                   76,
                   {1000, 3, 2, 100, -20, 1, 1, 0, 6}});
  // Each value is clamped to its own range: 50000 to 20000, 0 to Q's 0.1, 1 to Speed's 50, 3 to
  // Threshold's 0, and -1 to 0. The value 0.2 for Auto speed stays 0.2 rather than being snapped.
  cases.push_back({"out of range",
                   StateWith(9, {50000, -99, 0, 1, 3, 7, -1, 0.2, 99}),
                   0,
                   76,
                   {20000, -15, 0.1, 50, 0, 1, 0, 0.2, 15}});

  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlumo plug;
    // Set mode is stored as on beforehand, so this case proves that a missing value is reset to
    // its default rather than kept.
    if (std::string(c.what) == "count 9 cut short") plug.ParamAt(ParamSetMode)->StoreValue(1.0);
    // Construction may already have applied changes; clearing the record leaves only those made by
    // the restore.
    plug.changes.clear();
    EXPECT_EQ(plug.UnserializeParams(c.chunk, c.start), c.expectedPosition);
    for (int i = 0; i < 9; ++i)
      EXPECT_DOUBLE_EQ(plug.ParamAt(i)->Value(), c.expectedValues[i]) << "param " << i;
    // Every case, failures included, reapplies all nine parameters in index order with the state
    // origin.
    ASSERT_EQ(plug.changes.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(plug.changes[i].index, i);
      EXPECT_EQ(plug.changes[i].origin, kOriginState);
    }
  }
}

TEST(PluginState, RoundTripKeepsValuesAndReachesTheDsp) {
  TestPlumo plug;
  plug.SetAndApply(ParamFrequency, 2500.0);
  plug.SetAndApply(ParamThreshold, -30.0);
  ByteChunk chunk;
  plug.SerializeParams(chunk);

  TestPlumo other;
  EXPECT_EQ(other.UnserializeParams(chunk, 0), 76);
  EXPECT_DOUBLE_EQ(other.ParamAt(ParamFrequency)->Value(), 2500.0);
  // A value restored from state reaches the DSP through the change hook, not only the parameter.
  EXPECT_DOUBLE_EQ(other.dynFilter.frequencyHz, 2500.0);
  EXPECT_NEAR(other.dynFilter.threshold, DbToLinear(-30.0), 1e-12);
}

// ---------------------------------------------------------------------------
// Processing set-up

TEST(PluginReset, FactorTableAndRateTruncation) {
  struct Row {
    double rate;
    int baseRate;
    int factor;
  };
  // Base rate × factor: 8000 × 11 = 88000, 11025 × 8 = 88200, 44100 × 2 = 88200, 48000 × 1. A
  // fractional rate such as 44100.9 is truncated to 44100.
  const Row rows[] = {{8000, 8000, 11},  {11025, 11025, 8}, {16000, 16000, 5},   {22050, 22050, 4},
                      {32000, 32000, 2}, {44100, 44100, 2}, {44100.9, 44100, 2}, {48000, 48000, 1},
                      {88200, 88200, 1}, {96000, 96000, 1}, {192000, 192000, 1}};
  TestPlumo plug;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rate);
    // One instance is reused across rows, so each call must fully reconfigure.
    plug.SetUp(r.rate, 512);
    EXPECT_EQ(plug.dynFilter.baseRate, r.baseRate);
    EXPECT_EQ(plug.dynFilter.oversampling, r.factor);
    EXPECT_EQ(plug.dynFilter.maxBlockFrames, 512);
    EXPECT_DOUBLE_EQ(plug.dynFilter.mix, 1.0);
    // The envelope followers run at the oversampled rate, the base rate times the factor.
    EXPECT_EQ(plug.dynFilter.inputEnvelope.sampleRate, r.baseRate * r.factor);
  }
}

TEST(PluginReset, ReconfiguresOnEveryCall) {
  TestPlumo plug;
  plug.SetUp(44100, 512);
  plug.dynFilter.inputMeter[0] = 0.7;
  plug.dynFilter.inputPeak[1] = 0.4;
  // A reset with unchanged rate and block size still clears the meters and peaks.
  plug.ResetProcessing();  // same rate and size
  EXPECT_EQ(plug.dynFilter.inputMeter[0], 0.0);
  EXPECT_EQ(plug.dynFilter.inputPeak[1], 0.0);
}

TEST(PluginReset, RatesThatGiveNoFactorRunAtTheDefaultRate) {
  // Zero, a fractional rate, a negative rate, NaN, infinity and a huge rate all fall back to 44100
  // Hz with factor 2.
  for (double rate : {0.0, 0.5, -44100.0, kNaN, kInf, 1e12}) {
    SCOPED_TRACE(rate);
    TestPlumo plug;
    plug.Initialise();
    // Initialise comes first so that the default parameters reach the DSP before the block runs.
    plug.SetUp(rate, 256);
    EXPECT_EQ(plug.dynFilter.baseRate, 44100);
    EXPECT_EQ(plug.dynFilter.oversampling, 2);
    std::vector<double> l(256, 0.25), r(256, -0.25), ol(256), orr(256);
    plug.Process(l, r, ol, orr);
    for (double v : ol) ASSERT_TRUE(std::isfinite(v));
  }
}

// ---------------------------------------------------------------------------
// Parameter changes

TEST(PluginParameterChange, ValuesReachTheDsp) {
  TestPlumo plug;
  plug.SetAndApply(ParamFrequency, 1234.0);
  plug.SetAndApply(ParamGain, -9.5);
  plug.SetAndApply(ParamQ, 2.0);
  EXPECT_DOUBLE_EQ(plug.dynFilter.frequencyHz, 1234.0);
  EXPECT_DOUBLE_EQ(plug.dynFilter.userGainDb, -9.5);
  EXPECT_DOUBLE_EQ(plug.dynFilter.q, 2.0);
  // The shelves were given the new set: the detector shelf targets |gain|.
  EXPECT_DOUBLE_EQ(plug.dynFilter.detectorFilter->GetTargetParams()[1], 1234.0);
  EXPECT_DOUBLE_EQ(plug.dynFilter.detectorFilter->GetTargetParams()[2], 9.5);

  const struct {
    double db;
    double linear;
  } thresholds[] = {{-18, 0.1258925411794219}, {0, 1.0}, {-48, 0.003981071705534973}};
  for (const auto& t : thresholds) {
    plug.SetAndApply(ParamThreshold, t.db);
    EXPECT_NEAR(plug.dynFilter.threshold, t.linear, 1e-12);
  }
  plug.SetAndApply(ParamThreshold, 0.0);
  // 0 dB must give exactly 1.0, so it is compared exactly rather than within a tolerance.
  EXPECT_EQ(plug.dynFilter.threshold, 1.0);

  const struct {
    double db;
    double linear;
  } gains[] = {{0, 1.0}, {15, 5.623413251903491}, {-15, 0.1778279410038923}};
  for (const auto& g : gains) {
    plug.SetAndApply(ParamInputGain, g.db);
    EXPECT_NEAR(plug.inputGain, g.linear, 1e-12);
  }
  plug.SetAndApply(ParamInputGain, 0.0);
  EXPECT_EQ(plug.inputGain, 1.0);

  plug.SetAndApply(ParamSpeed, 50.0);
  EXPECT_DOUBLE_EQ(plug.dynFilter.speedMs, 50.0);
  // Without SetUp the attack coefficient is expected at 44100 Hz, not at the 88200 Hz that the
  // tests after SetUp(44100, …) expect.
  EXPECT_NEAR(plug.dynFilter.inputEnvelope.attackCoef, ExpectedCoefficient(44100, 50), 1e-15);
}

// The switches count as on from exactly 0.5; 0.49 counts as off.
TEST(PluginParameterChange, SwitchesReadOnFromOneHalf) {
  TestPlumo plug;
  plug.SetAndApply(ParamSetMode, 0.5);
  EXPECT_TRUE(plug.dynFilter.setMode);
  plug.SetAndApply(ParamSetMode, 0.49);
  EXPECT_FALSE(plug.dynFilter.setMode);
  plug.SetAndApply(ParamAutoThreshold, 1.0);
  EXPECT_TRUE(plug.dynFilter.autoThreshold);
}

TEST(PluginParameterChange, IndicesOutsideTheTableChangeNothing) {
  TestPlumo plug;
  plug.Initialise();
  ByteChunk before;
  plug.SerializeParams(before);
  const double freq = plug.dynFilter.frequencyHz, gain = plug.inputGain, speed = plug.dynFilter.speedMs;
  {
    WDL_MutexLock lock(&plug.PluginLock());
    // Indices 9 and -1 lie outside the nine-entry table; the lock is taken here as SetAndApply
    // would take it.
    plug.ApplyParameterChange(9, kOriginHost);
    plug.ApplyParameterChange(-1, kOriginHost);
  }
  ByteChunk after;
  plug.SerializeParams(after);
  // The serialized bytes must match those taken before, so no parameter value changed.
  EXPECT_EQ(0, std::memcmp(before.Bytes(), after.Bytes(), 76));
  EXPECT_EQ(plug.dynFilter.frequencyHz, freq);
  EXPECT_EQ(plug.inputGain, gain);
  EXPECT_EQ(plug.dynFilter.speedMs, speed);
}

TEST(PluginAutoSpeed, FollowsTheTempoWithTheSpeedParameterClamped) {
  struct Row {
    double bpm;
    double speedMs;
    double shown;
  };
  // The DSP speed is 30000 / bpm ms, so 120 bpm gives 250 ms. The Speed parameter shows that
  // figure clamped to 50–1500: 10 bpm runs at 3000 ms but shows 1500, and 1000 bpm runs at 30 ms
  // but shows 50.
  const Row rows[] = {{120, 250, 250},  {60, 500, 500}, {20, 1500, 1500}, {600, 50, 50},
                      {10, 3000, 1500}, {1000, 30, 50}, {100, 300, 300}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bpm);
    TestPlumo plug;
    plug.SetUp(44100, 512);
    // The tempo is set directly so that applying Auto speed uses it without a block being
    // processed.
    plug.lastHostTempo = r.bpm;
    plug.SetAndApply(ParamAutoSpeed, 1.0);
    EXPECT_NEAR(plug.dynFilter.speedMs, r.speedMs, 1e-9);
    EXPECT_NEAR(plug.ParamAt(ParamSpeed)->Value(), r.shown, 1e-9);
    // The release coefficient uses the unclamped speed at 88200 Hz, which is 44100 × 2.
    EXPECT_NEAR(plug.dynFilter.detectorEnvelope.releaseCoef, ExpectedCoefficient(88200, r.speedMs), 1e-14);
  }
}

TEST(PluginAutoSpeed, NoUsableTempoRunsOnTheSpeedParameter) {
  // Zero, negative and infinite tempos, NaN and the smallest positive double all count as no
  // usable tempo.
  for (double bpm : {0.0, -120.0, kInf, -kInf, kNaN, 4.9e-324}) {
    SCOPED_TRACE(bpm);
    TestPlumo plug;
    plug.SetUp(44100, 512);
    plug.SetAndApply(ParamSpeed, 200.0);
    plug.lastHostTempo = bpm;
    plug.SetAndApply(ParamAutoSpeed, 1.0);
    EXPECT_DOUBLE_EQ(plug.dynFilter.speedMs, 200.0);
    EXPECT_DOUBLE_EQ(plug.ParamAt(ParamSpeed)->Value(), 200.0);  // left as it is
    EXPECT_NEAR(plug.dynFilter.inputEnvelope.attackCoef, ExpectedCoefficient(88200, 200), 1e-14);
    // A real tempo brings the tempo-derived speed back.
    plug.lastHostTempo = 120.0;
    plug.SetAndApply(ParamAutoSpeed, 1.0);
    // 120 bpm gives 30000 / 120 = 250 ms again.
    EXPECT_DOUBLE_EQ(plug.dynFilter.speedMs, 250.0);
  }
}

TEST(PluginAutoSpeed, SwitchedOffKeepsTheLastSpeed) {
  TestPlumo plug;
  plug.lastHostTempo = 10.0;
  plug.SetAndApply(ParamAutoSpeed, 1.0);
  plug.SetAndApply(ParamAutoSpeed, 0.0);
  // Switching off keeps the unclamped 3000 ms that 10 bpm produced, while the parameter still
  // shows the clamped 1500.
  EXPECT_DOUBLE_EQ(plug.dynFilter.speedMs, 3000.0);
  EXPECT_DOUBLE_EQ(plug.ParamAt(ParamSpeed)->Value(), 1500.0);
  plug.lastHostTempo = 60.0;  // later tempo changes do not touch the speed
  plug.SetAndApply(ParamAutoSpeed, 0.0);
  EXPECT_DOUBLE_EQ(plug.dynFilter.speedMs, 3000.0);
}

TEST(PluginAutoSpeed, InitialisationWithoutTempoLeavesFiniteFollowers) {
  // The defaults arrive with Auto speed on before any block has reported a tempo.
  TestPlumo plug;
  plug.Initialise();
  // With no tempo, the default Speed of 400 ms is used.
  EXPECT_DOUBLE_EQ(plug.dynFilter.speedMs, 400.0);
  // A coefficient below 1 means the followers still move rather than freezing.
  EXPECT_LT(plug.dynFilter.inputEnvelope.attackCoef, 1.0);
}

// ---------------------------------------------------------------------------
// Audio callback

struct Block {
  // The inputs are filled with the constants l and r; the outputs start at zero.
  explicit Block(int n, double l = 0.0, double r = 0.0) : left(n, l), right(n, r), outL(n), outR(n) {}
  std::vector<double> left, right, outL, outR;
};

TEST(PluginAudio, TempoFollowAppliesAutoSpeedOnlyOnChange) {
  TestPlumo plug;
  plug.Initialise();
  plug.SetUp(48000, 64);
  plug.changes.clear();
  // The first block sees the new tempo and applies Auto speed once, with the plug-in origin; the
  // two later blocks at the same tempo add no change.
  plug.SetHostTempo(120.0);
  for (int i = 0; i < 3; ++i) {
    Block b(64);
    plug.Process(b.left, b.right, b.outL, b.outR);
  }
  EXPECT_EQ(plug.CountChanges(ParamAutoSpeed), 1);
  EXPECT_EQ(plug.changes.back().origin, kOriginPlugin);
  EXPECT_DOUBLE_EQ(plug.dynFilter.speedMs, 250.0);
  plug.SetHostTempo(121.0);
  Block b(64);
  plug.Process(b.left, b.right, b.outL, b.outR);
  // A different tempo, 121 bpm, triggers exactly one more change.
  EXPECT_EQ(plug.CountChanges(ParamAutoSpeed), 2);

  // A NaN tempo is taken up once, not on every block.
  plug.SetHostTempo(kNaN);
  for (int i = 0; i < 3; ++i) {
    Block n(64);
    plug.Process(n.left, n.right, n.outL, n.outR);
  }
  EXPECT_EQ(plug.CountChanges(ParamAutoSpeed), 3);
  // After NaN, the speed falls back to the Speed parameter's value.
  EXPECT_DOUBLE_EQ(plug.dynFilter.speedMs, plug.ParamAt(ParamSpeed)->Value());
}

TEST(PluginAudio, EmptyBlockTouchesNothing) {
  TestPlumo plug;
  plug.SetHostTempo(120.0);
  plug.tempoQueries = 0;
  double* none[2] = {nullptr, nullptr};
  {
    WDL_MutexLock lock(&plug.PluginLock());
    // A zero-length block must return before reading buffers or the tempo, so null pointers are
    // passed here.
    plug.ProcessAudioBlock(none, none, 0);
  }
  EXPECT_EQ(plug.tempoQueries, 0);
  // The host's 120 bpm was never taken up, so the stored tempo stays at its initial 0.
  EXPECT_EQ(plug.lastHostTempo, 0.0);
}

TEST(PluginAudio, InputGainScalesAFlatBand) {
  // With a set gain of 0 dB the band stays flat, so the output is the input times the input gain.
  TestPlumo plug;
  plug.Initialise();
  plug.SetUp(48000, 256);
  plug.SetAndApply(ParamInputGain, 6.0);
  Block b(256);
  for (int i = 0; i < 256; ++i) {
    b.left[i] = 0.3 * std::sin(0.05 * i);
    b.right[i] = 0.2 * std::cos(0.03 * i);
  }
  const std::vector<double> inL = b.left, inR = b.right;
  plug.Process(b.left, b.right, b.outL, b.outR);
  // +6 dB is about 1.995 times, compared within 1e-6 at each sample.
  const double g = DbToLinear(6.0);
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(b.outL[i], inL[i] * g, 1e-6);
    EXPECT_NEAR(b.outR[i], inR[i] * g, 1e-6);
  }
  // The frame measured the gained input: the next block's meters see it.
  EXPECT_NEAR(plug.dynFilter.inputPeak[0], 0.3 * g, 0.01);
}

TEST(PluginAudio, MeterHoldAndFall) {
  struct Row {
    double peak, held, decay, expected;
  };
  // A peak above the held value is taken at once, and anything above 1.0 is taken as 1.0.
  // Otherwise the held value falls by the decay: 0.5 - 0.01 = 0.49, while 0.005 - 0.01 stops at 0.
  // A NaN peak counts as no rise.
  const Row rows[] = {{0.5, 0.3, 0.01, 0.5},
                      {1.2, 0.3, 0.01, 1.0},
                      {0.2, 0.5, 0.01, 0.49},
                      {0.0, 0.005, 0.01, 0.0},
                      {kNaN, 0.5, 0.01, 0.49}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.peak);
    TestPlumo plug;
    plug.SetUp(48000, 64);
    // The fields are set after SetUp, since SetUp clears the meters.
    plug.dynFilter.inputPeak[0] = r.peak;
    plug.dynFilter.inputMeter[0] = r.held;
    plug.dynFilter.decayPerBlock = r.decay;
    Block b(64);
    plug.Process(b.left, b.right, b.outL, b.outR);
    EXPECT_NEAR(plug.dynFilter.inputMeter[0], r.expected, 1e-15);
  }
}

TEST(PluginAudio, MetersFallToZeroInTheOversampledFallTime) {
  // At 44.1 kHz (factor 2) a held 1.0 falls to 0 in 1.2 s of audio.
  TestPlumo plug;
  plug.Initialise();
  plug.SetUp(44100, 441);
  Block loud(441, 1.0, 1.0);
  plug.Process(loud.left, loud.right, loud.outL, loud.outR);
  Block quiet(441);
  plug.Process(quiet.left, quiet.right, quiet.outL, quiet.outR);  // takes up the loud block's peak
  ASSERT_DOUBLE_EQ(plug.dynFilter.inputMeter[0], 1.0);
  int blocks = 0;
  while (plug.dynFilter.inputMeter[0] > 0.0 && blocks < 1000) {
    Block q(441);
    plug.Process(q.left, q.right, q.outL, q.outR);
    ++blocks;
  }
  // 441 frames at 44.1 kHz are 10 ms, so 1.2 s is 120 blocks, with one block of slack for the last
  // step.
  EXPECT_NEAR(blocks, 120, 1);  // 120 blocks of 10 ms
}

TEST(PluginAudio, AutomaticThresholdIsShownNotApplied) {
  struct Row {
    double used;
    double shownDb;
  };
  // The used linear threshold is shown in dB: 0.1 gives -20. 2.0 is above the 0 dB maximum and
  // shows 0, and 0.0 shows the -48 minimum.
  const Row rows[] = {{0.1, -20.0}, {2.0, 0.0}, {0.0, -48.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.used);
    TestPlumo plug;
    plug.Initialise();
    plug.SetUp(48000, 64);
    plug.SetAndApply(ParamAutoThreshold, 1.0);
    const double manual = plug.dynFilter.threshold;
    plug.dynFilter.thresholdUsed = r.used;
    Block b(64);
    plug.Process(b.left, b.right, b.outL, b.outR);
    EXPECT_NEAR(plug.ParamAt(ParamThreshold)->Value(), r.shownDb, 1e-9);
    // The DSP keeps the manual threshold; only the display follows the automatic one.
    EXPECT_EQ(plug.dynFilter.threshold, manual);
  }
  // Off: the parameter is left alone.
  TestPlumo plug;
  plug.Initialise();
  plug.SetUp(48000, 64);
  plug.dynFilter.thresholdUsed = 0.1;
  Block b(64);
  plug.Process(b.left, b.right, b.outL, b.outR);
  EXPECT_DOUBLE_EQ(plug.ParamAt(ParamThreshold)->Value(), -18.0);
}

TEST(PluginAudio, MonoSecondInputIsSilence) {
  TestPlumo plug;
  plug.Initialise();
  plug.SetUp(44100, 128);
  for (int i = 0; i < 4; ++i) {
    Block b(128, 0.5, 0.0);
    plug.Process(b.left, b.right, b.outL, b.outR);
  }
  EXPECT_GT(plug.dynFilter.inputPeak[0], 0.4);
  // A silent right input keeps its channel's peak near zero, while the left, driven at 0.5, rises
  // above 0.4.
  EXPECT_LT(plug.dynFilter.inputPeak[1], 1e-6);
}

TEST(PluginAudio, InPlaceOutputsKeepTheProcessedSignal) {
  TestPlumo plug;
  plug.Initialise();
  plug.SetUp(48000, 64);
  plug.SetAndApply(ParamInputGain, -6.0);
  std::vector<double> l(64, 0.5), r(64, 0.5);
  double* io[2] = {l.data(), r.data()};
  {
    WDL_MutexLock lock(&plug.PluginLock());
    // The same arrays serve as input and output; afterwards each sample holds the input scaled by
    // the -6 dB input gain.
    plug.ProcessAudioBlock(io, io, 64);
  }
  EXPECT_NEAR(l[63], 0.5 * DbToLinear(-6.0), 1e-6);
}

TEST(PluginAudio, BandIsCutWhileTheToneIsAboveTheThreshold) {
  // A loud tone at the band's centre with a -12 dB set gain ends up lower than it went in.
  TestPlumo plug;
  plug.Initialise();
  plug.SetUp(48000, 480);
  // Auto speed is off so that the fixed 50 ms speed holds. The -40 dB threshold sits far below the
  // tone's level of 0.5, about -6 dB.
  plug.SetAndApply(ParamAutoSpeed, 0.0);
  plug.SetAndApply(ParamSpeed, 50.0);
  plug.SetAndApply(ParamFrequency, 1000.0);
  plug.SetAndApply(ParamGain, -12.0);
  plug.SetAndApply(ParamThreshold, -40.0);
  double inEnergy = 0.0, outEnergy = 0.0;
  int n = 0;
  for (int block = 0; block < 100; ++block) {
    Block b(480);
    for (int i = 0; i < 480; ++i, ++n)
      b.left[i] = b.right[i] = 0.5 * std::sin(2.0 * M_PI * 1000.0 * n / 48000.0);
    const std::vector<double> in = b.left;
    plug.Process(b.left, b.right, b.outL, b.outR);
    // Only the last 50 blocks are measured, after the follower has settled.
    if (block >= 50)
      for (int i = 0; i < 480; ++i) {
        inEnergy += in[i] * in[i];
        outEnergy += b.outL[i] * b.outL[i];
      }
  }
  const double cutDb = 10.0 * std::log10(outEnergy / inEnergy);
  EXPECT_LT(cutDb, -3.0);
  // The cut must reach at least 3 dB but no more than the -12 dB set gain, with 0.5 dB of margin.
  EXPECT_GE(cutDb, -12.5);
}

// ---------------------------------------------------------------------------
// Creation

TEST(PluginCreation, InstancesAreIndependent) {
  // The created instances are owned and freed by unique_ptr.
  std::unique_ptr<TarlixPlumo> a(CreatePluginInstance());
  std::unique_ptr<TarlixPlumo> b(CreatePluginInstance());
  ASSERT_TRUE(a && b);
  // A value stored on one instance must not show on the other.
  a->ParamAt(ParamFrequency)->StoreValue(5000.0);
  EXPECT_DOUBLE_EQ(b->ParamAt(ParamFrequency)->Value(), 400.0);
  EXPECT_NE(a->EditorGraphics(), b->EditorGraphics());
  EXPECT_STREQ(a->EffectName(), "TarlixPlumo");
  // The IDs are compared as the plain integers shown.
  EXPECT_EQ(a->UniqueID(), 0x506c6d6f);
  EXPECT_EQ(a->MakerID(), 0x54726c78);
  // One preset: the default that Initialise restores.
  EXPECT_EQ(a->NPresets(), 1);
}

}  // namespace
