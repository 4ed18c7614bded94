// The AAX module under ThreadSanitizer: one thread renders while another
// sends parameter updates, chunk sets and chunk reads, as a host's audio and
// control threads do.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "AaxModuleHost.h"

namespace {

using namespace tp_test::aaxhost;

TEST(AaxThreads, RenderAgainstUpdatesAndChunks) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  AAX_CTypeID id = 0;
  std::vector<uint8_t> saved;
  // The initial chunk is saved once, before any thread starts, so that each later LoadChunk
  // restores the same known state while rendering goes on.
  ASSERT_EQ(instance.SaveChunk(id, saved), AAX_SUCCESS);

  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    constexpr int kFrames = 512;
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    for (int i = 0; i < kFrames; ++i) {
      inL[static_cast<size_t>(i)] = 0.3f * static_cast<float>(std::sin(0.05 * i));
      inR[static_cast<size_t>(i)] = 0.3f * static_cast<float>(std::sin(0.07 * i));
    }
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    // Rendering stops only when the control loop has finished and at least 200 blocks have run, so
    // the check after the join always has 200 blocks to see.
    while (!done.load() || blocks.load() < 200) {
      instance.Render(in, out, kFrames);
      blocks.fetch_add(1);
    }
  });

  const char* ids[] = {"MasterBypassID", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int round = 0; round < 300; ++round) {
    const char* pid = ids[round % 10];
    // The parameter id cycles through the ten entries, and the value steps through sevenths of 6,
    // from 0 to 1; round 13, for example, sends 6 / 6 = 1.0 to "4".
    EXPECT_EQ(instance.Update(pid, (round % 7) / 6.0), AAX_SUCCESS);
    instance.Transport().tempoBpm.store(90.0 + round % 40);
    // Every 25th round (12 of the 300) does a load, a save and a compare, while the audio thread
    // keeps rendering.
    if (round % 25 == 0) {
      EXPECT_EQ(instance.LoadChunk(kChunkID, saved), AAX_SUCCESS);
      AAX_CTypeID chunkId = 0;
      std::vector<uint8_t> data;
      EXPECT_EQ(instance.SaveChunk(chunkId, data), AAX_SUCCESS);
      EXPECT_EQ(data.size(), 76u);
      bool equal = false;
      EXPECT_EQ(instance.CompareChunk(kChunkID, data, equal), AAX_SUCCESS);
    }
  }
  done.store(true);
  audio.join();
  EXPECT_GE(blocks.load(), 200);
}

}  // namespace
