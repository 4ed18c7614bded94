// What a host that runs short of memory, or that breaks the rules, does to
// the AAX module, driven through its exports and the interfaces they hand
// out: every allocation of a host-called method refused in turn, and a host
// object that throws into the render. Nothing may leave the module as an
// exception; a refused allocation is answered AAX_ERROR_UNKNOWN_EXCEPTION,
// leaves the object as it was and usable, and leaks nothing (the asan build's
// LeakSanitizer checks the last).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AaxModuleHost.h"
#include "AllocationCounter.h"

namespace {

using namespace tp_test::aaxhost;

constexpr long kMaxAllocations = 3000;

using Attempt = tp_test::Attempt<AAX_Result>;
using tp_test::Refusing;

// What the host sees of an instance: the plug-in state of its chunk and the
// normalized value of every host parameter.
struct Seen {
  std::vector<uint8_t> chunk;
  std::vector<double> normalized;
  bool operator==(const Seen&) const = default;
};

Seen Look(AaxInstance& instance) {
  Seen s;
  AAX_CTypeID id = 0;
  EXPECT_EQ(instance.SaveChunk(id, s.chunk), AAX_SUCCESS);
  for (const HostParameter& p : instance.Parameters()) {
    double v = -1.0;
    instance.Effect()->GetParameterNormalizedValue(p.id.c_str(), &v);
    s.normalized.push_back(v);
  }
  return s;
}

// A chunk record (header + data) in 8-byte words.
std::vector<uint64_t> Record(AAX_CTypeID id, const std::vector<uint8_t>& data, size_t room) {
  std::vector<uint64_t> words((kAAX_ChunkHeaderSize + room + 7) / 8 + 1, 0);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(words.data());
  chunk->fChunkID = id;
  chunk->fSize = static_cast<int32_t>(data.size());
  if (!data.empty())
    std::memcpy(reinterpret_cast<uint8_t*>(words.data()) + kAAX_ChunkHeaderSize, data.data(), data.size());
  return words;
}

// Everything a call needs besides the instance, made before the refusals
// start (so that the test's own allocations are not among them), and what
// the call answered besides its result.
struct Scratch {
  HostString text;
  HostString input;
  std::vector<uint64_t> record;
  uint32_t size = 0;
  double value = 0.0;
  AAX_CBoolean equal = 0;
  Scratch() {
    // Room for any text the plug-in sets: the host's string then allocates nothing.
    text.Set(std::string(128, ' ').c_str());
    text.Set("");
  }
  AAX_SPlugInChunk* Chunk() { return reinterpret_cast<AAX_SPlugInChunk*>(record.data()); }
  std::string Answer() const {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " size %u value %.17g equal %d", size, value, equal);
    std::string bytes;
    if (!record.empty()) {
      const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*>(record.data());
      const auto* data = reinterpret_cast<const uint8_t*>(record.data()) + kAAX_ChunkHeaderSize;
      if (chunk->fSize >= 0 && static_cast<size_t>(chunk->fSize) <= record.size() * 8 - kAAX_ChunkHeaderSize)
        bytes.assign(data, data + chunk->fSize);
    }
    return text.Text() + numbers + " record " + bytes;
  }
};

// The nine values of a state that differs from the defaults in every parameter.
std::vector<uint8_t> OtherState() {
  const double values[9] = {1000.0, -12.0, 2.0, 100.0, -30.0, 1.0, 1.0, 0.0, 6.0};
  std::vector<uint8_t> data(76);
  const int32_t count = 9;
  std::memcpy(data.data(), &count, 4);
  std::memcpy(data.data() + 4, values, sizeof values);
  return data;
}

struct CallCase {
  const char* name;
  void (*prepare)(AaxInstance&, Scratch&);  // outside the refusals
  AAX_Result (*call)(AAX_IACFEffectParameters_V4*, Scratch&);
};

void Nothing(AaxInstance&, Scratch&) {}

const CallCase kEffectCalls[] = {
    {"GetChunkSize", Nothing,
     [](AAX_IACFEffectParameters_V4* e, Scratch& s) { return e->GetChunkSize(kChunkID, &s.size); }},
    {"GetChunk",
     [](AaxInstance& i, Scratch& s) {
       ASSERT_EQ(i.Effect()->GetChunkSize(kChunkID, &s.size), AAX_SUCCESS);
       s.record = Record(kChunkID, {}, s.size);
     },
     [](AAX_IACFEffectParameters_V4* e, Scratch& s) { return e->GetChunk(kChunkID, s.Chunk()); }},
    {"SetChunk", [](AaxInstance&, Scratch& s) { s.record = Record(kChunkID, OtherState(), 76); },
     [](AAX_IACFEffectParameters_V4* e, Scratch& s) { return e->SetChunk(kChunkID, s.Chunk()); }},
    {"CompareActiveChunk", [](AaxInstance&, Scratch& s) { s.record = Record(kChunkID, OtherState(), 76); },
     [](AAX_IACFEffectParameters_V4* e, Scratch& s) { return e->CompareActiveChunk(s.Chunk(), &s.equal); }},
    {"UpdateParameterNormalizedValue", Nothing,
     [](AAX_IACFEffectParameters_V4* e, Scratch&) { return e->UpdateParameterNormalizedValue("3", 0.7, 1); }},
    {"GetParameterValueString", Nothing,
     [](AAX_IACFEffectParameters_V4* e, Scratch& s) { return e->GetParameterValueString("1", &s.text, 32); }},
    {"GetParameterStringFromValue", Nothing,
     [](AAX_IACFEffectParameters_V4* e, Scratch& s) {
       return e->GetParameterStringFromValue("2", 0.25, &s.text, 32);
     }},
    {"GetParameterValueFromString",
     [](AaxInstance&, Scratch& s) { s.input.Set("-6.50000000000000000000dB"); },
     [](AAX_IACFEffectParameters_V4* e, Scratch& s) {
       return e->GetParameterValueFromString("2", &s.value, s.input);
     }},
    {"GetParameterNameOfLength", Nothing,
     [](AAX_IACFEffectParameters_V4* e, Scratch& s) {
       return e->GetParameterNameOfLength("7", &s.text, 31);
     }},
};

// A fresh instance of the stereo component, settled: one host update made.
bool FreshInstance(AaxInstance& instance) {
  if (!MakeInstance(instance)) return false;
  instance.Update("2", 0.4);
  instance.Controller()->Automation()->TakeRequests();
  return true;
}

TEST(AaxHardening, EffectCallsAnswerAnErrorForEachRefusedAllocationAndKeepWorking) {
#if defined(_WIN32)
  GTEST_SKIP() << "a Windows DLL links its own operator new, which the test program cannot refuse";
#endif
  for (const CallCase& c : kEffectCalls) {
    SCOPED_TRACE(c.name);
    // The call as it goes when nothing is refused, on an instance of its own.
    AaxInstance clean;
    ASSERT_TRUE(FreshInstance(clean));
    Scratch cleanScratch;
    c.prepare(clean, cleanScratch);
    ASSERT_EQ(c.call(clean.Effect(), cleanScratch), AAX_SUCCESS);
    clean.AnswerRequests();
    const std::string cleanAnswer = cleanScratch.Answer();
    const Seen cleanSeen = Look(clean);

    bool done = false;
    for (long k = 0; k < kMaxAllocations && !done; ++k) {
      SCOPED_TRACE(testing::Message() << "allocation " << k << " refused");
      AaxInstance instance;
      ASSERT_TRUE(FreshInstance(instance));
      Scratch scratch;
      c.prepare(instance, scratch);
      const Seen before = Look(instance);
      const Attempt a = Refusing(k, [&] { return c.call(instance.Effect(), scratch); });
      EXPECT_FALSE(a.escaped) << "an exception left the module";
      if (!a.refused) {
        done = true;
        EXPECT_EQ(a.result, AAX_SUCCESS);
        continue;
      }
      EXPECT_EQ(a.result, AAX_ERROR_UNKNOWN_EXCEPTION);
      // Nothing half-done: the host's parameters and the plug-in's state are as they were.
      instance.AnswerRequests();
      EXPECT_TRUE(Look(instance) == before);
      // The same call then works and answers what it answers on an instance that never failed.
      Scratch again;
      c.prepare(instance, again);
      EXPECT_EQ(c.call(instance.Effect(), again), AAX_SUCCESS);
      instance.AnswerRequests();
      EXPECT_EQ(again.Answer(), cleanAnswer);
      EXPECT_TRUE(Look(instance) == cleanSeen);
    }
    EXPECT_TRUE(done) << "still allocating after " << kMaxAllocations << " refusals";
  }
}

// An effect-parameters object from the module's create procedure 0, with the
// host's reference and a controller of the stereo component, not initialised.
struct BareEffect {
  AAX_IACFEffectParameters_V4* effect = nullptr;
  HostRenderTransport transport;
  HostController* controller = nullptr;
  BareEffect() {
    using CreateProc = IACFUnknown* (*)();
    auto create =
        reinterpret_cast<CreateProc>(Module().Effect()->ProcPtr(kAAX_ProcPtrID_Create_EffectParameters));
    IACFUnknown* object = create ? create() : nullptr;
    void* out = nullptr;
    if (!object || object->QueryInterface(IID_IAAXEffectParametersV4, &out) != ACF_OK) return;
    effect = static_cast<AAX_IACFEffectParameters_V4*>(out);
    controller = new HostController(44100.0f, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo, &transport);
  }
  ~BareEffect() {
    if (effect) {
      effect->Uninitialize();
      effect->Release();
    }
    if (controller) controller->Release();
  }
  int32_t Parameters() const {
    int32_t n = -1;
    effect->GetNumberOfParameters(&n);
    return n;
  }
};

TEST(AaxHardening, AnInitializeThatFailsRegistersNothingAndTheNextOneWorks) {
#if defined(_WIN32)
  GTEST_SKIP() << "a Windows DLL links its own operator new, which the test program cannot refuse";
#endif
  ASSERT_NE(Module().Effect(), nullptr);
  for (long k = 0; k < kMaxAllocations; ++k) {
    SCOPED_TRACE(testing::Message() << "allocation " << k << " refused");
    BareEffect bare;
    ASSERT_NE(bare.effect, nullptr);
    const Attempt a = Refusing(k, [&] { return bare.effect->Initialize(bare.controller); });
    EXPECT_FALSE(a.escaped) << "an exception left the module";
    if (a.refused) {
      EXPECT_EQ(a.result, AAX_ERROR_UNKNOWN_EXCEPTION);
      EXPECT_EQ(bare.Parameters(), 0);
      EXPECT_TRUE(bare.controller->Automation()->Registered().empty());
      ASSERT_EQ(bare.effect->Initialize(bare.controller), AAX_SUCCESS);
    } else {
      EXPECT_EQ(a.result, AAX_SUCCESS);
    }
    // Initialised once, completely: ten parameters, registered once each, and the state saves.
    EXPECT_EQ(bare.Parameters(), 10);
    EXPECT_EQ(bare.controller->Automation()->Registered().size(), 10u);
    uint32_t size = 0;
    EXPECT_EQ(bare.effect->GetChunkSize(kChunkID, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 76u);
    if (!a.refused) return;
  }
  ADD_FAILURE() << "Initialize still allocates after " << kMaxAllocations << " refusals";
}

TEST(AaxHardening, CreateProceduresAnswerNullForEachRefusedAllocation) {
#if defined(_WIN32)
  GTEST_SKIP() << "a Windows DLL links its own operator new, which the test program cannot refuse";
#endif
  ASSERT_NE(Module().Effect(), nullptr);
  using CreateProc = IACFUnknown* (*)();
  for (int32_t procID : {kAAX_ProcPtrID_Create_EffectParameters, kAAX_ProcPtrID_Create_EffectGUI}) {
    SCOPED_TRACE(testing::Message() << "procedure " << procID);
    auto create = reinterpret_cast<CreateProc>(Module().Effect()->ProcPtr(procID));
    ASSERT_NE(create, nullptr);
    const int32_t alive = Module().canUnloadNow(nullptr);
    bool done = false;
    for (long k = 0; k < kMaxAllocations && !done; ++k) {
      SCOPED_TRACE(testing::Message() << "allocation " << k << " refused");
      IACFUnknown* object = nullptr;
      const Attempt a = Refusing(k, [&] {
        object = create();
        return AAX_SUCCESS;
      });
      EXPECT_FALSE(a.escaped) << "an exception left the module";
      if (a.refused) {
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(Module().canUnloadNow(nullptr), alive);
      }
      done = !a.refused;
      if (!object) object = create();
      ASSERT_NE(object, nullptr);
      // The host's first reference and its last release.
      object->AddRef();
      object->Release();
      EXPECT_EQ(Module().canUnloadNow(nullptr), alive);
    }
    EXPECT_TRUE(done) << "still allocating after " << kMaxAllocations << " refusals";
  }
}

// A render whose host object throws: the host's outputs hold silence for that
// buffer, nothing of the plug-in moved, and the next buffer renders as if the
// failed one had never come.
TEST(AaxHardening, ARenderThatFailsSilencesItsBufferAndChangesNothing) {
  constexpr int kFrames = 512;
  AaxInstance failing, steady;
  ASSERT_TRUE(MakeInstance(failing));
  ASSERT_TRUE(MakeInstance(steady));
  for (AaxInstance* i : {&failing, &steady}) {
    i->Update("2", 0.1);  // Gain -12 dB
    i->Update("5", 0.3);  // Threshold -33.6 dB
  }
  std::vector<std::vector<float>> in(2, std::vector<float>(kFrames)), out(2, std::vector<float>(kFrames));
  const float* inPtr[2] = {in[0].data(), in[1].data()};
  float* outPtr[2] = {out[0].data(), out[1].data()};
  auto fill = [&](int block) {
    for (int c = 0; c < 2; ++c)
      for (int n = 0; n < kFrames; ++n)
        in[static_cast<size_t>(c)][static_cast<size_t>(n)] =
            0.6f * static_cast<float>(std::sin(0.031 * (block * kFrames + n) + c));
  };
  for (int block = 0; block < 4; ++block) {
    fill(block);
    failing.Render(inPtr, outPtr, kFrames);
    steady.Render(inPtr, outPtr, kFrames);
  }

  fill(4);
  for (auto& channel : out) channel.assign(kFrames, 1.0f);
  failing.Transport().throwFromTempo = true;
  try {
    failing.Render(inPtr, outPtr, kFrames);
  } catch (...) {
    ADD_FAILURE() << "an exception left the module";
  }
  failing.Transport().throwFromTempo = false;
  for (const auto& channel : out)
    for (float s : channel) ASSERT_EQ(s, 0.0f);

  for (int block = 5; block < 9; ++block) {
    SCOPED_TRACE(testing::Message() << "block " << block);
    fill(block);
    failing.Render(inPtr, outPtr, kFrames);
    const auto failed = out;
    steady.Render(inPtr, outPtr, kFrames);
    EXPECT_EQ(failed, out);
    double energy = 0.0;
    for (float s : out[0]) energy += static_cast<double>(s) * s;
    EXPECT_GT(energy, 1.0);
  }
}

}  // namespace
