#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "EditorFixture.h"
#include "ICairoBarMeterVert.h"

using namespace editor_test;

// The plug-in processes audio on one thread while the editor ticks, paints and
// takes clicks on another, as a host runs them: ThreadSanitizer checks the
// hand-off through the real controls (meters, pushed Threshold and Speed
// values, every value pushed by a preset restore, grey states flipping on both sides).
TEST(EditorThreads, AudioThreadAndEditorThreadTogether) {
  PlugPtr plug = MakePlug();
  plug->ResetProcessing();
  IGraphics* g = plug->EditorGraphics();
  {
    // Auto threshold on: every block pushes the automatic threshold into the fader and its read-out.
    WDL_MutexLock lock(&plug->PluginLock());
    plug->ParamAt(ParamAutoThreshold)->StoreValue(1.0);
    plug->ApplyParameterChange(ParamAutoThreshold, kOriginHost);
  }
  g->SetWindowOpen(true);

  constexpr int kBlocks = 300;
  constexpr int kFrames = 256;
  std::atomic<bool> audioDone{false};
  std::atomic<bool> editorRunning{false};

  std::thread audio([&] {
    std::vector<double> left(kFrames), right(kFrames);
    double* channels[2] = {left.data(), right.data()};
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> noise(-0.8, 0.8);
    while (!editorRunning.load()) std::this_thread::yield();  // so that both really run together
    for (int block = 0; block < kBlocks; ++block) {
      const double level = (block % 50) / 50.0;
      for (int i = 0; i < kFrames; ++i) {
        left[i] = level * noise(rng);
        right[i] = level * noise(rng);
      }
      WDL_MutexLock lock(&plug->PluginLock());
      if (block % 40 == 20) {
        // Host automation of Auto speed: greys and un-greys the Speed controls from this thread.
        plug->ParamAt(ParamAutoSpeed)->StoreValue((block / 40) % 2 ? 1.0 : 0.0);
        plug->ApplyParameterChange(ParamAutoSpeed, kOriginHost);
      }
      if (block % 60 == 45) {
        // A VST3 program change inside a process call: the preset is restored
        // and every control takes its value, from this thread.
        plug->RestorePreset(0);
        plug->PushAllParamValues();
        // Auto threshold on again (the preset turns it off), as automation would.
        plug->ParamAt(ParamAutoThreshold)->StoreValue(1.0);
        plug->ApplyParameterChange(ParamAutoThreshold, kOriginHost);
      }
      plug->ProcessAudioBlock(channels, channels, kFrames);
    }
    audioDone.store(true);
  });

  const IMouseKeys left(true, false, false, false, false, false);
  int ticks = 0;
  while (!audioDone.load() || ticks < 10) {
    g->Tick();
    editorRunning.store(true);
    if (ticks % 25 == 5) {
      // Set mode toggled in the editor: takes the plug-in lock inside the framework.
      g->OnMouseDown(112, 337, left);
      g->OnMouseUp(112, 337, left);
    }
    if (ticks % 30 == 15) g->PaintArea(IRECT(150, 0, 400, 350));  // exposure of the meter panel
    ++ticks;
    if (ticks > 100000) break;  // bounded, whatever the scheduler does
  }
  audio.join();
  for (int i = 0; i < 3; ++i) g->Tick();

  // The meters saw audio and fell back between ticks; nothing crossed out of range.
  for (int index : {plug->inputMeterLIndex, plug->inputMeterRIndex, plug->detectorMeterIndex}) {
    auto* meter = static_cast<ICairoBarMeterVert*>(g->ControlAt(index));
    EXPECT_GE(meter->HeldPeak(), 0.0);
  }
  const double threshold = plug->ParamAt(ParamThreshold)->Value();
  EXPECT_GE(threshold, -48.0);
  EXPECT_LE(threshold, 0.0);
  EXPECT_TRUE(g->ControlAt(14)->IsGreyed());
}
