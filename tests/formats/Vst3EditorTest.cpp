// The editor view of the built VST3 module, as a Linux host uses it: created
// with createView, attached to a parent X11 window of the test's X server,
// driven through the host's run loop, and operated with XTest. Everything
// goes through the module's VST3 interfaces.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "AllocationCounter.h"
#include "EditChecks.h"
#include "IGraphics.h"
#include "TarlixPlumo.h"
#include "Vst3EditorHost.h"
#include "Vst3ModuleHost.h"
#include "vst3/IPlugView.h"

namespace {

using namespace tp_test::vst3host;
using namespace tp_test::vst3editor;
using tp_test::XTestDisplay;
using Kind = RecordingComponentHandler::Kind;

constexpr int kW = 400, kH = 480;
constexpr ParamID kFrequency = 0, kGain = 1, kSpeed = 3, kThreshold = 4, kSetMode = 5;

void* AsParent(Window w) { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }

// The off-screen drawing of a plug-in object (the snapshot tool's way) after
// the editor control changes given, as 0x00RRGGBB.
std::vector<uint32_t> OffscreenDrawing(const std::vector<std::pair<int, double>>& normalized) {
  std::unique_ptr<TarlixPlumo> plug(CreatePluginInstance());
  plug->RestorePreset(0);
  IGraphics* g = plug->EditorGraphics();
  for (const auto& [index, value] : normalized) {
    plug->SetParameterFromGUI(index, value);
    g->PushParamValue(index, value, true);
  }
  g->SetWindowOpen(true);
  for (int t = 0; t < 3; ++t) g->Tick();
  cairo_surface_t* s = g->BackingSurface();
  cairo_surface_flush(s);
  std::vector<uint32_t> out;
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint32_t p;
      std::memcpy(&p, data + y * cairo_image_surface_get_stride(s) + x * 4, 4);
      out.push_back(p & 0xFFFFFFu);
    }
  return out;
}

// Pixels that differ inside the rectangle (l, t, r, b) of two editor drawings.
int DifferencesIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int l, int t, int r,
                  int bottom) {
  if (a.size() != b.size() || a.size() != static_cast<size_t>(kW * kH)) return -1;
  int n = 0;
  for (int y = t; y < bottom; ++y)
    for (int x = l; x < r; ++x) n += a[static_cast<size_t>(y * kW + x)] != b[static_cast<size_t>(y * kW + x)];
  return n;
}

int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// A plug-in instance with a component handler, initialised with a host
// context of the given name, and its editor view.
struct Plugin {
  explicit Plugin(const char* hostName, bool handler3 = true, IHostApplication* context = nullptr)
      : instance(false) {
    instance.hostContext->release();
    instance.hostContext = context ? context : new HostApplication(hostName);
    instance.component->initialize(instance.hostContext);
    handler = handler3 ? new MenuComponentHandler() : new RecordingComponentHandler();
    instance.controller->setComponentHandler(handler);
    view = instance.controller->createView("editor");
  }
  ~Plugin() {
    if (view) view->release();
    instance.controller->setComponentHandler(nullptr);
    handler->release();
  }
  MenuComponentHandler* menus() { return dynamic_cast<MenuComponentHandler*>(handler); }
  // The edits the handler received for id, in order, as (kind, value).
  std::vector<RecordingComponentHandler::Call> Calls() { return handler->calls(); }

  Instance instance;
  RecordingComponentHandler* handler;
  IPlugView* view;
};

class Vst3Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XTestDisplay::Usable(x)) GTEST_SKIP() << "no X server";
    ASSERT_TRUE(Module::Get().error.empty()) << Module::Get().error;
    XTestDisplay::errors = 0;
    loop = new TestRunLoop();
    frame = new TestFrame(loop);
    parent = x.MakeParent(kW, kH);
  }
  void TearDown() override {
    if (frame) frame->release();
    if (loop) {
      EXPECT_TRUE(loop->fds.empty());
      EXPECT_TRUE(loop->timers.empty());
      loop->release();
    }
    EXPECT_EQ(XTestDisplay::errors, 0);
  }
  // Opens p's view in the parent window as the SDK's editor host does.
  void Open(Plugin& p, Window in = 0) {
    ViewRect r;
    ASSERT_EQ(p.view->getSize(&r), kResultOk);
    ASSERT_EQ(p.view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    ASSERT_EQ(p.view->setFrame(frame), kResultOk);
    ASSERT_EQ(p.view->attached(AsParent(in ? in : parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    loop->Pump(150);
  }
  void Close(Plugin& p) {
    p.view->setFrame(nullptr);
    EXPECT_EQ(p.view->removed(), kResultOk);
  }
  Window Child(Window of = 0) {
    const auto kids = x.Children(of ? of : parent);
    return kids.size() == 1 ? kids[0] : 0;
  }
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(450)); }

  XTestDisplay x;
  TestRunLoop* loop = nullptr;
  TestFrame* frame = nullptr;
  Window parent = 0;
};

TEST_F(Vst3Editor, ViewAnswersAsTheFactSheetSaysAndRefusesWhatItCannotDo) {
  Plugin p("vst3_editor_tests");
  ASSERT_NE(p.view, nullptr);
  EXPECT_EQ(p.instance.controller->createView("other"), nullptr);
  EXPECT_EQ(p.instance.controller->createView(nullptr), nullptr);
  ViewRect r{5, 5, 5, 5};
  EXPECT_EQ(p.view->getSize(&r), kResultOk);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, kW);
  EXPECT_EQ(r.bottom, kH);
  EXPECT_EQ(p.view->canResize(), kResultFalse);
  ViewRect wish{10, 20, 900, 900};
  EXPECT_EQ(p.view->checkSizeConstraint(&wish), kResultTrue);
  EXPECT_EQ(wish.right, 10 + kW);
  EXPECT_EQ(wish.bottom, 20 + kH);
  ViewRect same{0, 0, kW, kH}, other{0, 0, 800, 600};
  EXPECT_EQ(p.view->onSize(&same), kResultTrue);
  EXPECT_EQ(p.view->onSize(&other), kResultFalse);
  EXPECT_EQ(p.view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
  for (const char* type : {"HWND", "NSView", "X11", ""})
    EXPECT_EQ(p.view->isPlatformTypeSupported(type), kResultFalse);

  p.view->setFrame(frame);
  EXPECT_EQ(p.view->attached(AsParent(parent), "HWND"), kResultFalse);
  EXPECT_EQ(p.view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
  EXPECT_EQ(Child(), 0u);
  EXPECT_EQ(p.view->removed(), kResultFalse);  // not attached
  Open(p);
  EXPECT_NE(Child(), 0u);
  EXPECT_EQ(loop->fds.size(), 1u);
  ASSERT_EQ(loop->timers.size(), 1u);
  EXPECT_EQ(loop->timers[0].ms, 16u);
  EXPECT_EQ(p.view->attached(AsParent(parent), kPlatformTypeX11EmbedWindowID), kResultFalse);  // twice
  // A second view of the same plug-in cannot open a second window meanwhile.
  IPlugView* second = p.instance.controller->createView("editor");
  ASSERT_NE(second, nullptr);
  second->setFrame(frame);
  EXPECT_EQ(second->attached(AsParent(parent), kPlatformTypeX11EmbedWindowID), kResultFalse);
  Close(p);
  EXPECT_EQ(Child(), 0u);
  EXPECT_TRUE(loop->fds.empty() && loop->timers.empty());
  EXPECT_EQ(second->attached(AsParent(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(second->removed(), kResultOk);
  second->release();
}

TEST_F(Vst3Editor, WithoutARunLoopAttachIsRefusedAndNothingOpens) {
  Plugin p("vst3_editor_tests");
  TestFrame* bare = new TestFrame(nullptr);
  p.view->setFrame(bare);
  EXPECT_EQ(p.view->attached(AsParent(parent), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(Child(), 0u);
  // A run loop that refuses registrations (as the SDK validator's does) is no run loop either.
  loop->refuse = true;
  p.view->setFrame(frame);
  EXPECT_EQ(p.view->attached(AsParent(parent), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(Child(), 0u);
  loop->refuse = false;
  p.view->setFrame(nullptr);
  bare->release();
}

// An attach whose k-th allocation fails, for k = 0, 1, ... until one needs
// no more than k: no exception reaches the host, a refused allocation is not
// answered with success, nothing stays open or registered, and the next
// attach of the same view opens the editor.
TEST_F(Vst3Editor, AnAttachWhoseAllocationFailsIsRefusedAndLeavesNothingBehind) {
  for (long k = 0; k < 100; ++k) {
    SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
    Plugin p("vst3_editor_tests");
    ASSERT_NE(p.view, nullptr);
    ASSERT_EQ(p.view->setFrame(frame), kResultOk);
    tresult result = kResultOk;
    bool refused = false;
    try {
      tp_test::AllocationFailure failure(k);
      result = p.view->attached(AsParent(parent), kPlatformTypeX11EmbedWindowID);
      refused = failure.Refused();
    } catch (...) {
      ADD_FAILURE() << "an exception left the module";
    }
    if (!refused) {
      EXPECT_EQ(result, kResultOk);
      Close(p);
      return;
    }
    EXPECT_NE(result, kResultOk);
    EXPECT_EQ(Child(), 0u);
    EXPECT_TRUE(loop->fds.empty());
    EXPECT_TRUE(loop->timers.empty());
    ASSERT_EQ(p.view->attached(AsParent(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    loop->Pump(50);
    EXPECT_NE(Child(), 0u);
    Close(p);
  }
  ADD_FAILURE() << "attach still allocates after 100 refusals";
}

TEST_F(Vst3Editor, RunLoopOfTheHostContextServesWhenTheFrameHasNone) {
  Plugin p("vst3_editor_tests", true, new RunLoopContext("vst3_editor_tests", loop));
  TestFrame* bare = new TestFrame(nullptr);
  p.view->setFrame(bare);
  ASSERT_EQ(p.view->attached(AsParent(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
  loop->Pump(150);
  EXPECT_EQ(Differences(x.ReadPixels(Child(), kW, kH), OffscreenDrawing({})), 0);
  EXPECT_EQ(p.view->removed(), kResultOk);
  p.view->setFrame(nullptr);
  bare->release();
}

TEST_F(Vst3Editor, WindowShowsExactlyTheOffScreenDrawingAtTheSameSettings) {
  Plugin p("vst3_editor_tests");
  // Settings from the host, before and while the window is open.
  p.instance.controller->setParamNormalized(kGain, 0.7);
  Open(p);
  p.instance.controller->setParamNormalized(kFrequency, 0.5);
  p.instance.controller->setParamNormalized(2, 0.3);  // Q
  loop->Pump(100);
  const auto shown = x.ReadPixels(Child(), kW, kH);
  EXPECT_EQ(Differences(shown, OffscreenDrawing({{1, 0.7}, {0, 0.5}, {2, 0.3}})), 0);
  EXPECT_GT(Differences(shown, OffscreenDrawing({})), 0);
  Close(p);
}

TEST_F(Vst3Editor, InputInTheWindowReachesTheHostAsEdits) {
  Plugin p("vst3_editor_tests");
  Open(p);
  auto expectGesture = [&](ParamID id, double last) {
    const auto calls = p.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, Kind::kBeginEdit);
    EXPECT_EQ(calls.front().id, id);
    EXPECT_EQ(calls.back().kind, Kind::kEndEdit);
    EXPECT_EQ(calls.back().id, id);
    const auto& perform = calls[calls.size() - 2];
    EXPECT_EQ(perform.kind, Kind::kPerformEdit);
    EXPECT_EQ(perform.id, id);
    EXPECT_NEAR(perform.value, last, 1e-12);
    for (const auto& c : calls) EXPECT_EQ(c.id, id);
    EXPECT_NEAR(p.instance.Normalized(id), last, 1e-12);
    p.handler->clear();
  };
  // Gain knob: 40 pixels up, 0.5 -> 0.7.
  x.Drag(102, 153, 102, 113);
  loop->Pump(100);
  expectGesture(kGain, 0.7);
  // Set mode switch: on.
  x.Click(112, 337);
  loop->Pump(100);
  expectGesture(kSetMode, 1.0);
  // Threshold fader: a press at row 52 is 0 dB, normalized 1.
  x.Click(300, 52);
  loop->Pump(100);
  expectGesture(kThreshold, 1.0);
  // Double-click on the Gain knob restores its default (0 dB, 0.5).
  Pause();
  x.Click(102, 153);
  x.Click(102, 153);
  loop->Pump(100);
  expectGesture(kGain, 0.5);
  // The Frequency read-out: a click opens the entry, "1000" and Enter set
  // 1000 Hz, ((1000 - 20) / 19980)^(1/3) on the cubic curve.
  Pause();
  x.Click(65, 93);
  loop->Pump(100);
  p.handler->clear();  // the press's own gesture
  x.Type("1000");
  x.Key(XK_Return);
  loop->Pump(100);
  expectGesture(kFrequency, std::cbrt(980.0 / 19980.0));
  Close(p);
}

TEST_F(Vst3Editor, TypedDecimalsInWholeStepFieldsReachTheHostAndThePlugin) {
  Plugin p("vst3_editor_tests");
  Open(p);
  x.Click(335, 392);  // Auto speed off: its read-out takes clicks again
  loop->Pump(100);
  // The host is sent the typed value; the plug-in holds it rounded to the
  // parameter's whole step (halves away from zero), as after any editor change.
  struct Case {
    int x, y;
    ParamID id;
    const char* typed;
    double sent;   // normalized: Frequency ((f - 20) / 19980)^(1/3), Speed (s - 50) / 1450
    double plain;  // what the plug-in holds
  } cases[] = {
      {65, 93, kFrequency, "1000.7", std::cbrt(980.7 / 19980.0), 1001.0},
      {289, 461, kSpeed, "100.7", 50.7 / 1450.0, 101.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Pause();
    x.Click(c.x, c.y);
    loop->Pump(100);
    p.handler->clear();  // the press's own gesture
    x.Type(c.typed);
    x.Key(XK_Return);
    loop->Pump(100);
    const auto calls = p.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::kBeginEdit);
    EXPECT_EQ(calls[1].kind, Kind::kPerformEdit);
    EXPECT_NEAR(calls[1].value, c.sent, 1e-12);
    EXPECT_EQ(calls[2].kind, Kind::kEndEdit);
    for (const auto& call : calls) EXPECT_EQ(call.id, c.id);
    // The plain value in the saved state: the count, then nine doubles.
    const std::vector<uint8> state = p.instance.SaveState();
    ASSERT_GE(state.size(), 4u + 8u * 9u);
    double plain = 0.0;
    std::memcpy(&plain, state.data() + 4 + 8 * c.id, sizeof plain);
    EXPECT_EQ(plain, c.plain);
  }
  // The read-outs show 1001Hz and 101ms, as those plain values drawn off-screen do.
  const auto shown = x.ReadPixels(Child(), kW, kH);
  const auto expected = OffscreenDrawing({{7, 0.0}, {0, std::cbrt(981.0 / 19980.0)}, {3, 51.0 / 1450.0}});
  EXPECT_EQ(DifferencesIn(shown, expected, 40, 82, 90, 104), 0);     // Frequency read-out
  EXPECT_EQ(DifferencesIn(shown, expected, 264, 450, 314, 472), 0);  // Speed read-out
  Close(p);
}

TEST_F(Vst3Editor, WheelOverTheFaderIsOneEditPerNotchAndNothingElseTakesIt) {
  Plugin p("vst3_editor_tests");
  Open(p);
  // Each notch: begin, perform, end of Threshold, 0.01 of the normalized
  // range (0.48 dB), 0.001 with shift held.
  auto expectNotches = [&](const std::vector<double>& values) {
    ExpectOneEditPerNotch(*p.handler, *p.instance.controller, kThreshold, values);
  };
  ASSERT_NEAR(p.instance.Normalized(kThreshold), 0.625, 1e-12);  // -18 dB
  // Two notches up over the track below the handle.
  x.Wheel(300, 250, 2);
  loop->Pump(100);
  expectNotches({0.635, 0.645});
  // Over the read-out riding on the handle: its top is 37 + trunc(249 x 0.355) = 125, the read-out's 129.
  x.Wheel(342, 140, -1);
  loop->Pump(100);
  expectNotches({0.635});
  x.HoldKey(XK_Shift_L, true);
  x.Wheel(300, 250, 1);
  x.HoldKey(XK_Shift_L, false);
  loop->Pump(100);
  expectNotches({0.636});

  // The Gain knob, the Set mode switch, and the horizontal wheel (buttons 6 and 7) take nothing.
  x.Wheel(102, 153, 1);
  x.Wheel(112, 337, -1);
  x.Click(300, 250, 6);
  x.Click(300, 250, 7);
  loop->Pump(100);
  EXPECT_TRUE(p.Calls().empty());
  EXPECT_NEAR(p.instance.Normalized(kGain), 0.5, 1e-12);
  EXPECT_NEAR(p.instance.Normalized(kSetMode), 0.0, 1e-12);
  // The window shows the fader where the off-screen drawing has it at 0.636 (-17.5dB).
  EXPECT_EQ(Differences(x.ReadPixels(Child(), kW, kH), OffscreenDrawing({{4, 0.636}})), 0);

  // Auto threshold on greys the fader: the wheel passes over it.
  x.Click(324, 331);
  loop->Pump(100);
  p.handler->clear();
  x.Wheel(300, 250, 1);
  x.Wheel(300, 100, -1);
  loop->Pump(100);
  EXPECT_TRUE(p.Calls().empty());
  EXPECT_NEAR(p.instance.Normalized(kThreshold), 0.636, 1e-12);
  Close(p);
}

TEST_F(Vst3Editor, KeysTheHostForwardsReachTheOpenValueEntryOnly) {
  Plugin p("vst3_editor_tests");
  Open(p);
  EXPECT_EQ(p.view->onKeyDown(u'5', 0, 0), kResultFalse);  // no entry open: not consumed
  x.Click(65, 93);
  loop->Pump(100);
  p.handler->clear();
  for (char16_t k : {u'5', u'0', u'0', u'9', char16_t{8}}) EXPECT_EQ(p.view->onKeyDown(k, 0, 0), kResultTrue);
  EXPECT_EQ(p.view->onKeyDown(char16_t{13}, 0, 0), kResultTrue);  // Enter
  EXPECT_EQ(p.view->onKeyUp(char16_t{13}, 0, 0), kResultFalse);
  loop->Pump(100);
  EXPECT_NEAR(p.instance.Normalized(kFrequency), std::cbrt(480.0 / 19980.0), 1e-12);  // 500 Hz
  EXPECT_EQ(p.view->onKeyDown(u'5', 0, 0), kResultFalse);
  Close(p);
}

TEST_F(Vst3Editor, HostAutomationMovesTheControlsInTheOpenWindow) {
  Plugin p("vst3_editor_tests");
  Open(p);
  const auto before = x.ReadPixels(Child(), kW, kH);
  p.instance.controller->setParamNormalized(kGain, 1.0);
  // And through a process call, as automation arrives.
  ASSERT_EQ(p.instance.Setup(kSample32, 64), kResultOk);
  Block<float> block(2, 2, 64);
  auto* changes = new ParameterChanges();
  int32 index = 0;
  changes->addParameterData(kThreshold, index)->addPoint(0, 0.0, index);
  block.data.inputParameterChanges = changes;
  EXPECT_EQ(p.instance.processor->process(block.data), kResultOk);
  changes->release();
  loop->Pump(100);
  const auto after = x.ReadPixels(Child(), kW, kH);
  EXPECT_EQ(Differences(after, OffscreenDrawing({{1, 1.0}, {4, 0.0}})), 0);
  EXPECT_GT(Differences(after, before), 0);
  EXPECT_TRUE(p.Calls().empty());  // the host's own changes are not sent back
  Close(p);
}

// A reloaded project with its editor open: the host restores the state and
// re-sends the program it shows, which leaves the loaded values on screen; a
// real program change (1.0, then 0.0, each set on the controller and then sent
// with a block) brings the preset's values to every control.
TEST_F(Vst3Editor, ControlsShowARestoredStateAndARestoredPresetAlike) {
  // Values that come back exactly from their plain ones: Gain +7.5 dB, Q,
  // Threshold -36 dB, Input gain -7.5 dB, Set mode on.
  const std::vector<std::pair<int, double>> loaded = {{1, 0.75}, {2, 0.5}, {4, 0.25}, {5, 1.0}, {8, 0.25}};
  std::vector<uint8> saved;
  {
    Instance source;
    ASSERT_EQ(source.Setup(kSample32, 64), kResultOk);
    ParameterChanges settings;
    for (const auto& [id, value] : loaded) settings.addChange(static_cast<ParamID>(id), 0, value);
    Block<float> flush(2, 2, 0);
    flush.data.inputParameterChanges = &settings;
    ASSERT_EQ(source.processor->process(flush.data), kResultOk);
    saved = source.SaveState();
  }
  Plugin p("vst3_editor_tests");
  ASSERT_EQ(p.instance.Setup(kSample32, 64), kResultOk);
  Open(p);
  for (bool throughComponent : {true, false}) {
    auto* stream = new MemoryStream(saved.data(), static_cast<int64>(saved.size()));
    EXPECT_EQ(
        throughComponent ? p.instance.component->setState(stream) : p.instance.controller->setState(stream),
        kResultOk);
    stream->release();
  }
  // Each restore tells the host to read the values again, and makes no edits.
  const auto told = p.Calls();
  ASSERT_EQ(told.size(), 2u);
  for (const auto& call : told) {
    EXPECT_EQ(call.kind, Kind::kRestartComponent);
    EXPECT_EQ(call.flags, kParamValuesChanged);
  }
  p.handler->clear();
  ParameterChanges program;
  Block<float> block(2, 2, 64);
  block.data.inputParameterChanges = &program;
  auto sendProgram = [&](double value) {
    ASSERT_EQ(p.instance.controller->setParamNormalized(kPresetId, value), kResultOk);
    program.clear();
    program.addChange(kPresetId, 0, value);
    ASSERT_EQ(p.instance.processor->process(block.data), kResultOk);
  };

  sendProgram(p.instance.Normalized(kPresetId));  // the program it shows, 0
  loop->Pump(100);
  const auto reloaded = x.ReadPixels(Child(), kW, kH);
  EXPECT_EQ(Differences(reloaded, OffscreenDrawing(loaded)), 0);
  EXPECT_GT(Differences(reloaded, OffscreenDrawing({})), 0);
  EXPECT_EQ(p.instance.SaveState(), saved);

  sendProgram(1.0);
  sendProgram(0.0);
  loop->Pump(100);
  EXPECT_EQ(Differences(x.ReadPixels(Child(), kW, kH), OffscreenDrawing({})), 0);
  EXPECT_TRUE(p.Calls().empty());  // the host hears of a program change through the process call only
  Close(p);
}

TEST_F(Vst3Editor, InReaperARightPressOnAControlOpensTheHostMenuForItsParameter) {
  struct Case {
    const char* host;
    bool handler3;
    bool menu;
  };
  for (const Case& c :
       {Case{"REAPER", true, true}, Case{"Ardour", true, false}, Case{"reaper", false, false}}) {
    SCOPED_TRACE(c.host);
    Plugin p(c.host, c.handler3);
    Open(p);
    x.Drag(102, 153, 102, 113, 10, 3);  // a right-button drag on the Gain knob
    loop->Pump(100);
    if (c.menu) {
      ASSERT_EQ(p.menus()->requests.size(), 1u);
      EXPECT_EQ(p.menus()->requests[0].view, p.view);
      EXPECT_EQ(p.menus()->requests[0].id, kGain);
      ASSERT_EQ(p.menus()->menu->popups.size(), 1u);
      EXPECT_EQ(p.menus()->menu->popups[0], std::make_pair(102, 153));
      EXPECT_TRUE(p.Calls().empty());  // the knob never saw the press
    } else {
      if (p.menus()) {
        EXPECT_TRUE(p.menus()->requests.empty());
      }
      // The press reaches the knob as the editor says: a gesture on Gain.
      const auto calls = p.Calls();
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.front().kind, Kind::kBeginEdit);
      EXPECT_EQ(calls.front().id, kGain);
    }
    if (c.menu) {
      EXPECT_NEAR(p.instance.Normalized(kGain), 0.5, 1e-12);  // the knob did not move
    }
    // A left-button press is never the host's.
    p.handler->clear();
    Pause();
    x.Click(112, 337);
    loop->Pump(100);
    EXPECT_FALSE(p.Calls().empty());
    Close(p);
    Pause();
  }
}

TEST_F(Vst3Editor, OpenCloseReopenTwoInstancesAndViewsOutlivingTheirPlugins) {
  {
    Plugin p("vst3_editor_tests");
    for (int round = 0; round < 3; ++round) {
      Open(p);
      EXPECT_EQ(Differences(x.ReadPixels(Child(), kW, kH), OffscreenDrawing({})), 0);
      Close(p);
      EXPECT_EQ(Child(), 0u);
    }
  }
  {
    Plugin a("vst3_editor_tests"), b("vst3_editor_tests");
    XTestDisplay x2;
    const Window parent2 = x2.MakeParent(kW, kH, 440, 20);
    b.instance.controller->setParamNormalized(kGain, 0.0);
    Open(a);
    Open(b, parent2);
    EXPECT_EQ(loop->fds.size(), 2u);
    EXPECT_EQ(loop->timers.size(), 2u);
    EXPECT_EQ(Differences(x.ReadPixels(Child(), kW, kH), OffscreenDrawing({})), 0);
    EXPECT_EQ(Differences(x.ReadPixels(Child(parent2), kW, kH), OffscreenDrawing({{1, 0.0}})), 0);
    Close(b);
    Close(a);
  }
  {
    // The host lets go of the plug-in first, then removes and releases the view.
    auto* p = new Plugin("vst3_editor_tests");
    Open(*p);
    IPlugView* view = p->view;
    p->view = nullptr;
    delete p;
    loop->Pump(50);
    view->setFrame(nullptr);
    EXPECT_EQ(view->removed(), kResultOk);
    view->release();
  }
  {
    // The view released while still attached: it closes its window itself.
    Plugin p("vst3_editor_tests");
    Open(p);
    p.view->release();
    p.view = nullptr;
    EXPECT_EQ(Child(), 0u);
  }
}

}  // namespace
