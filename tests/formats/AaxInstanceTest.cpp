// One instance of the AAX module as a host drives it: parameters by
// identifier, Master Bypass, the chunk operations, and the render through the
// registered render procedure, with the host's outside input at its edges.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "AaxModuleHost.h"
#include "AllocationCounter.h"

namespace {

using namespace tp_test::aaxhost;

struct Buffers {
  std::vector<std::vector<float>> in, out;
  std::vector<const float*> inPtr;
  std::vector<float*> outPtr;
  Buffers(int channels, int frames) {
    in.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), 0.0f));
    out.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), 0.0f));
    for (auto& c : in) inPtr.push_back(c.data());
    for (auto& c : out) outPtr.push_back(c.data());
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < frames; ++i)
        in[static_cast<size_t>(c)][static_cast<size_t>(i)] =
            0.5f * static_cast<float>(std::sin(0.01 * i * (c + 1)) + 0.3 * std::sin(0.37 * i));
  }
};

std::vector<uint8_t> Chunk(AaxInstance& instance) {
  AAX_CTypeID id = 0;
  std::vector<uint8_t> data;
  EXPECT_EQ(instance.SaveChunk(id, data), AAX_SUCCESS);
  EXPECT_EQ(id, kChunkID);
  return data;
}

TEST(AaxInstance, ParametersInRegistrationOrder) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance)) << "module: " << TP_AAX_BUNDLE;
  const auto& params = instance.Parameters();
  struct Expected {
    const char* id;
    const char* name;
    int32_t steps, type;
  };
  const Expected table[] = {{"MasterBypassID", "Master Bypass", 2, 0},
                            {"1", "Frequency", 128, 1},
                            {"2", "Gain", 128, 1},
                            {"3", "Q", 128, 1},
                            {"4", "Speed", 128, 1},
                            {"5", "Threshold", 128, 1},
                            {"6", "Set mode", 2, 0},
                            {"7", "Auto threshold", 2, 0},
                            {"8", "Auto speed", 2, 0},
                            {"9", "Input Gain", 128, 1}};
  ASSERT_EQ(params.size(), std::size(table));
  for (size_t i = 0; i < params.size(); ++i) {
    SCOPED_TRACE(table[i].id);
    EXPECT_EQ(params[i].id, table[i].id);
    EXPECT_EQ(params[i].name, table[i].name);
    EXPECT_EQ(params[i].steps, table[i].steps);
    EXPECT_EQ(params[i].type, table[i].type);
    EXPECT_TRUE(params[i].automatable);
  }
  // Defaults as normalized values: Frequency 400 Hz on its cube curve, Auto speed on, the rest by the table.
  EXPECT_NEAR(params[1].defaultNormalized, std::cbrt((400.0 - 20.0) / 19980.0), 1e-15);
  EXPECT_EQ(params[8].defaultNormalized, 1.0);
  EXPECT_EQ(params[0].defaultNormalized, 0.0);
  EXPECT_DOUBLE_EQ(params[5].defaultNormalized, 30.0 / 48.0);

  HostString bypassId;
  EXPECT_EQ(instance.Effect()->GetMasterBypassParameter(&bypassId), AAX_SUCCESS);
  EXPECT_EQ(bypassId.Text(), "MasterBypassID");
  // The automation delegate got every identifier.
  EXPECT_EQ(instance.Controller()->Automation()->Registered().size(), 10u);
}

TEST(AaxInstance, ValueTextsThroughTheDisplayDelegates) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  auto* effect = instance.Effect();
  struct Case {
    const char* id;
    double normalized;
    const char* text;
  };
  const Case cases[] = {{"MasterBypassID", 0.0, "bypass"},
                        {"MasterBypassID", 1.0, "on"},
                        {"1", 1.0, "20000.00Hz"},
                        {"2", 0.5, "0.00dB"},
                        {"3", 0.0, "0.10"},
                        {"8", 1.0, "on"},
                        {"8", 0.0, "off"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.text);
    HostString text;
    EXPECT_EQ(effect->GetParameterStringFromValue(c.id, c.normalized, &text, 32), AAX_SUCCESS);
    EXPECT_EQ(text.Text(), c.text);
  }
  double normalized = -1.0;
  EXPECT_EQ(effect->GetParameterValueFromString("2", &normalized, HostString("-15dB")), AAX_SUCCESS);
  EXPECT_EQ(normalized, 0.0);
  EXPECT_EQ(effect->GetParameterValueFromString("6", &normalized, HostString("on")), AAX_SUCCESS);
  EXPECT_EQ(normalized, 1.0);
  EXPECT_EQ(effect->GetParameterValueFromString("6", &normalized, HostString("maybe")),
            AAX_ERROR_INVALID_STRING_CONVERSION);
  EXPECT_EQ(effect->GetParameterValueFromString("nope", &normalized, HostString("1")),
            AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST(AaxInstance, UpdatesByIdentifierReachThePlugin) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  const auto before = Chunk(instance);
  // "3" is Q (index 2): 0.1 + 7.9 n.
  EXPECT_EQ(instance.Update("3", 0.5), AAX_SUCCESS);
  auto after = Chunk(instance);
  EXPECT_DOUBLE_EQ(ChunkValue(after, 2), 0.1 + 7.9 * 0.5);
  for (int i = 0; i < 9; ++i) {
    if (i == 2) continue;
    EXPECT_EQ(ChunkValue(after, i), ChunkValue(before, i)) << i;
  }
  // Master Bypass reaches no plug-in parameter; unknown identifiers are refused.
  EXPECT_EQ(instance.Update("MasterBypassID", 1.0), AAX_SUCCESS);
  EXPECT_EQ(Chunk(instance), after);
  for (const char* id : {"0", "10", "", "masterbypassid", "3 "})
    EXPECT_EQ(instance.Effect()->UpdateParameterNormalizedValue(id, 0.2, 0), AAX_ERROR_INVALID_PARAMETER_ID)
        << id;
  EXPECT_EQ(instance.Effect()->UpdateParameterNormalizedValue(nullptr, 0.2, 0),
            AAX_ERROR_INVALID_PARAMETER_ID);
  // A value that is not a number changes nothing.
  EXPECT_EQ(instance.Effect()->UpdateParameterNormalizedValue("3", std::nan(""), 0),
            AAX_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Chunk(instance), after);
  // The library posts the new value back and counts changes.
  EXPECT_DOUBLE_EQ(instance.Controller()->Automation()->PostedValue("3"), 0.5);
  int32_t changes = 0;
  EXPECT_EQ(instance.Effect()->GetNumberOfChanges(&changes), AAX_SUCCESS);
  EXPECT_GT(changes, 0);
}

TEST(AaxInstance, ChunkIndexSizeAndIds) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  auto* effect = instance.Effect();
  int32_t count = 0;
  EXPECT_EQ(effect->GetNumberOfChunks(&count), AAX_SUCCESS);
  EXPECT_EQ(count, 1);
  struct IndexCase {
    int32_t index;
    AAX_Result result;
    AAX_CTypeID id;
  };
  for (const IndexCase& c :
       {IndexCase{0, AAX_SUCCESS, kChunkID}, IndexCase{1, -20006, 0}, IndexCase{-1, -20006, 0}}) {
    AAX_CTypeID id = 123;
    EXPECT_EQ(effect->GetChunkIDFromIndex(c.index, &id), c.result) << c.index;
    EXPECT_EQ(id, c.id) << c.index;
  }
  uint32_t size = 99;
  EXPECT_EQ(effect->GetChunkSize(AAX_FourCC("none"), &size), -20007);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(effect->GetChunkSize(kChunkID, &size), AAX_SUCCESS);
  EXPECT_EQ(size, 76u);
  std::vector<uint64_t> record(20, 0);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  EXPECT_EQ(effect->GetChunk(AAX_FourCC("none"), chunk), -20007);
  EXPECT_EQ(effect->SetChunk(AAX_FourCC("none"), chunk), -20007);
}

TEST(AaxInstance, ChunkRestoresInAnotherInstanceAndTheHostParametersFollow) {
  AaxInstance a, b;
  ASSERT_TRUE(MakeInstance(a));
  ASSERT_TRUE(MakeInstance(b));
  const std::pair<const char*, double> moves[] = {{"1", 0.42}, {"2", 0.1}, {"3", 0.77},
                                                  {"4", 0.3},  {"5", 0.9}, {"6", 1.0},
                                                  {"7", 1.0},  {"8", 0.0}, {"9", 0.65}};
  for (const auto& [id, v] : moves) ASSERT_EQ(a.Update(id, v), AAX_SUCCESS);
  const auto saved = Chunk(a);
  ASSERT_EQ(saved.size(), 76u);
  int32_t count = 0;
  std::memcpy(&count, saved.data(), 4);
  EXPECT_EQ(count, 9);

  EXPECT_EQ(b.LoadChunk(kChunkID, saved), AAX_SUCCESS);
  EXPECT_EQ(Chunk(b), saved);  // the same bytes: the host's answers re-rounded nothing
  // The host parameters "1" to "9" show the restored values.
  const char* units[9] = {"Hz", "dB", "", "ms", "dB", nullptr, nullptr, nullptr, "dB"};
  for (int i = 0; i < 9; ++i) {
    const std::string id = std::to_string(i + 1);
    const double value = ChunkValue(saved, i);
    char expected[64];
    if (units[i])
      std::snprintf(expected, sizeof expected, "%.2f%s", value, units[i]);
    else
      std::snprintf(expected, sizeof expected, "%s", value >= 0.5 ? "on" : "off");
    HostString text;
    b.Effect()->GetParameterValueString(id.c_str(), &text, 32);
    EXPECT_EQ(text.Text(), expected) << id;
  }
  // The restore asked the host to follow through touch / set / release.
  EXPECT_GE(b.Controller()->Automation()->Touches(), 9);
  EXPECT_GE(b.Controller()->Automation()->Releases(), 9);
}

TEST(AaxInstance, CompareChunk) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  ASSERT_EQ(instance.Update("3", 0.5), AAX_SUCCESS);
  const auto state = Chunk(instance);
  bool equal = false;
  EXPECT_EQ(instance.CompareChunk(kChunkID, state, equal), AAX_SUCCESS);
  EXPECT_TRUE(equal);
  ASSERT_EQ(instance.Update("3", 0.51), AAX_SUCCESS);
  EXPECT_EQ(instance.CompareChunk(kChunkID, state, equal), AAX_SUCCESS);
  EXPECT_FALSE(equal);
  EXPECT_EQ(instance.CompareChunk(AAX_FourCC("none"), state, equal), AAX_SUCCESS);
  EXPECT_TRUE(equal);
  // A record too short to hold the values is not the active state.
  EXPECT_EQ(instance.CompareChunk(kChunkID, std::vector<uint8_t>(state.begin(), state.begin() + 20), equal),
            AAX_SUCCESS);
  EXPECT_FALSE(equal);
  AAX_CBoolean same = 0;
  EXPECT_EQ(instance.Effect()->CompareActiveChunk(nullptr, &same), AAX_ERROR_NULL_ARGUMENT);
}

TEST(AaxInstance, ChunkRecordsFromOutsideAreBounded) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  ASSERT_EQ(instance.Update("3", 0.25), AAX_SUCCESS);
  const auto state = Chunk(instance);
  auto* effect = instance.Effect();

  EXPECT_EQ(effect->SetChunk(kChunkID, nullptr), AAX_ERROR_NULL_ARGUMENT);
  // A record that claims far more data than the host gave: only the state's
  // bytes are read (AddressSanitizer sees any read past the record).
  {
    std::vector<uint8_t> bytes(kAAX_ChunkHeaderSize + state.size());
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
    chunk->fChunkID = kChunkID;
    chunk->fSize = 0x7FFFFFFF;
    std::memcpy(bytes.data() + kAAX_ChunkHeaderSize, state.data(), state.size());
    EXPECT_EQ(effect->SetChunk(kChunkID, chunk), AAX_SUCCESS);
    instance.AnswerRequests();
    EXPECT_EQ(Chunk(instance), state);
  }
  // Negative sizes are refused and change nothing.
  for (int32_t size : {-1, -76, std::numeric_limits<int32_t>::min()}) {
    std::vector<uint8_t> bytes(kAAX_ChunkHeaderSize + 8, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
    chunk->fChunkID = kChunkID;
    chunk->fSize = size;
    EXPECT_EQ(effect->SetChunk(kChunkID, chunk), AAX_ERROR_MALFORMED_CHUNK) << size;
  }
  EXPECT_EQ(Chunk(instance), state);
  // A short record restores what it holds and answers 0: the count and Frequency.
  std::vector<uint8_t> shortData(state.begin(), state.begin() + 12);
  const double frequency = 1234.0;
  std::memcpy(shortData.data() + 4, &frequency, 8);
  EXPECT_EQ(instance.LoadChunk(kChunkID, shortData), AAX_SUCCESS);
  EXPECT_EQ(ChunkValue(Chunk(instance), 0), 1234.0);
  // GetChunk needs the size asked first: the host's buffer is that big.
  AaxInstance fresh;
  ASSERT_TRUE(MakeInstance(fresh));
  std::vector<uint64_t> record(30, 0);
  EXPECT_EQ(fresh.Effect()->GetChunk(kChunkID, reinterpret_cast<AAX_SPlugInChunk*>(record.data())),
            AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(fresh.Effect()->GetChunk(kChunkID, nullptr), AAX_ERROR_NULL_ARGUMENT);
}

TEST(AaxInstance, MasterBypassPassesTheInputThrough) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    AaxInstance instance;
    ASSERT_TRUE(MakeInstance(instance, channels));
    ASSERT_EQ(instance.Update("2", 1.0), AAX_SUCCESS);  // +15 dB: processing would change the signal
    ASSERT_EQ(instance.Update("MasterBypassID", 1.0), AAX_SUCCESS);
    Buffers b(channels, 512);
    instance.Render(b.inPtr.data(), b.outPtr.data(), 512);
    for (int c = 0; c < channels; ++c) EXPECT_EQ(b.out[static_cast<size_t>(c)], b.in[static_cast<size_t>(c)]);
    ASSERT_EQ(instance.Update("MasterBypassID", 0.0), AAX_SUCCESS);
    ASSERT_EQ(instance.Update("9", 1.0), AAX_SUCCESS);  // Input Gain +15 dB
    instance.Render(b.inPtr.data(), b.outPtr.data(), 512);
    EXPECT_NE(b.out[0], b.in[0]);
  }
}

TEST(AaxInstance, LongBuffersAreRenderedInSlicesOfTheBlockSize) {
  AaxInstance whole, sliced;
  ASSERT_TRUE(MakeInstance(whole));
  ASSERT_TRUE(MakeInstance(sliced));
  for (AaxInstance* i : {&whole, &sliced}) {
    i->Update("1", 0.35);
    i->Update("2", 0.2);
    i->Update("8", 0.0);
  }
  Buffers a(2, 4096), b(2, 4096);
  whole.Render(a.inPtr.data(), a.outPtr.data(), 4096);
  for (int start = 0; start < 4096; start += 1024) {
    const float* in[2] = {b.in[0].data() + start, b.in[1].data() + start};
    float* out[2] = {b.out[0].data() + start, b.out[1].data() + start};
    sliced.Render(in, out, 1024);
  }
  EXPECT_EQ(a.out, b.out);
}

TEST(AaxInstance, ContextsWithMissingPiecesLeaveThePluginWhole) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  Buffers b(2, 256);
  // No input arrays: silence in; no output arrays: nothing written; a null channel is skipped.
  instance.Render(nullptr, b.outPtr.data(), 256);
  for (float s : b.out[0]) EXPECT_LT(std::fabs(s), 1e-6f);  // below -120 dB: the filters' own tiny offsets
  instance.Render(b.inPtr.data(), nullptr, 256);
  float* oneMissing[2] = {b.out[0].data(), nullptr};
  instance.Render(b.inPtr.data(), oneMissing, 256);
  // Zero or negative frames: nothing happens.
  instance.Render(b.inPtr.data(), b.outPtr.data(), 0);
  instance.Render(b.inPtr.data(), b.outPtr.data(), -5);
  // Contexts with null fields, and a null context in the list.
  auto& context = instance.Context();
  std::vector<void*> broken = context;
  for (size_t field = 0; field < broken.size(); ++field) {
    std::vector<void*> odd = context;
    odd[field] = nullptr;
    void* const list[2] = {odd.data(), nullptr};
    instance.RenderProc()(list, list + 2);
  }
  // Still a working instance.
  instance.Render(b.inPtr.data(), b.outPtr.data(), 256);
  bool any = false;
  for (float s : b.out[0]) any = any || s != 0.0f;
  EXPECT_TRUE(any);
}

TEST(AaxInstance, TheRenderAllocatesNothing) {
#if defined(_WIN32)
  // A Windows DLL links its own operator new, which this program's counter cannot see (the Linux run counts).
  GTEST_SKIP() << "the module's allocations are not visible from the test program on Windows";
#endif
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  ASSERT_EQ(instance.Update("2", 0.1), AAX_SUCCESS);
  Buffers b(2, 3000);
  instance.Render(b.inPtr.data(), b.outPtr.data(), 3000);  // a first render outside the count
  tp_test::AllocationScope scope;
  for (int i = 0; i < 20; ++i) instance.Render(b.inPtr.data(), b.outPtr.data(), i % 2 ? 3000 : 512);
  EXPECT_EQ(scope.Count(), 0);
  // The count does see the module's own allocations: a chunk size writes the state into a new buffer.
  uint32_t size = 0;
  instance.Effect()->GetChunkSize(kChunkID, &size);
  EXPECT_GT(scope.Count(), 0);
}

// A host's transport node and transport laid out by hand, as the host's own
// compiler lays out these plain C++ classes: one destructor slot first on
// Windows (hosts are MSVC programs), two on Linux and macOS (Itanium ABI).
// Every slot but GetTransport (node) and GetCurrentTempo (transport) counts a
// wrong call and answers null.
namespace raw_host {
#if defined(_WIN32)
constexpr int kDestructorSlots = 1;
#else
constexpr int kDestructorSlots = 2;
#endif
int wrongCalls = 0;
double tempoBpm = 0.0;
struct Object {
  void* const* vtable;
};
void* Wrong(void*) {
  ++wrongCalls;
  return nullptr;
}
AAX_Result GetCurrentTempo(void*, double* bpm) {
  *bpm = tempoBpm;
  return AAX_SUCCESS;
}
void* transportTable[24];
Object transport{transportTable};
void* GetTransport(void*) { return &transport; }
void* nodeTable[8];
Object node{nodeTable};
void Lay() {
  for (void*& slot : transportTable) slot = reinterpret_cast<void*>(&Wrong);
  for (void*& slot : nodeTable) slot = reinterpret_cast<void*>(&Wrong);
  transportTable[kDestructorSlots + 0] = reinterpret_cast<void*>(&GetCurrentTempo);  // GetCurrentTempo
  nodeTable[kDestructorSlots + 2] = reinterpret_cast<void*>(&GetTransport);          // GetTransport
}
}  // namespace raw_host

TEST(AaxInstance, TheTempoIsReadThroughTheHostsNodeAndTransportBySlot) {
#if defined(__SANITIZE_ADDRESS__)
  // UBSan (beside ASan in that build) checks each virtual call against C++
  // type information, which a hand-laid host object does not carry.
  GTEST_SKIP() << "hand-laid host objects carry no C++ type information for UBSan's vptr check";
#endif
  // Auto speed (on by default) follows half a beat of the tempo: the same
  // tempo through our host's objects and through the hand-laid ones renders
  // the same, another tempo renders otherwise.
  raw_host::Lay();
  auto render = [](double bpm, bool raw) {
    AaxInstance instance;
    EXPECT_TRUE(MakeInstance(instance));
    instance.Update("2", 0.0);  // Gain -15 dB
    instance.Update("5", 0.0);  // the lowest threshold: the cut follows the detector
    instance.Transport().tempoBpm = bpm;
    raw_host::tempoBpm = bpm;
    if (raw) {
      for (const ContextField& f : Component(2)->Fields())
        if (f.kind == ContextField::kMIDINode)
          instance.Context()[static_cast<size_t>(f.index)] = &raw_host::node;
    }
    Buffers b(2, 512);
    std::vector<float> out;
    for (int block = 0; block < 40; ++block) {
      instance.Render(b.inPtr.data(), b.outPtr.data(), 512);
      out.insert(out.end(), b.out[0].begin(), b.out[0].end());
    }
    return out;
  };
  raw_host::wrongCalls = 0;
  const std::vector<float> ours = render(60.0, false), raw = render(60.0, true),
                           faster = render(240.0, false);
  EXPECT_EQ(raw_host::wrongCalls, 0);
  EXPECT_EQ(raw, ours);
  EXPECT_NE(faster, ours);
}

// Calls slot `slot` of an interface pointer the way a host compiled against
// other headers does: through the raw vtable, by the published slot number.
template <class R, class... A>
R CallSlot(void* object, int slot, A... args) {
  void** vtable = *static_cast<void***>(object);
  return reinterpret_cast<R (*)(void*, A...)>(vtable[slot])(object, args...);
}

TEST(AaxInstance, SlotsByNumberAsAHostCallsThem) {
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  void* effect = instance.Effect();
  int32_t count = 0;
  EXPECT_EQ((CallSlot<AAX_Result, int32_t*>(effect, 6, &count)), AAX_SUCCESS);  // GetNumberOfParameters
  EXPECT_EQ(count, 10);
  EXPECT_EQ((CallSlot<AAX_Result, const char*, double, int32_t>(effect, 29, "3", 0.5, 1)), AAX_SUCCESS);
  double normalized = 0.0;
  EXPECT_EQ((CallSlot<AAX_Result, const char*, double*>(effect, 23, "3", &normalized)), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(normalized, 0.5);
  uint32_t size = 0;
  EXPECT_EQ((CallSlot<AAX_Result, AAX_CTypeID, uint32_t*>(effect, 35, kChunkID, &size)), AAX_SUCCESS);
  EXPECT_EQ(size, 76u);
  AAX_CTypeID id = 0;
  EXPECT_EQ((CallSlot<AAX_Result, int32_t, AAX_CTypeID*>(effect, 34, 1, &id)), -20006);
  int32_t chunks = 0;
  EXPECT_EQ((CallSlot<AAX_Result, int32_t*>(effect, 33, &chunks)), AAX_SUCCESS);
  EXPECT_EQ(chunks, 1);
  // QueryInterface (slot 0) for each effect-parameters version answers the same object.
  for (const acfIID* iid : {&IID_IAAXEffectParametersV1, &IID_IAAXEffectParametersV2,
                            &IID_IAAXEffectParametersV3, &IID_IAAXEffectParametersV4}) {
    void* face = nullptr;
    EXPECT_EQ((CallSlot<ACFRESULT, const acfIID*, void**>(effect, 0, iid, &face)), ACF_OK);
    EXPECT_EQ(face, effect);
    CallSlot<acfUInt32>(effect, 2);  // Release
  }
  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ((CallSlot<ACFRESULT, const acfIID*, void**>(effect, 0, &IID_IAAXEffectGUIV1, &none)),
            ACF_E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
