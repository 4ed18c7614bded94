// The module's life cycle and audio path as a host drives it: initialisation,
// buses, sample sizes, set-up, and process calls with parameter changes,
// bypass, presets, mono, both sample sizes and awkward blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include "Vst3ModuleHost.h"
#include "vst3/StringConvert.h"

namespace {

using namespace tp_test::vst3host;

constexpr double kPi = 3.14159265358979323846;

// Frequency's normalized value of f Hz: ((f - 20) / 19980)^(1/3).
double FrequencyNormalized(double hz) { return std::cbrt((hz - 20.0) / 19980.0); }

// A linear parameter's normalized value.
double Linear(double v, double lo, double hi) { return (v - lo) / (hi - lo); }

template <typename Sample>
void FillTone(Block<Sample>& b, int offset, double hz, double rate, double amplitude) {
  for (size_t c = 0; c < b.in.size(); ++c)
    for (size_t i = 0; i < b.in[c].size(); ++i)
      b.in[c][i] =
          static_cast<Sample>(amplitude * std::sin(2.0 * kPi * hz * (offset + static_cast<double>(i)) / rate +
                                                   0.3 * static_cast<double>(c)));
}

// Settings that make the band cut clearly audible on a 1 kHz tone.
void AddCutSettings(ParameterChanges& changes, double gainNormalized) {
  changes.addChange(0, 0, FrequencyNormalized(1000.0));
  changes.addChange(1, 0, gainNormalized);        // Gain
  changes.addChange(4, 0, 0.0);                   // Threshold -48 dB
  changes.addChange(7, 0, 0.0);                   // Auto speed off
  changes.addChange(3, 0, Linear(50, 50, 1500));  // Speed 50 ms
}

TEST(Vst3Lifecycle, InitialiseCreatesBusesAndParametersOnce) {
  Instance plug;
  ASSERT_TRUE(plug.ok());
  EXPECT_EQ(plug.initResult, kResultOk);
  ASSERT_EQ(plug.component->getBusCount(kAudio, kInput), 1);
  ASSERT_EQ(plug.component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(plug.component->getBusCount(kEvent, kInput), 0);
  BusInfo bus{};
  ASSERT_EQ(plug.component->getBusInfo(kAudio, kInput, 0, bus), kResultOk);
  EXPECT_EQ(StringConvert::toUtf8(bus.name), "Main Input");
  EXPECT_EQ(bus.channelCount, 2);
  ASSERT_EQ(plug.component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
  EXPECT_EQ(StringConvert::toUtf8(bus.name), "Output");
  EXPECT_EQ(bus.channelCount, 2);

  ASSERT_EQ(plug.controller->getParameterCount(), 11);
  ParameterInfo info{};
  const ParamID ids[11] = {kPresetId, kBypassId, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 11; ++i) {
    ASSERT_EQ(plug.controller->getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, ids[i]) << i;
  }

  // A second initialise is refused and changes nothing: no registration, no preset restore.
  ParameterChanges changes;
  changes.addChange(1, 0, 0.9);
  ASSERT_EQ(plug.Setup(kSample32, 64), kResultOk);
  Block<float> b(2, 2, 0);
  b.data.inputParameterChanges = &changes;
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_NEAR(plug.Normalized(1), 0.9, 1e-12);
  EXPECT_EQ(plug.component->initialize(plug.hostContext), kResultFalse);
  EXPECT_EQ(plug.controller->getParameterCount(), 11);
  EXPECT_EQ(plug.component->getBusCount(kAudio, kInput), 1);
  EXPECT_NEAR(plug.Normalized(1), 0.9, 1e-12);

  // terminate / initialize round trips, as validators run them.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(plug.component->terminate(), kResultOk);
    EXPECT_EQ(plug.component->initialize(plug.hostContext), kResultOk);
    EXPECT_EQ(plug.controller->getParameterCount(), 11);
  }
}

TEST(Vst3Lifecycle, HostParameterDescriptions) {
  Instance plug;
  ParameterInfo info{};
  ASSERT_EQ(plug.controller->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(StringConvert::toUtf8(info.title), "Preset");
  EXPECT_EQ(info.flags, ParameterInfo::kIsProgramChange);
  EXPECT_FALSE(info.flags & (ParameterInfo::kCanAutomate | ParameterInfo::kIsReadOnly));
  EXPECT_EQ(info.stepCount, 1);

  ASSERT_EQ(plug.controller->getParameterInfo(1, info), kResultOk);
  EXPECT_EQ(StringConvert::toUtf8(info.title), "Bypass");
  EXPECT_EQ(info.flags, 0x10009);
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.defaultNormalizedValue, 0.0);

  struct Expected {
    int index;
    const char* title;
    const char* units;
    int32 flags;
    int32 steps;
    double defaultNormalized;
  };
  const Expected table[] = {
      {2, "Frequency", "Hz", 1, 0, FrequencyNormalized(400.0)},
      {3, "Gain", "dB", 1, 0, 0.5},
      {4, "Q", "", 1, 0, Linear(1.0, 0.1, 8.0)},
      {5, "Speed", "ms", 1, 0, Linear(400, 50, 1500)},
      {6, "Threshold", "dB", 1, 0, 0.625},
      {7, "Set mode", "", 9, 1, 0.0},
      {8, "Auto threshold", "", 9, 1, 0.0},
      {9, "Auto speed", "", 9, 1, 1.0},
      {10, "Input Gain", "dB", 1, 0, 0.5},
  };
  for (const Expected& e : table) {
    ASSERT_EQ(plug.controller->getParameterInfo(e.index, info), kResultOk);
    EXPECT_EQ(StringConvert::toUtf8(info.title), e.title);
    EXPECT_EQ(StringConvert::toUtf8(info.units), e.units) << e.title;
    EXPECT_EQ(info.flags, e.flags) << e.title;
    EXPECT_EQ(info.stepCount, e.steps) << e.title;
    EXPECT_NEAR(info.defaultNormalizedValue, e.defaultNormalized, 1e-12) << e.title;
    EXPECT_EQ(info.unitId, 0);
    // The reported default is the value the plug-in starts with.
    EXPECT_NEAR(plug.Normalized(info.id), e.defaultNormalized, 1e-12) << e.title;
  }
}

TEST(Vst3Lifecycle, AnswersOfTheComponentAndProcessor) {
  Instance plug;
  TUID cid{};
  EXPECT_EQ(plug.component->getControllerClassId(cid), kNotImplemented);
  EXPECT_EQ(plug.component->setIoMode(kSimple), kNotImplemented);
  RoutingInfo a{}, b{};
  EXPECT_EQ(plug.component->getRoutingInfo(a, b), kNotImplemented);
  EXPECT_EQ(plug.processor->getLatencySamples(), 0u);
  EXPECT_EQ(plug.processor->getTailSamples(), 0u);
  // Switching processing or activation, even on a never-activated instance, succeeds.
  EXPECT_EQ(plug.processor->setProcessing(0), kResultOk);
  EXPECT_EQ(plug.component->setActive(0), kResultOk);
  EXPECT_EQ(plug.component->activateBus(kAudio, kInput, 0, 1), kResultOk);
  EXPECT_EQ(plug.component->setActive(1), kResultOk);
  EXPECT_EQ(plug.processor->setProcessing(1), kResultOk);
  EXPECT_EQ(plug.processor->setProcessing(0), kResultOk);
  EXPECT_EQ(plug.component->setActive(0), kResultOk);
}

TEST(Vst3Lifecycle, BusArrangements) {
  using namespace SpeakerArr;
  struct Case {
    SpeakerArrangement in, out;
    int32 numIns, numOuts;
    tresult expected;
    int32 inChannels, outChannels;  // the buses afterwards
  };
  const Case cases[] = {
      {kMono, kMono, 1, 1, kResultTrue, 1, 1},    {kStereo, kStereo, 1, 1, kResultTrue, 2, 2},
      {kMono, kStereo, 1, 1, kResultFalse, 2, 2}, {kStereo, kMono, 1, 1, kResultFalse, 2, 2},
      {k51, k51, 1, 1, kResultFalse, 2, 2},       {kStereo, kStereo, 2, 1, kResultFalse, 2, 2},
      {kEmpty, kEmpty, 1, 1, kResultFalse, 2, 2},
  };
  for (const Case& c : cases) {
    Instance plug;
    SpeakerArrangement ins[2] = {c.in, c.in};
    SpeakerArrangement outs[1] = {c.out};
    EXPECT_EQ(plug.processor->setBusArrangements(ins, c.numIns, outs, c.numOuts), c.expected)
        << std::hex << c.in << "/" << c.out << " x" << c.numIns;
    SpeakerArrangement arr = 0;
    ASSERT_EQ(plug.processor->getBusArrangement(kInput, 0, arr), kResultOk);
    EXPECT_EQ(SpeakerArr::getChannelCount(arr), c.inChannels);
    ASSERT_EQ(plug.processor->getBusArrangement(kOutput, 0, arr), kResultOk);
    EXPECT_EQ(SpeakerArr::getChannelCount(arr), c.outChannels);
    BusInfo bus{};
    ASSERT_EQ(plug.component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, c.outChannels);
  }

  // No arrangements, or counts of 0: refused, the buses untouched.
  Instance plug;
  SpeakerArrangement mono = kMono;
  EXPECT_EQ(plug.processor->setBusArrangements(nullptr, 1, &mono, 1), kResultFalse);
  EXPECT_EQ(plug.processor->setBusArrangements(&mono, 1, nullptr, 1), kResultFalse);
  EXPECT_EQ(plug.processor->setBusArrangements(&mono, 0, &mono, 0), kResultFalse);
  EXPECT_EQ(plug.processor->setBusArrangements(nullptr, 0, nullptr, 0), kResultFalse);
  SpeakerArrangement arr = 0;
  ASSERT_EQ(plug.processor->getBusArrangement(kInput, 0, arr), kResultOk);
  EXPECT_EQ(arr, kStereo);

  // Back from mono to stereo.
  EXPECT_EQ(plug.processor->setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
  SpeakerArrangement stereo = kStereo;
  EXPECT_EQ(plug.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  ASSERT_EQ(plug.processor->getBusArrangement(kOutput, 0, arr), kResultOk);
  EXPECT_EQ(arr, kStereo);
}

TEST(Vst3Lifecycle, SampleSizes) {
  Instance plug;
  EXPECT_EQ(plug.processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(plug.processor->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(plug.processor->canProcessSampleSize(2), kResultFalse);
  EXPECT_EQ(plug.processor->canProcessSampleSize(-1), kResultFalse);
  EXPECT_EQ(plug.Setup(kSample64, 512), kResultOk);
  EXPECT_EQ(plug.Setup(kSample32, 512), kResultOk);
  EXPECT_EQ(plug.Setup(2, 512), kResultFalse);
}

TEST(Vst3Process, OnlyTheLastPointOfAQueueCounts) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample32, 128), kResultOk);
  ParameterChanges changes;
  changes.addChange(0, 0, 0.1);
  changes.addChange(0, 64, 0.4);
  Block<float> b(2, 2, 128);
  b.data.inputParameterChanges = &changes;
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  // 0.4 maps to 20 + 19980 * 0.064 = 1298.72 Hz, rounded to whole hertz.
  EXPECT_NEAR(plug.Normalized(0), FrequencyNormalized(1299.0), 1e-12);
  EXPECT_NEAR(plug.controller->normalizedParamToPlain(0, plug.Normalized(0)), 1299.0, 1e-9);
}

TEST(Vst3Process, BypassPassesTheInputThrough) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample32, 256), kResultOk);
  ParameterChanges changes;
  AddCutSettings(changes, 0.0);
  changes.addChange(kBypassId, 0, 0.7);
  Block<float> b(2, 2, 256);
  FillTone(b, 0, 1000.0, 44100.0, 0.5);
  b.data.inputParameterChanges = &changes;
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_EQ(plug.Normalized(kBypassId), 1.0);  // the flag, not the value the host sent
  EXPECT_EQ(b.out, b.in);

  // 0.5 is not above the half: off.
  changes.clear();
  changes.addChange(kBypassId, 0, 0.5);
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_EQ(plug.Normalized(kBypassId), 0.0);
  EXPECT_NE(b.out, b.in);
}

// Whichever way the host sets the bypass (a process call, the controller, a
// state restore through either side) and whatever set-ups come between, the
// block that follows is heard as the controller shows it and as both state
// calls save it.
TEST(Vst3Process, BypassIsHeardShownAndSavedAlike) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample32, 256), kResultOk);
  ParameterChanges settings;
  AddCutSettings(settings, 0.0);
  Block<float> b(2, 2, 256);
  b.data.inputParameterChanges = &settings;
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  b.data.inputParameterChanges = nullptr;

  std::vector<uint8> savedOn, savedOff;
  auto restore = [&](bool on, bool throughComponent) {
    const std::vector<uint8>& bytes = on ? savedOn : savedOff;
    auto* stream = new MemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
    const tresult r = throughComponent ? plug.component->setState(stream) : plug.controller->setState(stream);
    stream->release();
    return r;
  };
  auto processChange = [&](double value) {
    ParameterChanges c;
    c.addChange(kBypassId, 0, value);
    ProcessData flush{};
    flush.symbolicSampleSize = kSample32;
    flush.inputParameterChanges = &c;
    return plug.processor->process(flush);
  };
  struct Step {
    const char* what;
    std::function<tresult()> act;
    bool bypassed;
  };
  const std::vector<Step> steps = {
      {"process call 0.7", [&] { return processChange(0.7); }, true},
      {"set-up at 48 kHz (a device change)", [&] { return plug.Setup(kSample32, 256, 48000.0); }, true},
      {"set-up at 44.1 kHz, 64-bit", [&] { return plug.Setup(kSample64, 512); }, true},
      {"set-up back to 32-bit", [&] { return plug.Setup(kSample32, 256); }, true},
      {"controller 0.0", [&] { return plug.controller->setParamNormalized(kBypassId, 0.0); }, false},
      {"set-up", [&] { return plug.Setup(kSample32, 256); }, false},
      {"controller 0.3", [&] { return plug.controller->setParamNormalized(kBypassId, 0.3); }, false},
      {"controller 0.7", [&] { return plug.controller->setParamNormalized(kBypassId, 0.7); }, true},
      {"controller NaN (refused)",
       [&] {
         return plug.controller->setParamNormalized(kBypassId, std::nan("")) == kResultFalse ? kResultOk
                                                                                             : kResultFalse;
       },
       true},
      {"process call 0.5", [&] { return processChange(0.5); }, false},
      {"process call 1.0", [&] { return processChange(1.0); }, true},
      {"controller state restore, flag 0", [&] { return restore(false, false); }, false},
      {"component state restore, flag 1", [&] { return restore(true, true); }, true},
      {"set-up after the restore", [&] { return plug.Setup(kSample32, 256); }, true},
      {"component state restore, flag 0", [&] { return restore(false, true); }, false},
      {"controller state restore, flag 1", [&] { return restore(true, false); }, true},
  };
  // The two states to restore: the current settings, bypassed and not.
  ASSERT_EQ(plug.controller->setParamNormalized(kBypassId, 1.0), kResultOk);
  savedOn = plug.SaveState();
  ASSERT_EQ(plug.controller->setParamNormalized(kBypassId, 0.0), kResultOk);
  savedOff = plug.SaveState();
  ASSERT_EQ(savedOn.size(), 80u);
  ASSERT_EQ(savedOn.back(), 0);
  ASSERT_EQ(savedOn[76], 1);
  ASSERT_EQ(savedOff[76], 0);

  int offset = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(step.act(), kResultOk);
    // Shown: 0 or 1, nothing in between.
    EXPECT_EQ(plug.Normalized(kBypassId), step.bypassed ? 1.0 : 0.0);
    // Saved: the same flag through both state calls.
    for (bool throughComponent : {false, true}) {
      const std::vector<uint8> state = plug.SaveState(throughComponent);
      ASSERT_EQ(state.size(), 80u);
      EXPECT_EQ(state[76], step.bypassed ? 1 : 0);
    }
    // Heard: the next block passes the tone through untouched, or cuts it.
    FillTone(b, offset, 1000.0, 44100.0, 0.5);
    offset += 256;
    ASSERT_EQ(plug.processor->process(b.data), kResultOk);
    if (step.bypassed)
      EXPECT_EQ(b.out, b.in);
    else
      EXPECT_NE(b.out, b.in);
  }
}

TEST(Vst3Process, PresetParameterRestoresTheDefaults) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample32, 64), kResultOk);
  ParameterChanges changes;
  Block<float> b(2, 2, 64);
  b.data.inputParameterChanges = &changes;
  auto changeAll = [&] {
    changes.clear();
    for (ParamID id = 0; id < 9; ++id) changes.addChange(id, 0, 0.8);
    ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  };

  changeAll();
  changes.clear();
  changes.addChange(kPresetId, 0, 1.0);  // past the one preset: nothing
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_NEAR(plug.Normalized(1), 0.8, 1e-12);

  changes.clear();
  changes.addChange(kPresetId, 0, 0.0);
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  const double defaults[9] = {
      FrequencyNormalized(400), 0.5, Linear(1, 0.1, 8), Linear(400, 50, 1500), 0.625, 0.0, 0.0, 1.0, 0.5};
  for (ParamID id = 0; id < 9; ++id) EXPECT_NEAR(plug.Normalized(id), defaults[id], 1e-12) << id;

  changeAll();
  changes.clear();
  changes.addChange(kPresetId, 0, 0.99);  // below 1.0: preset 0
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_NEAR(plug.Normalized(1), 0.5, 1e-12);
}

// A reloaded project: the host restores the saved state, then sends the
// program it shows with the first block (as Carla does, through one, two or
// four restore calls). The program processing runs already is no program
// change: what is heard and read back is the restored state.
TEST(Vst3Process, AReSentProgramValueLeavesARestoredStateAlone) {
  // The saved project: the band set to cut the tone.
  std::vector<uint8> saved;
  {
    Instance plug;
    ASSERT_EQ(plug.Setup(kSample32, 256), kResultOk);
    ParameterChanges settings;
    AddCutSettings(settings, 0.0);
    Block<float> b(2, 2, 0);
    b.data.inputParameterChanges = &settings;
    ASSERT_EQ(plug.processor->process(b.data), kResultOk);
    saved = plug.SaveState();
  }
  ASSERT_EQ(saved.size(), 80u);

  auto restoreThrough = [&](Instance& plug, const char* route) {
    for (const char* r = route; *r; ++r) {
      auto* stream = new MemoryStream(saved.data(), static_cast<int64>(saved.size()));
      EXPECT_EQ(plug.RestoreState(*r, stream), kResultOk) << *r;
      stream->release();
    }
  };
  // Six blocks of the tone after the restore; 'prst' with the value the
  // controller reads in the first (or in every) block when asked.
  auto render = [&](const char* route, bool resend, bool everyBlock, bool controllerSet) {
    Instance plug;
    EXPECT_EQ(plug.Setup(kSample32, 256), kResultOk);
    restoreThrough(plug, route);
    if (controllerSet) {
      EXPECT_EQ(plug.controller->setParamNormalized(kPresetId, 0.0), kResultOk);
    }
    std::vector<float> heard;
    ParameterChanges program;
    Block<float> b(2, 2, 256);
    for (int block = 0; block < 6; ++block) {
      program.clear();
      if (resend && (block == 0 || everyBlock)) program.addChange(kPresetId, 0, plug.Normalized(kPresetId));
      b.data.inputParameterChanges = &program;
      FillTone(b, block * 256, 1000.0, 44100.0, 0.5);
      EXPECT_EQ(plug.processor->process(b.data), kResultOk);
      for (const auto& channel : b.out) heard.insert(heard.end(), channel.begin(), channel.end());
    }
    // Read back as saved, through the controller and the state calls.
    EXPECT_EQ(plug.SaveState(), saved);
    EXPECT_EQ(plug.SaveState(true), saved);
    EXPECT_NEAR(plug.controller->normalizedParamToPlain(0, plug.Normalized(0)), 1000.0, 1e-9);
    EXPECT_NEAR(plug.controller->normalizedParamToPlain(1, plug.Normalized(1)), -15.0, 1e-9);
    return heard;
  };

  const std::vector<float> reference = render("s", false, false, false);
  // The restored cut is heard: the tone comes out quieter than it goes in.
  double in = 0.0, out = 0.0;
  for (int i = 0; i < 256; ++i) {
    const double x = 0.5 * std::sin(2.0 * kPi * 1000.0 * (5 * 256 + i) / 44100.0);
    in += x * x;
    out += static_cast<double>(reference[static_cast<size_t>(10 * 256 + i)]) *
           reference[static_cast<size_t>(10 * 256 + i)];
  }
  EXPECT_LT(out, 0.5 * in);

  struct Case {
    const char* what;
    const char* route;  // c: component setState, s: controller setState, k: setComponentState
    bool everyBlock;
    bool controllerSet;  // the host sets the shown program on the controller first
  };
  const Case cases[] = {
      {"controller state", "s", false, false},
      {"component state", "c", false, false},
      {"component state handed to the controller", "ck", false, false},
      {"four restore calls, program set on the controller first", "cksc", false, true},
      {"program re-sent with every block", "cks", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(render(c.route, true, c.everyBlock, c.controllerSet), reference);
  }
}

// A user's program choice as hosts pass it: set on the controller, then the
// same value in the next block. A real change restores the preset, and that
// block's output parameter changes tell the host every value it changed.
TEST(Vst3Process, AProgramChangeRestoresThePresetAndTellsTheHost) {
  const double defaults[9] = {
      FrequencyNormalized(400), 0.5, Linear(1, 0.1, 8), Linear(400, 50, 1500), 0.625, 0.0, 0.0, 1.0, 0.5};
  struct Case {
    const char* what;
    std::vector<std::pair<ParamID, double>> settings;
    std::vector<ParamID> told;  // the parameters the preset changes
  };
  const std::vector<Case> cases = {
      {"the band set to cut",
       {{0, FrequencyNormalized(1000.0)}, {1, 0.1}, {4, 0.0}, {7, 0.0}, {3, 0.0}},
       {0, 1, 3, 4, 7}},
      // Auto speed left on, as by default: the other eight change.
      {"eight at 0.8",
       {{0, 0.8}, {1, 0.8}, {2, 0.8}, {3, 0.8}, {4, 0.8}, {5, 0.8}, {6, 0.8}, {7, 1.0}, {8, 0.8}},
       {0, 1, 2, 3, 4, 5, 6, 8}},
      {"the defaults already", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance plug;
    ASSERT_EQ(plug.Setup(kSample32, 64), kResultOk);
    ParameterChanges changes, told;
    Block<float> b(2, 2, 64);
    b.data.inputParameterChanges = &changes;
    b.data.outputParameterChanges = &told;
    auto block = [&](const std::vector<std::pair<ParamID, double>>& points) {
      changes.clear();
      told.clear();
      for (const auto& [id, value] : points) changes.addChange(id, 0, value);
      ASSERT_EQ(plug.processor->process(b.data), kResultOk);
    };
    auto choose = [&](double program) {
      ASSERT_EQ(plug.controller->setParamNormalized(kPresetId, program), kResultOk);
      block({{kPresetId, program}});
    };
    block(c.settings);
    std::vector<double> set(9);
    for (ParamID id = 0; id < 9; ++id) set[id] = plug.Normalized(id);

    choose(1.0);  // past the one preset: nothing restored, nothing told
    EXPECT_EQ(told.getParameterCount(), 0);
    for (ParamID id = 0; id < 9; ++id) EXPECT_EQ(plug.Normalized(id), set[id]) << id;

    choose(0.0);  // back to preset 0, "-": the defaults
    for (ParamID id = 0; id < 9; ++id) EXPECT_NEAR(plug.Normalized(id), defaults[id], 1e-12) << id;
    std::vector<ParamID> toldIds;
    for (int32 q = 0; q < told.getParameterCount(); ++q) {
      IParamValueQueue* queue = told.getParameterData(q);
      ASSERT_NE(queue, nullptr);
      const ParamID id = queue->getParameterId();
      toldIds.push_back(id);
      ASSERT_EQ(queue->getPointCount(), 1) << id;
      int32 offset = -1;
      ParamValue value = -1.0;
      ASSERT_EQ(queue->getPoint(0, offset, value), kResultOk);
      EXPECT_EQ(offset, 0) << id;
      ASSERT_LT(id, 9u);
      EXPECT_NEAR(value, defaults[id], 1e-12) << id;
      if (id == 0) {
        EXPECT_NEAR(plug.controller->normalizedParamToPlain(0, value), 400.0, 1e-9);
      }
    }
    EXPECT_EQ(toldIds, c.told);

    // The same program again, later: no change, even after an edit.
    block({{1, 0.9}});
    choose(0.0);
    EXPECT_EQ(told.getParameterCount(), 0);
    EXPECT_NEAR(plug.Normalized(1), 0.9, 1e-12);
  }
}

TEST(Vst3Process, ParameterFlushWithoutBuffers) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample32, 8192), kResultOk);
  ParameterChanges changes;
  changes.addChange(1, 0, 0.25);
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.inputParameterChanges = &changes;
  EXPECT_EQ(plug.processor->process(data), kResultOk);
  EXPECT_NEAR(plug.Normalized(1), 0.25, 1e-12);

  // Buses announced with no channels, and no changes at all.
  AudioBusBuffers none{};
  data.numInputs = data.numOutputs = 1;
  data.inputs = data.outputs = &none;
  data.inputParameterChanges = nullptr;
  EXPECT_EQ(plug.processor->process(data), kResultOk);
  // Samples announced, but no bus records or channel arrays.
  data.numSamples = 64;
  EXPECT_EQ(plug.processor->process(data), kResultOk);
  data.inputs = data.outputs = nullptr;
  EXPECT_EQ(plug.processor->process(data), kResultOk);
}

TEST(Vst3Process, NullChannelPointersAndFewerChannels) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample32, 64), kResultOk);
  Block<float> b(2, 2, 64);
  FillTone(b, 0, 440.0, 44100.0, 0.5);
  b.inPtr[1] = nullptr;
  b.outPtr[0] = nullptr;
  EXPECT_EQ(plug.processor->process(b.data), kResultOk);
  // Only one channel passed on each side.
  Block<float> one(1, 1, 64);
  FillTone(one, 0, 440.0, 44100.0, 0.5);
  EXPECT_EQ(plug.processor->process(one.data), kResultOk);
  for (float v : one.out[0]) EXPECT_TRUE(std::isfinite(v));
  // No input bus at all: the plug-in processes silence.
  Block<float> noInput(2, 2, 64);
  noInput.data.numInputs = 0;
  noInput.out[0].assign(64, 7.0f);
  EXPECT_EQ(plug.processor->process(noInput.data), kResultOk);
  for (float v : noInput.out[0]) EXPECT_TRUE(std::isfinite(v) && std::fabs(v) < 1.0f);
}

// A block with samples but no output bus still runs the plug-in: the tempo
// that came with it is followed (Auto speed is on by default).
TEST(Vst3Process, BlockWithoutAnOutputBusStillRuns) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample32, 64), kResultOk);
  Block<float> b(2, 2, 64);
  ProcessContext context{};
  context.tempo = 60.0;  // half a beat: 500 ms
  b.data.processContext = &context;
  b.data.numOutputs = 0;
  b.data.outputs = nullptr;
  EXPECT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_NEAR(plug.Normalized(3), (500.0 - 50.0) / 1450.0, 1e-12);
}

// Mono: the second input is silence at every call and the second output is
// never delivered, whatever the host passes.
TEST(Vst3Process, MonoMatchesStereoWithASilentRightChannel) {
  Instance mono, stereo, monoWide;
  SpeakerArrangement m = SpeakerArr::kMono;
  ASSERT_EQ(mono.processor->setBusArrangements(&m, 1, &m, 1), kResultTrue);
  ASSERT_EQ(monoWide.processor->setBusArrangements(&m, 1, &m, 1), kResultTrue);
  for (Instance* p : {&mono, &stereo, &monoWide}) ASSERT_EQ(p->Setup(kSample64, 256, 48000.0), kResultOk);

  std::vector<double> canaryIn(256, 0.75), canaryOut(256, 0.25);
  for (int block = 0; block < 8; ++block) {
    Block<double> a(1, 1, 256), s(2, 2, 256), w(2, 2, 256);
    FillTone(a, block * 256, 1000.0, 48000.0, 0.5);
    FillTone(s, block * 256, 1000.0, 48000.0, 0.5);
    FillTone(w, block * 256, 1000.0, 48000.0, 0.5);
    s.in[1].assign(256, 0.0);
    w.in[1].assign(256, 0.9);  // a right channel the mono arrangement leaves out
    w.out[1].assign(256, 0.5);
    // Pointers past the announced channel count must not be touched.
    a.inPtr.push_back(canaryIn.data());
    a.outPtr.push_back(canaryOut.data());
    a.inBus.channelBuffers64 = a.inPtr.data();
    a.outBus.channelBuffers64 = a.outPtr.data();
    ASSERT_EQ(mono.processor->process(a.data), kResultOk);
    ASSERT_EQ(stereo.processor->process(s.data), kResultOk);
    ASSERT_EQ(monoWide.processor->process(w.data), kResultOk);
    EXPECT_EQ(a.out[0], s.out[0]) << block;
    EXPECT_EQ(w.out[0], s.out[0]) << block;
    EXPECT_EQ(w.out[1], std::vector<double>(256, 0.0)) << block;
  }
  EXPECT_EQ(canaryIn, std::vector<double>(256, 0.75));
  EXPECT_EQ(canaryOut, std::vector<double>(256, 0.25));
}

TEST(Vst3Process, DoublePrecisionLeavesTheHostInputsAlone) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample64, 512, 48000.0), kResultOk);
  ParameterChanges changes;
  AddCutSettings(changes, 0.0);
  changes.addChange(8, 0, 1.0);  // Input Gain +15 dB
  Block<double> b(2, 2, 512);
  FillTone(b, 0, 1000.0, 48000.0, 0.5);
  const auto original = b.in;
  b.data.inputParameterChanges = &changes;
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_EQ(b.in, original);
  EXPECT_NE(b.out[0], original[0]);

  // The same buffer as input and output: processed in place.
  Block<double> inPlace(2, 2, 512);
  FillTone(inPlace, 512, 1000.0, 48000.0, 0.5);
  inPlace.outBus.channelBuffers64 = inPlace.inPtr.data();
  const auto before = inPlace.in;
  ASSERT_EQ(plug.processor->process(inPlace.data), kResultOk);
  EXPECT_NE(inPlace.in[0], before[0]);
  for (double v : inPlace.in[0]) EXPECT_TRUE(std::isfinite(v));
}

// A block longer than the set-up's maximum is processed in slices, exactly as
// a host sending the same audio in blocks of the maximum would have it.
TEST(Vst3Process, LongBlockEqualsTheSameAudioInMaximumBlocks) {
  for (int sampleSize : {kSample32, kSample64}) {
    Instance whole, pieces;
    ASSERT_EQ(whole.Setup(sampleSize, 64, 48000.0), kResultOk);
    ASSERT_EQ(pieces.Setup(sampleSize, 64, 48000.0), kResultOk);
    constexpr int kFrames = 1000;
    Block<double> big(2, 2, kFrames);
    FillTone(big, 0, 1000.0, 48000.0, 0.5);
    Block<float> bigF(2, 2, kFrames);
    FillTone(bigF, 0, 1000.0, 48000.0, 0.5);
    std::vector<double> expected[2];
    for (int done = 0; done < kFrames;) {
      const int n = std::min(64, kFrames - done);
      Block<double> d(2, 2, n);
      Block<float> f(2, 2, n);
      FillTone(d, done, 1000.0, 48000.0, 0.5);
      FillTone(f, done, 1000.0, 48000.0, 0.5);
      ASSERT_EQ(pieces.processor->process(sampleSize == kSample64 ? d.data : f.data), kResultOk);
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
          expected[c].push_back(sampleSize == kSample64 ? d.out[c][i] : static_cast<double>(f.out[c][i]));
      done += n;
    }
    ASSERT_EQ(whole.processor->process(sampleSize == kSample64 ? big.data : bigF.data), kResultOk);
    for (int c = 0; c < 2; ++c) {
      std::vector<double> got(kFrames);
      for (int i = 0; i < kFrames; ++i)
        got[i] = sampleSize == kSample64 ? big.out[c][i] : static_cast<double>(bigF.out[c][i]);
      EXPECT_EQ(got, expected[c]) << "channel " << c << " sample size " << sampleSize;
    }
  }
}

// What a standard validator runs: odd rates, variable block sizes, many calls
// from another thread. Every call answers kResultOk and the output stays finite.
TEST(Vst3Process, ValidatorLikeSequences) {
  Instance plug;
  const double rates[] = {22050,  32000,  44100,     48000,     88200,     96000,
                          192000, 384000, 1234.5678, 12345.678, 123456.78, 1234567.8};
  for (double rate : rates) {
    for (int sampleSize : {kSample32, kSample64}) {
      ASSERT_EQ(plug.Setup(sampleSize, 8192, rate), kResultOk) << rate;
      ASSERT_EQ(plug.component->setActive(1), kResultOk);
      Block<float> f(2, 2, 64);
      Block<double> d(2, 2, 64);
      FillTone(f, 0, 100.0, rate, 0.5);
      FillTone(d, 0, 100.0, rate, 0.5);
      ASSERT_EQ(plug.processor->process(sampleSize == kSample64 ? d.data : f.data), kResultOk) << rate;
      for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(std::isfinite(f.out[0][i]) && std::isfinite(d.out[0][i])) << rate;
      }
      ASSERT_EQ(plug.component->setActive(0), kResultOk);
    }
  }

  ASSERT_EQ(plug.Setup(kSample32, 8192, 44100.0), kResultOk);
  const char* startText = std::getenv("TP_TEST_SEED");
  const unsigned start = startText ? static_cast<unsigned>(std::strtoul(startText, nullptr, 10)) : 20240601u;
  std::mt19937 random(start);
  std::uniform_int_distribution<int> size(1, 8191);
  for (int call = 0; call < 21; ++call) {
    const int n = call == 0 ? 0 : size(random);
    Block<float> b(2, 2, n);
    FillTone(b, 0, 1000.0, 44100.0, 0.5);
    ASSERT_EQ(plug.processor->process(b.data), kResultOk) << "TP_TEST_SEED=" << start << " size " << n;
    for (float v : b.out[1]) ASSERT_TRUE(std::isfinite(v)) << "TP_TEST_SEED=" << start;
  }

  ASSERT_EQ(plug.Setup(kSample32, 64, 44100.0), kResultOk);
  std::thread audio([&] {
    Block<float> b(2, 2, 64);
    FillTone(b, 0, 1000.0, 44100.0, 0.5);
    for (int call = 0; call < 9999; ++call)
      if (plug.processor->process(b.data) != kResultOk) ADD_FAILURE() << "call " << call;
  });
  audio.join();
}

// Mean power of a signal's tail (the last quarter), to compare levels.
template <typename Sample>
double TailPower(const std::vector<Sample>& x) {
  double sum = 0.0;
  const size_t from = x.size() * 3 / 4;
  for (size_t i = from; i < x.size(); ++i) sum += static_cast<double>(x[i]) * x[i];
  return sum / static_cast<double>(x.size() - from);
}

// A stereo 1 kHz tone through the band cut at 1 kHz: finite, and cut by the
// set -15 dB; with 0 dB gain it passes nearly unchanged.
TEST(Vst3Process, RenderedToneIsCutInTheBand) {
  constexpr double kRate = 48000.0;
  constexpr int kBlock = 480;
  constexpr int kBlocks = 200;  // two seconds
  double powerIn = 0.0, powerCut = 0.0, powerFlat = 0.0;
  for (double gainNormalized : {0.0, 0.5}) {
    Instance plug;
    ASSERT_EQ(plug.Setup(kSample32, kBlock, kRate), kResultOk);
    ParameterChanges changes;
    AddCutSettings(changes, gainNormalized);
    std::vector<float> in, out;
    for (int block = 0; block < kBlocks; ++block) {
      Block<float> b(2, 2, kBlock);
      FillTone(b, block * kBlock, 1000.0, kRate, 0.5);
      b.data.inputParameterChanges = block == 0 ? &changes : nullptr;
      ASSERT_EQ(plug.processor->process(b.data), kResultOk);
      in.insert(in.end(), b.in[0].begin(), b.in[0].end());
      out.insert(out.end(), b.out[0].begin(), b.out[0].end());
    }
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    powerIn = TailPower(in);
    (gainNormalized == 0.0 ? powerCut : powerFlat) = TailPower(out);
  }
  const double cutDb = 10.0 * std::log10(powerCut / powerIn);
  const double flatDb = 10.0 * std::log10(powerFlat / powerIn);
  // The band shelf takes its whole set gain at its own frequency, and the
  // level lies 40 dB above the threshold: the full 15 dB.
  EXPECT_NEAR(cutDb, -15.0, 0.3);
  EXPECT_NEAR(flatDb, 0.0, 0.5);
}

}  // namespace
