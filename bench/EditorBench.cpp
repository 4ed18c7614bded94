// CPU cost of an open editor: one tick of the editor loop (60 per second)
// with nothing to repaint, with the three meters moving (the usual case
// while audio plays), with a knob moving, a repaint of the whole editor (an
// exposure), and, when an X display is at hand ($DISPLAY), a tick of the
// editor in its X11 window with the meters moving (the painted area shown in
// the window included). Counter: the share of one core that 60 such ticks a
// second take, in percent.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "IControl.h"
#include "IGraphicsLinux.h"
#include "TarlixPlumo.h"
#include "TarlixPlumoParams.h"

namespace {

struct Editor {
  Editor() : plug(CreatePluginInstance()) {
    plug->RestorePreset(0);
    g = dynamic_cast<IGraphicsLinux*>(plug->EditorGraphics());
  }
  // Meter levels as the audio callback hands them in, moving a little each time.
  void FeedMeters(int n) {
    const double level = 0.3 + 0.2 * ((n % 16) / 16.0);
    for (int index : {plug->inputMeterLIndex, plug->inputMeterRIndex, plug->detectorMeterIndex})
      g->ControlAt(index)->ReceiveValue(level);
  }
  std::unique_ptr<TarlixPlumo> plug;
  IGraphicsLinux* g;
};

void Report(benchmark::State& state) {
  // Time per tick x 60 ticks x 100 %: (1 / 6000) per iteration, inverted rate.
  state.counters["core_pct_at_60fps"] = benchmark::Counter(
      1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TickIdle(benchmark::State& state) {
  Editor e;
  e.g->SetWindowOpen(true);
  for (int i = 0; i < 3; ++i) e.g->Tick();
  for (auto _ : state) benchmark::DoNotOptimize(e.g->Tick());
  Report(state);
}

void BM_TickMetersMoving(benchmark::State& state) {
  Editor e;
  e.g->SetWindowOpen(true);
  int n = 0;
  for (auto _ : state) {
    e.FeedMeters(n++);
    benchmark::DoNotOptimize(e.g->Tick());
  }
  Report(state);
}

void BM_TickKnobMoving(benchmark::State& state) {
  Editor e;
  e.g->SetWindowOpen(true);
  int n = 0;
  for (auto _ : state) {
    e.g->PushParamValue(ParamGain, (n++ % 100) / 100.0, true);
    benchmark::DoNotOptimize(e.g->Tick());
  }
  Report(state);
}

void BM_PaintWholeEditor(benchmark::State& state) {
  Editor e;
  e.g->SetWindowOpen(true);
  for (auto _ : state) e.g->PaintArea(IRECT(0, 0, e.g->Width(), e.g->Height()));
  Report(state);
}

void BM_WindowTickMetersMoving(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no X display");
    return;
  }
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 480, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);
  {
    Editor e;
    e.g->OpenWindow(parent);
    int n = 0;
    for (auto _ : state) {
      e.FeedMeters(n++);
      e.g->TimerTick();
    }
    // The X server's side of the drawing, so that the next run starts from an idle server.
    XSync(display, False);
    e.g->CloseWindow();
  }
  XDestroyWindow(display, parent);
  XCloseDisplay(display);
  Report(state);
}

BENCHMARK(BM_TickIdle);
BENCHMARK(BM_TickMetersMoving);
BENCHMARK(BM_TickKnobMoving);
BENCHMARK(BM_PaintWholeEditor);
BENCHMARK(BM_WindowTickMetersMoving);

}  // namespace

BENCHMARK_MAIN();
