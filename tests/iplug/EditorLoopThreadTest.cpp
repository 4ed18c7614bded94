// The real editor loop (Tick with the shared canvas, the stock knob and
// fader, mouse input and a value entry) running while an audio thread pushes
// values and grey states into the same controls. Run under ThreadSanitizer
// (label "threads").
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "IFaderControl.h"
#include "IGraphics.h"
#include "IKnobRotaterControl.h"
#include "SharedCairoCanvas.h"
#include "TestPlug.h"

using namespace iplug_test;

TEST(EditorLoopHandOff, TicksAndInputRunBesideTheAudioThread) {
  TestPlug plug;
  plug.SetCairoCanvas(new SharedCairoCanvas(&plug));
  auto* g = new IGraphics(&plug, 400, 480);
  g->PlaceBackdrop(100, "resources/img/bkg.png");
  auto* knob = new IKnobRotaterControl(&plug, 40, 27, kGain, g->LoadBitmapResource(101, "knob.png", 1),
                                       -2.356194490192345, 2.356194490192345, 0, 0, 4.0);
  auto* fader =
      new IFaderControl(&plug, 285, 37, 280, kThreshold, g->LoadBitmapResource(104, "h.png", 1), 0, false);
  auto* speed = new IKnobRotaterControl(&plug, 264, 395, kSpeed, g->LoadBitmapResource(101, "knob.png", 1),
                                        -2.356194490192345, 2.356194490192345, 0, 0, 4.0);
  for (IControl* c :
       {static_cast<IControl*>(knob), static_cast<IControl*>(fader), static_cast<IControl*>(speed)})
    g->AppendControl(c);
  speed->DisableValueEntry(false);
  plug.BindEditor(g);
  g->SetWindowOpen(true);

  constexpr int kBlocks = 5000;
  std::atomic<bool> audioDone{false};
  std::atomic<long> ticks{0};
  std::thread audio([&] {
    // Runs until both sides have done a fair share, so that they overlap.
    for (int block = 0; block < kBlocks || ticks.load() < 200; ++block) {
      WDL_MutexLock lock(&plug.PluginLock());
      const double d = -60.0 + (block % 70);
      plug.ParamAt(kThreshold)->StoreValue(d);
      plug.EditorGraphics()->PushParamValue(kThreshold, d, false);
      plug.EditorGraphics()->DimParamControls(kThreshold, block % 3 == 0);
      plug.EditorGraphics()->PushParamValue(kSpeed, 50 + block % 1000, false);
      plug.EditorGraphics()->DimParamControls(kSpeed, block % 5 == 0);
    }
    audioDone.store(true);
  });

  const IMouseKeys left(true, false, false, false, false, false);
  const IMouseKeys right(false, true, false, false, false, false);
  while (!audioDone.load() || ticks < 10) {
    g->Tick();
    switch (ticks.load() % 8) {
      case 0:
        g->OnMouseDown(65, 52, left);
        g->OnMouseDrag(65, 40, left);
        g->OnMouseUp(65, 40, left);
        break;
      case 2:
        g->OnMouseDown(300, 40 + static_cast<int>(ticks.load() % 270), left);
        g->OnMouseUp(300, 40 + static_cast<int>(ticks.load() % 270), left);
        break;
      case 4:
        g->OnMouseDown(289, 420, right);  // the Speed knob's value entry, when not greyed
        g->OnMouseUp(289, 420, right);
        g->OnText("321");
        g->OnKey(kKeyEnter);
        break;
      default:
        g->PaintArea(IRECT(0, 0, 400, 240));
        break;
    }
    ++ticks;
  }
  audio.join();
  g->Tick();
  g->Tick();
  EXPECT_EQ(g->ValueEntryControl(), nullptr);
  EXPECT_GE(knob->GetValue(), 0.0);
  EXPECT_LE(knob->GetValue(), 1.0);
}
