#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "IGraphics.h"
#include "PluginFixture.h"

namespace {

// An audio thread processes blocks under the plug-in lock while a control
// thread changes parameters the way the editor does and sets up processing
// again, as a host may do between blocks.
TEST(PluginThreads, BlocksWhileParametersAndSetUpsArrive) {
  TestPlumo plug;
  plug.Initialise();
  plug.SetUp(44100, 256);
  plug.SetAndApply(ParamAutoThreshold, 1.0);

  std::atomic<bool> done{false};
  std::atomic<bool> allFinite{true};
  std::thread audio([&] {
    std::vector<double> l(256), r(256), ol(256), orr(256);
    uint32_t lcg = 12345;
    for (int block = 0; block < 400; ++block) {
      for (int i = 0; i < 256; ++i) {
        lcg = lcg * 1664525u + 1013904223u;
        l[i] = ((lcg >> 8) / 16777216.0 - 0.5) * 0.8;
        r[i] = -l[i] * 0.5;
      }
      plug.SetHostTempo(block % 50 == 0 ? 90.0 + block : 120.0);
      plug.Process(l, r, ol, orr);
      for (int i = 0; i < 256; ++i)
        if (!std::isfinite(ol[i]) || !std::isfinite(orr[i])) allFinite = false;
    }
    done = true;
  });
  std::thread control([&] {
    int i = 0;
    while (!done) {
      const int index = i % 9;
      plug.SetParameterFromGUI(index, (i % 7) / 6.0);
      if (i % 25 == 0) plug.ResetProcessing();
      ++i;
      std::this_thread::yield();
    }
  });
  audio.join();
  control.join();
  EXPECT_TRUE(allFinite);
  // The DSP holds what the last changes said.
  EXPECT_DOUBLE_EQ(plug.dynFilter.frequencyHz, plug.ParamAt(ParamFrequency)->Value());
  EXPECT_DOUBLE_EQ(plug.dynFilter.q, plug.ParamAt(ParamQ)->Value());
}

TEST(PluginThreads, InstancesCreatedOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kEach = 3;
  std::vector<std::unique_ptr<TarlixPlumo>> made(kThreads * kEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < kEach; ++k) made[t * kEach + k].reset(CreatePluginInstance());
    });
  for (std::thread& t : threads) t.join();
  for (const auto& p : made) {
    ASSERT_TRUE(p);
    EXPECT_NE(p->EditorGraphics(), nullptr);
    EXPECT_DOUBLE_EQ(p->ParamAt(ParamFrequency)->Value(), 400.0);
  }
}

}  // namespace
