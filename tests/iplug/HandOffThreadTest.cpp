// An audio thread and a painting thread working on the same editor at once,
// the way a host runs them. Run under ThreadSanitizer (label "threads").
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "IControl.h"
#include "IGraphics.h"
#include "IParam.h"
#include "TestPlug.h"

using namespace iplug_test;

namespace {

// A level meter keeping its held peak the way the hand-off rules ask: raised
// with a compare-exchange maximum by the audio thread, lowered by the paint.
class HeldPeakMeter : public IControl {
 public:
  explicit HeldPeakMeter(IPlugBase* plug) : IControl(plug, IRECT(0, 0, 14, 256), -1) {}

  void ReceiveValue(double value) override {
    const double v = std::fabs(value);
    double held = mHeld.load(std::memory_order_relaxed);
    while (v > held && !mHeld.compare_exchange_weak(held, v, std::memory_order_relaxed)) {
    }
    MarkForRedraw(false);
  }
  bool Paint(IGraphics*) override {
    double held = mHeld.load(std::memory_order_relaxed);
    double lowered;
    do {
      lowered = held - 0.05 > 0.0 ? held - 0.05 : 0.0;
    } while (!mHeld.compare_exchange_weak(held, lowered, std::memory_order_relaxed));
    lastPainted = held;
    return true;
  }
  double Held() const { return mHeld.load(std::memory_order_relaxed); }
  double lastPainted = 0.0;  // painter only

 private:
  std::atomic<double> mHeld{0.0};
};

// Applies changes like a plug-in would: greys Speed after Auto speed and
// pushes a value into the Speed controls, all under the caller's lock.
class HandOffPlug : public TestPlug {
 public:
  void ApplyParameterChange(int index, ParamChangeOrigin) override {
    WDL_MutexLock lock(&PluginLock());
    ++applied;  // guarded by the plug-in lock
    if (index == kAutoSpeed && EditorGraphics()) {
      const bool on = ParamAt(kAutoSpeed)->IsOn();
      if (on) {
        ParamAt(kSpeed)->StoreValue(250);
        EditorGraphics()->PushParamValue(kSpeed, 250, false);
      }
      EditorGraphics()->DimParamControls(kSpeed, on);
    }
  }
  long applied = 0;
};

}  // namespace

TEST(HandOff, AudioThreadAndPainterDoNotRace) {
  HandOffPlug plug;
  auto* g = new IGraphics(&plug, 400, 480);
  auto* meter = new HeldPeakMeter(&plug);
  g->AppendControl(meter);
  for (int p : {kFreq, kSpeed, kThreshold, kAutoSpeed})
    g->AppendControl(new IControl(&plug, IRECT(0, 0, 50, 50), p));
  plug.BindEditor(g);
  const int meterIdx = meter->Index();

  constexpr int kBlocks = 20000;
  std::atomic<bool> audioDone{false};

  std::thread audio([&] {
    for (int block = 0; block < kBlocks; ++block) {
      WDL_MutexLock lock(&plug.PluginLock());
      IControl* m = plug.EditorGraphics()->ControlAt(meterIdx);
      m->ReceiveValue((block % 100) / 100.0);
      // Automatic threshold display: store the clamped value, push the raw one.
      const double d = -60.0 + (block % 70);
      plug.ParamAt(kThreshold)->StoreValue(d);
      plug.EditorGraphics()->PushParamValue(kThreshold, d, false);
      plug.EditorGraphics()->DimParamControls(kThreshold, block % 2 == 0);
      if (block % 50 == 0) {  // host automation of Auto speed
        plug.ParamAt(kAutoSpeed)->StoreValue(block % 100 == 0 ? 1.0 : 0.0);
        plug.EditorGraphics()->PushParamValue(kAutoSpeed, plug.ParamAt(kAutoSpeed)->Value(), false);
        plug.ApplyParameterChange(kAutoSpeed, kOriginHost);
      }
    }
    audioDone.store(true);
  });

  std::thread painter([&] {
    char text[IParam::kTextSize];
    long ticks = 0;
    while (!audioDone.load() || ticks < 10) {
      IRECT area;
      for (int i = 0; i < g->NControls(); ++i) {
        IControl* c = g->ControlAt(i);
        if (c->TakeDirtyMark()) area = area.Union(c->GetRECT());
      }
      for (int i = 0; i < g->NControls(); ++i) {
        IControl* c = g->ControlAt(i);
        if (c->IsHidden() || !c->GetRECT().Intersects(area)) continue;
        c->Paint(g);
        volatile double v = c->GetValue();
        volatile float w = c->Blend().weight;
        (void)v;
        (void)w;
        if (c->ParamIdx() >= 0) {
          plug.ParamAt(c->ParamIdx())->FormatValue(text);
          (void)plug.ParamAt(c->ParamIdx())->UnitText();
        }
      }
      // A user edit now and then, through the plug-in lock.
      if (ticks % 64 == 0) {
        IControl* freq = g->ControlAt(1);
        freq->SetValue((ticks % 128) / 128.0);
        freq->MarkForRedraw(true);
      }
      ++ticks;
    }
  });

  audio.join();
  painter.join();

  // The last block's values are what the controls hold now.
  const double lastD = -60.0 + ((kBlocks - 1) % 70);
  EXPECT_EQ(plug.ParamAt(kThreshold)->Value(), lastD < -48 ? -48 : (lastD > 0 ? 0 : lastD));
  EXPECT_EQ(g->ControlAt(3)->GetValue(), plug.ParamAt(kThreshold)->ToNormalized(lastD));
  EXPECT_EQ(g->ControlAt(3)->IsGreyed(), (kBlocks - 1) % 2 == 0);
  EXPECT_GE(meter->Held(), 0.0);
  EXPECT_GT(plug.applied, 0);
}
