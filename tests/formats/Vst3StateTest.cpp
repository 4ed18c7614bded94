// The VST3 state (the 76-byte plug-in state and a 32-bit bypass flag) through
// the controller's and the component's state calls, and the values and texts
// the controller shows.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>

#include "Vst3ModuleHost.h"
#include "vst3/StringConvert.h"
#include "vst3/hosting/RecordingComponentHandler.h"

namespace {

using namespace tp_test::vst3host;

// Little-endian bytes of the state a host would store.
std::vector<uint8> StateBytes(int32 count, const std::vector<double>& values, int32 bypass,
                              bool withFlag = true) {
  std::vector<uint8> out;
  auto put = [&out](const void* p, size_t n) {
    const size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);  // this test runs on a little-endian machine
  };
  put(&count, 4);
  for (double v : values) put(&v, 8);
  if (withFlag) put(&bypass, 4);
  return out;
}

const std::vector<double> kDefaults = {400.0, 0.0, 1.0, 400.0, -18.0, 0.0, 0.0, 1.0, 0.0};

// Sets plug-in parameters and the bypass as a host does: changes in a process call.
void SetThroughProcess(Instance& plug, const std::vector<std::pair<ParamID, double>>& changes) {
  ASSERT_EQ(plug.Setup(kSample32, 64), kResultOk);
  ParameterChanges list;
  for (const auto& [id, value] : changes) list.addChange(id, 0, value);
  Block<float> b(2, 2, 0);
  b.data.inputParameterChanges = &list;
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
}

tresult Restore(IEditController* controller, const std::vector<uint8>& bytes) {
  auto* stream = new MemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
  const tresult r = controller->setState(stream);
  stream->release();
  return r;
}

TEST(Vst3State, FreshInstanceSavesTheDefaultsAndNoBypass) {
  Instance plug;
  const std::vector<uint8> expected = StateBytes(9, kDefaults, 0);
  ASSERT_EQ(expected.size(), 80u);
  EXPECT_EQ(plug.SaveState(), expected);
  // The component's own state calls carry the same bytes.
  EXPECT_EQ(plug.SaveState(true), expected);
}

TEST(Vst3State, RoundTripRestoresValuesAndBypass) {
  Instance source;
  SetThroughProcess(source, {{0, 0.5}, {1, 0.2}, {6, 1.0}, {7, 0.0}, {8, 0.9}, {kBypassId, 1.0}});
  const std::vector<uint8> saved = source.SaveState();
  ASSERT_EQ(saved.size(), 80u);
  EXPECT_EQ(saved, StateBytes(9, {2518.0, -9.0, 1.0, 400.0, -18.0, 0.0, 1.0, 0.0, 12.0}, 1));

  Instance target;
  ASSERT_EQ(Restore(target.controller, saved), kResultOk);
  for (ParamID id = 0; id < 9; ++id) EXPECT_NEAR(target.Normalized(id), source.Normalized(id), 1e-12) << id;
  EXPECT_EQ(target.Normalized(kBypassId), 1.0);
  EXPECT_EQ(target.SaveState(), saved);
}

TEST(Vst3State, StreamsShorterThanTheState) {
  // 76 bytes: the values come back, the answer is 1 and the bypass stays as it was.
  Instance plug;
  SetThroughProcess(plug, {{kBypassId, 1.0}});
  std::vector<double> values = kDefaults;
  values[1] = 6.0;
  EXPECT_EQ(Restore(plug.controller, StateBytes(9, values, 0, false)), kResultFalse);
  EXPECT_NEAR(plug.Normalized(1), 0.7, 1e-12);
  EXPECT_EQ(plug.Normalized(kBypassId), 1.0);

  // 12 bytes: the count and the first value; the value after it is cut (to
  // nothing) and becomes 0.0, the rest keeps the current values.
  SetThroughProcess(plug, {{8, 0.9}});
  std::vector<uint8> twelve = StateBytes(9, {1000.0}, 0, false);
  ASSERT_EQ(twelve.size(), 12u);
  EXPECT_EQ(Restore(plug.controller, twelve), kResultFalse);
  EXPECT_NEAR(plug.controller->normalizedParamToPlain(0, plug.Normalized(0)), 1000.0, 1e-9);
  EXPECT_NEAR(plug.Normalized(1), 0.5, 1e-12);
  EXPECT_NEAR(plug.Normalized(8), 0.9, 1e-12);

  // An empty stream changes nothing.
  const std::vector<uint8> before = plug.SaveState();
  EXPECT_EQ(Restore(plug.controller, {}), kResultFalse);
  EXPECT_EQ(plug.SaveState(), before);

  // A host whose stream answers a short read with kResultFalse: the same rules.
  auto* stream = new MemoryStream(twelve.data(), 12);
  stream->setShortReadResult(kResultFalse);
  EXPECT_EQ(plug.controller->setState(stream), kResultFalse);
  stream->release();
  EXPECT_EQ(plug.SaveState(), before);

  EXPECT_EQ(plug.controller->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(plug.controller->getState(nullptr), kInvalidArgument);
}

TEST(Vst3State, ValuesOutsideTheRangesAreLimited) {
  Instance plug;
  std::vector<double> values = kDefaults;
  values[0] = 1e9;
  values[1] = -100.0;
  ASSERT_EQ(Restore(plug.controller, StateBytes(9, values, 7)), kResultOk);
  EXPECT_EQ(plug.Normalized(0), 1.0);
  EXPECT_EQ(plug.Normalized(1), 0.0);
  EXPECT_EQ(plug.Normalized(kBypassId), 1.0);  // any non-zero flag
}

// Hosts that save through the component and restore with component setState
// and controller setComponentState keep the whole state, bypass included.
TEST(Vst3State, ComponentStateCarriesTheSameState) {
  Instance source;
  SetThroughProcess(source, {{1, 0.1}, {kBypassId, 1.0}});
  const std::vector<uint8> componentState = source.SaveState(true);
  const std::vector<uint8> controllerState = source.SaveState(false);
  EXPECT_EQ(componentState, controllerState);

  // Bypass persistence as a validator checks it: save, clear, reload.
  SetThroughProcess(source, {{1, 0.9}, {kBypassId, 0.0}});
  ASSERT_EQ(source.Normalized(kBypassId), 0.0);
  auto* stream = new MemoryStream(componentState.data(), static_cast<int64>(componentState.size()));
  EXPECT_EQ(source.component->setState(stream), kResultOk);
  stream->seek(0, IBStream::kIBSeekSet, nullptr);
  EXPECT_EQ(source.controller->setComponentState(stream), kResultOk);
  stream->release();
  EXPECT_EQ(source.Normalized(kBypassId), 1.0);
  EXPECT_NEAR(source.Normalized(1), 0.1, 1e-12);

  EXPECT_EQ(source.component->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(source.controller->setComponentState(nullptr), kInvalidArgument);
}

// A host that keeps its own copy of the values: in restartComponent it reads
// every value back, and (as a host that waits for its audio thread there) has
// another thread make a parameter-only process call, waiting for it at most
// a few seconds, so that a plug-in lock still held fails the test, not hangs it.
class ReadingHandler : public RecordingComponentHandler {
 public:
  explicit ReadingHandler(Instance& plug) : mPlug(plug) {}
  ~ReadingHandler() override { JoinAudioThreads(); }

  tresult PLUGIN_API restartComponent(int32 flags) override {
    std::vector<double> values;
    for (ParamID id = 0; id < 9; ++id) values.push_back(mPlug.Normalized(id));
    values.push_back(mPlug.Normalized(kBypassId));
    readBack.push_back(values);
    auto finished = std::make_shared<std::promise<tresult>>();
    std::future<tresult> done = finished->get_future();
    mAudioThreads.emplace_back([this, finished] {
      ParameterChanges none;
      Block<float> b(2, 2, 0);
      b.data.inputParameterChanges = &none;
      finished->set_value(mPlug.processor->process(b.data));
    });
    audioBlockFinished.push_back(done.wait_for(std::chrono::seconds(5)) == std::future_status::ready &&
                                 done.get() == kResultOk);
    return RecordingComponentHandler::restartComponent(flags);
  }

  // Waits for the process calls started here (those that found the lock held end once it is free).
  void JoinAudioThreads() {
    for (std::thread& t : mAudioThreads) t.join();
    mAudioThreads.clear();
  }

  std::vector<std::vector<double>> readBack;  // per call: values 0 to 8, then the bypass
  std::vector<bool> audioBlockFinished;       // per call: the other thread's process call ended in time

 private:
  Instance& mPlug;
  std::vector<std::thread> mAudioThreads;
};

// Every state restore tells the host's component handler that the values
// changed, once per call, when the values it reads back are already the
// restored ones and the plug-in lock is free; a restore that reaches no values
// tells nothing, and so does a program change in a process call.
TEST(Vst3State, EveryRestoreTellsTheHostTheValuesChanged) {
  Instance source;
  SetThroughProcess(source, {{0, 0.5}, {1, 0.2}, {4, 0.1}, {6, 1.0}, {7, 0.0}, {kBypassId, 1.0}});
  const std::vector<uint8> saved = source.SaveState();
  ASSERT_EQ(saved.size(), 80u);
  const std::vector<uint8> cut(saved.begin(), saved.begin() + 76);  // no bypass flag
  std::vector<double> restored;
  for (ParamID id = 0; id < 9; ++id) restored.push_back(source.Normalized(id));

  struct Case {
    const char* what;
    const char* route;  // c: component setState, s: controller setState, k: setComponentState
    const std::vector<uint8>* bytes;
    tresult result;
    double bypass;  // what the host reads back
    bool withHandler;
  };
  const Case cases[] = {
      {"controller state", "s", &saved, kResultOk, 1.0, true},
      {"component state", "c", &saved, kResultOk, 1.0, true},
      {"component state handed to the controller", "k", &saved, kResultOk, 1.0, true},
      {"a project load's three calls", "cks", &saved, kResultOk, 1.0, true},
      {"a stream cut before the bypass", "s", &cut, kResultFalse, 0.0, true},
      {"no stream", "csk", nullptr, kInvalidArgument, 0.0, true},
      {"no component handler", "cks", &saved, kResultOk, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance plug;
    ASSERT_EQ(plug.Setup(kSample32, 64), kResultOk);
    auto* handler = new ReadingHandler(plug);
    ASSERT_EQ(plug.controller->setComponentHandler(handler), kResultOk);
    if (!c.withHandler) {
      ASSERT_EQ(plug.controller->setComponentHandler(nullptr), kResultOk);
    }
    for (const char* r = c.route; *r; ++r) {
      MemoryStream* stream =
          c.bytes ? new MemoryStream(c.bytes->data(), static_cast<int64>(c.bytes->size())) : nullptr;
      EXPECT_EQ(plug.RestoreState(*r, stream), c.result) << *r;
      if (stream) stream->release();
    }
    handler->JoinAudioThreads();

    const size_t told = c.bytes && c.withHandler ? std::strlen(c.route) : 0;
    const auto calls = handler->calls();
    ASSERT_EQ(calls.size(), told);
    for (const auto& call : calls) {
      EXPECT_EQ(call.kind, RecordingComponentHandler::Kind::kRestartComponent);
      EXPECT_EQ(call.flags, kParamValuesChanged);
    }
    ASSERT_EQ(handler->readBack.size(), told);
    for (size_t i = 0; i < told; ++i) {
      for (ParamID id = 0; id < 9; ++id) EXPECT_NEAR(handler->readBack[i][id], restored[id], 1e-12) << id;
      EXPECT_EQ(handler->readBack[i][9], c.bypass);
      EXPECT_TRUE(handler->audioBlockFinished[i]) << "the plug-in lock was held in call " << i;
    }
    if (c.bytes) {
      for (ParamID id = 0; id < 9; ++id) EXPECT_NEAR(plug.Normalized(id), restored[id], 1e-12) << id;
    }

    // A program change in a process call tells the host through the block's
    // output changes only: 1.0 (nothing), then 0.0 (the defaults).
    handler->clear();
    for (double program : {1.0, 0.0}) {
      ASSERT_EQ(plug.controller->setParamNormalized(kPresetId, program), kResultOk);
      SetThroughProcess(plug, {{kPresetId, program}});
    }
    EXPECT_NEAR(plug.Normalized(1), 0.5, 1e-12);
    EXPECT_TRUE(handler->calls().empty());
    plug.controller->setComponentHandler(nullptr);
    handler->release();
  }
}

TEST(Vst3Values, NormalizedValuesFollowTheParameterCurves) {
  Instance plug;
  // setParamNormalized stores the value (Frequency rounds to whole hertz).
  EXPECT_EQ(plug.controller->setParamNormalized(0, 0.5), kResultOk);
  EXPECT_NEAR(plug.Normalized(0), std::cbrt(2498.0 / 19980.0), 1e-12);
  EXPECT_EQ(plug.controller->normalizedParamToPlain(0, 0.5), 2518.0);
  EXPECT_NEAR(plug.controller->plainParamToNormalized(0, 400.0), std::cbrt(380.0 / 19980.0), 1e-12);
  EXPECT_EQ(plug.controller->normalizedParamToPlain(1, 0.5), 0.0);
  EXPECT_EQ(plug.controller->normalizedParamToPlain(4, 0.625), -18.0);
  EXPECT_EQ(plug.controller->plainParamToNormalized(8, 15.0), 1.0);
  EXPECT_EQ(plug.controller->plainParamToNormalized(8, 99.0), 1.0);  // limited

  EXPECT_EQ(plug.controller->setParamNormalized(kPresetId, std::nan("")), kResultFalse);
  EXPECT_EQ(plug.controller->setParamNormalized(9, 0.0), kResultFalse);
  EXPECT_EQ(plug.Normalized(kPresetId), 0.0);
  EXPECT_EQ(plug.Normalized(12345), 0.0);
}

TEST(Vst3Values, TextsOfNormalizedValues) {
  Instance plug;
  struct Case {
    ParamID id;
    double normalized;
    const char* text;
  };
  const Case cases[] = {
      {0, 0.5, "2518"}, {0, 0.0, "20"},  {0, 1.0, "20000"}, {1, 0.5, "0.0"},        {1, 0.0, "-15.0"},
      {1, 1.0, "15.0"}, {2, 0.0, "0.1"}, {3, 1.0, "1500"},  {4, 0.625, "-18.0"},    {5, 0.0, "off"},
      {5, 1.0, "on"},   {7, 1.0, "on"},  {8, 0.25, "-7.5"}, {kBypassId, 1.0, "on"}, {kBypassId, 0.0, "off"},
  };
  for (const Case& c : cases) {
    String128 text{};
    ASSERT_EQ(plug.controller->getParamStringByValue(c.id, c.normalized, text), kResultOk) << c.id;
    EXPECT_EQ(StringConvert::toUtf8(text), c.text) << c.id << " at " << c.normalized;
  }

  // And back from texts.
  struct Back {
    ParamID id;
    const char* text;
    double normalized;
  };
  const Back back[] = {
      {1, "-15.0", 0.0}, {1, "7.5", 0.75}, {5, "on", 1.0}, {6, "off", 0.0}, {3, " 1500", 1.0}};
  for (const Back& b : back) {
    String128 text{};
    StringConvert::toString128(b.text, text);
    ParamValue value = -1.0;
    ASSERT_EQ(plug.controller->getParamValueByString(b.id, text, value), kResultOk) << b.text;
    EXPECT_NEAR(value, b.normalized, 1e-12) << b.text;
  }
  String128 junk{};
  StringConvert::toString128("loud", junk);
  ParamValue value = 0.0;
  EXPECT_EQ(plug.controller->getParamValueByString(1, junk, value), kResultFalse);
}

}  // namespace
