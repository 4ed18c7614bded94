/*
 * Tests the plug-in base through TestPlug: identity fields, saving and restoring parameter state
 * as a count followed by raw doubles, presets, the channel list and pass-through audio. It also
 * covers the editor path from a GUI edit to the host and on to the controls. State tests compare
 * against a hand-written byte image. Through ApplyCalls they check that every restore case,
 * whatever its input, applies all nine parameters with the state origin. Values are seeded with
 * kMarkers before a restore, so any parameter the restore leaves alone keeps a visible marker.
 * Lock tests set probe so each recorded call reports whether the plug-in lock was held.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <future>
#include <vector>

#include "AllocationCounter.h"
#include "IControl.h"
#include "IGraphics.h"
#include "IParam.h"
#include "IPlugBase.h"
#include "SharedCairoCanvas.h"
#include "TestPlug.h"

using namespace iplug_test;

namespace {

// The default state, written out by hand: count 9, then 400, 0, 1, 400, -18, 0, 0, 1, 0.
const std::vector<uint8_t> kDefaultState = {
    0x09, 0, 0, 0,                    // count
    0,    0, 0, 0, 0, 0, 0x79, 0x40,  // 400
    0,    0, 0, 0, 0, 0, 0,    0,     // 0
    0,    0, 0, 0, 0, 0, 0xF0, 0x3F,  // 1
    0,    0, 0, 0, 0, 0, 0x79, 0x40,  // 400
    0,    0, 0, 0, 0, 0, 0x32, 0xC0,  // -18
    0,    0, 0, 0, 0, 0, 0,    0,     // 0
    0,    0, 0, 0, 0, 0, 0,    0,     // 0
    0,    0, 0, 0, 0, 0, 0xF0, 0x3F,  // 1
    0,    0, 0, 0, 0, 0, 0,    0,     // 0
};

// Copies the bytes from offset from to the end, so a test can compare only the part written after
// a prefix.
std::vector<uint8_t> BytesOf(const ByteChunk& c, int from = 0) {
  return std::vector<uint8_t>(c.Bytes() + from, c.Bytes() + c.Size());
}

// Plain defaults in parameter index order, the same values DeclareParams gives.
const std::vector<double> kDefaults = {400, 0, 1, 400, -18, 0, 0, 1, 0};
// Values set before a restore, so that a parameter left alone shows.
const std::vector<double> kMarkers = {1000, 5, 2, 100, -30, 1, 1, 0, -3};

}  // namespace

// Indices outside 0..8 give nullptr rather than a record. The host tempo reads 0 until something
// sets it.
TEST(IPlugBase, Identity) {
  TestPlug plug;
  EXPECT_EQ(plug.NParams(), 9);
  EXPECT_EQ(plug.NPresets(), 1);
  EXPECT_STREQ(plug.EffectName(), "TarlixPlumo");
  EXPECT_STREQ(plug.ProductName(), "");
  EXPECT_STREQ(plug.MakerName(), "Tarlix");
  EXPECT_EQ(plug.UniqueID(), 0x506C6D6F);
  EXPECT_EQ(plug.MakerID(), 0x54726C78);
  EXPECT_EQ(plug.Latency(), 0);
  EXPECT_FALSE(plug.IsInstrument());
  char v[16];
  plug.VersionText(v, sizeof v);
  EXPECT_STREQ(v, "1.0.0");
  EXPECT_EQ(plug.ParamAt(9), nullptr);
  EXPECT_EQ(plug.ParamAt(-1), nullptr);
  EXPECT_EQ(plug.HostTempo(), 0.0);
  plug.SetHostTempo(120.0);
  EXPECT_EQ(plug.HostTempo(), 120.0);
}

// A 4-byte count plus nine 8-byte doubles makes 4 + 72 = 76 bytes, matching kDefaultState byte for
// byte. Saving records no calls.
TEST(IPlugBaseState, DefaultsAreTheSeventySixBytes) {
  TestPlug plug;
  ByteChunk c;
  EXPECT_TRUE(plug.SerializeParams(c));
  EXPECT_EQ(BytesOf(c), kDefaultState);
  EXPECT_TRUE(plug.calls.empty());  // saving applies nothing
}

// Serializing appends: the ten prefix bytes stay untouched and the state follows them, 10 + 76 =
// 86 bytes.
TEST(IPlugBaseState, SerializeAppendsAfterExistingBytes) {
  TestPlug plug;
  ByteChunk c;
  const char ten[] = "0123456789";
  c.PutBytes(ten, 10);
  plug.SerializeParams(c);
  ASSERT_EQ(c.Size(), 86);
  EXPECT_EQ(std::memcmp(c.Bytes(), ten, 10), 0);
  EXPECT_EQ(BytesOf(c, 10), kDefaultState);
}

// UnserializeParams returns the position just past what it read, 76 from a start of 0. It restores
// every marker value and applies all nine parameters.
TEST(IPlugBaseState, RoundTripRestoresEveryValueAndAppliesAllNine) {
  TestPlug plug;
  plug.SetValues(kMarkers);
  ByteChunk c;
  plug.SerializeParams(c);
  plug.SetValues(kDefaults);
  EXPECT_EQ(plug.UnserializeParams(c, 0), 76);
  EXPECT_EQ(plug.Values(), kMarkers);
  EXPECT_EQ(plug.ApplyCalls(), TestPlug::StateRestoreCalls());
}

// The state lambda builds a chunk from prefix filler bytes, a count, the given doubles and
// trailing bytes. Position is the expected return: -1 when the count or a value cannot be fully
// read, otherwise just past the bytes consumed. A zero or negative count reads only the count, so
// a prefix of 3 returns 7. A count of 5 from start 2 returns 2 + 4 + 40 = 46 and leaves four
// markers. A count of 12 reads only nine values and returns 76. Out-of-range values are limited as
// StoreValue does, and a partial double stores 0.0.
TEST(IPlugBaseState, RestoreCases) {
  auto state = [](int prefix, int32_t count, std::vector<double> values, int extraBytes = 0) {
    ByteChunk c;
    for (int i = 0; i < prefix; ++i) c.PutBytes("x", 1);
    c.PutInt32(count);
    for (double v : values) c.PutDouble(v);
    for (int i = 0; i < extraBytes; ++i) c.PutBytes("\x01", 1);
    return c;
  };
  const std::vector<double> nine = {2000, -6, 4, 800, -10, 0, 0, 1, 6};
  const std::vector<double> twelve = {2000, -6, 4, 800, -10, 0, 0, 1, 6, 111, 222, 333};
  const std::vector<double> five = {2000, -6, 4, 800, -10};
  const std::vector<double> fiveThenMarkers = {2000, -6, 4, 800, -10, 1, 1, 0, -3};
  struct Case {
    const char* name;
    ByteChunk chunk;
    int start;
    int position;
    std::vector<double> values;
  } cases[] = {
      {"empty buffer", ByteChunk(), 0, -1, kMarkers},
      {"start -1", state(0, 9, nine), -1, -1, kMarkers},
      {"start past the end", state(0, 9, nine), 74, -1, kMarkers},
      {"count cut short", state(0, 9, {}), 1, -1, kMarkers},
      {"count 0", state(3, 0, {}), 3, 7, kMarkers},
      {"negative count", state(3, -4, nine), 3, 7, kMarkers},
      {"count 5", state(2, 5, five), 2, 2 + 44, fiveThenMarkers},
      // Five whole values, then three bytes of the sixth: Set mode becomes 0.0.
      {"count 9 cut short", state(0, 9, five, 3), 0, -1, {2000, -6, 4, 800, -10, 0, 1, 0, -3}},
      {"count 12", state(0, 12, twelve), 0, 76, nine},
      {"out of range",
       state(0, 9, {50000, 99, 0, 1, 3, 7, -2, 7, -99}),
       0,
       76,
       {20000, 15, 0.1, 50, 0, 1, 0, 1, -15}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlug plug;
    plug.SetValues(kMarkers);
    EXPECT_EQ(plug.UnserializeParams(c.chunk, c.start), c.position);
    EXPECT_EQ(plug.Values(), c.values);
    EXPECT_EQ(plug.ApplyCalls(), TestPlug::StateRestoreCalls());
  }
}

// With probe set, each apply is recorded only after a second thread has had 30 ms to try the lock.
// lockHeld on all nine calls shows that the restore applied them while holding the plug-in lock.
// The probe threads are joined before calls is read.
TEST(IPlugBaseState, RestoreAppliesUnderTheLock) {
  TestPlug plug;
  ByteChunk c;
  plug.SerializeParams(c);
  plug.probe = true;
  plug.UnserializeParams(c, 0);
  plug.probe = false;
  plug.JoinProbes();
  ASSERT_EQ(plug.calls.size(), 9u);
  for (const Call& call : plug.calls) EXPECT_TRUE(call.lockHeld) << call.index;
}

// There are two presets, but a count of 1 fills only preset 0. Restoring 1, 2 or -1 therefore
// fails and applies nothing. Restoring 0 brings back the defaults captured when it was stored. The
// second store, with a count of 5, captures the markers into the one slot left, preset 1, and
// restoring that preset makes it current.
TEST(IPlugBasePresets, StoreAndRestore) {
  TestPlug plug("1-1 2-2", 2);
  plug.StoreDefaultPresets("-", 1);  // fills preset 0 only
  EXPECT_FALSE(plug.RestorePreset(1));
  EXPECT_FALSE(plug.RestorePreset(2));
  EXPECT_FALSE(plug.RestorePreset(-1));
  EXPECT_TRUE(plug.calls.empty());

  plug.SetValues(kMarkers);
  EXPECT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(plug.Values(), kDefaults);
  EXPECT_EQ(plug.ApplyCalls(), TestPlug::StateRestoreCalls());

  plug.SetValues(kMarkers);
  plug.StoreDefaultPresets("second", 5);  // only one preset left to fill
  plug.calls.clear();
  plug.SetValues(kDefaults);
  EXPECT_TRUE(plug.RestorePreset(1));
  EXPECT_EQ(plug.CurrentPresetIdx(), 1);
  EXPECT_EQ(plug.Values(), kMarkers);
}

// A preset restore must make no heap allocation while the scope is counting.
TEST(IPlugBasePresets, RestoreAllocatesNothing) {
  // A VST3 preset change restores on the audio thread.
  TestPlug plug;
  plug.StoreDefaultPresets("-", 1);
  tp_test::AllocationScope scope;
  plug.RestorePreset(0);
  EXPECT_EQ(scope.Count(), 0);
}

// Only pairs in the list string are legal, and the channel counts come from the widest pair.
// Entries that do not parse, such as junk, 3- and 2-x, are skipped without ending the parse, so
// 4-2 still counts and sets 4 inputs. An empty list allows nothing, reports 0 outputs, and a block
// then touches no buffer.
TEST(IPlugBaseChannels, LegalIOFollowsTheList) {
  TestPlug plug;
  struct {
    int nIn, nOut;
    bool legal;
  } cases[] = {{1, 1, true},  {2, 2, true},  {1, 2, false},  {2, 1, false},
               {0, 0, false}, {6, 6, false}, {-1, -1, false}};
  for (const auto& c : cases) EXPECT_EQ(plug.LegalIO(c.nIn, c.nOut), c.legal) << c.nIn << "-" << c.nOut;
  EXPECT_EQ(plug.NInChannels(), 2);
  EXPECT_EQ(plug.NOutChannels(), 2);

  TestPlug odd("1-1 junk 3- 2-x 4-2");
  EXPECT_TRUE(odd.LegalIO(1, 1));
  EXPECT_TRUE(odd.LegalIO(4, 2));
  EXPECT_FALSE(odd.LegalIO(3, 0));
  EXPECT_FALSE(odd.LegalIO(2, 2));
  EXPECT_EQ(odd.NInChannels(), 4);

  TestPlug none("");
  EXPECT_FALSE(none.LegalIO(1, 1));
  EXPECT_EQ(none.NOutChannels(), 0);
  none.ProcessAudioBlock(nullptr, nullptr, 64);  // nothing to touch
}

// Each connected input is copied to its output for the frame count only, so with 3 frames the
// fourth 9 stays. The output of a disconnected input is zeroed. Processing in place keeps the
// input unchanged, and a null output pointer is skipped.
TEST(IPlugBaseChannels, PassThroughCopiesConnectedInputsAndSilencesTheRest) {
  TestPlug plug;
  EXPECT_TRUE(plug.IsInChannelConnected(0));
  EXPECT_TRUE(plug.IsInChannelConnected(1));
  EXPECT_FALSE(plug.IsInChannelConnected(2));
  double in0[4] = {1, 2, 3, 4}, in1[4] = {5, 6, 7, 8};
  double out0[4] = {9, 9, 9, 9}, out1[4] = {9, 9, 9, 9};
  double* ins[2] = {in0, in1};
  double* outs[2] = {out0, out1};

  plug.ProcessAudioBlock(ins, outs, 0);  // no frames: nothing written
  EXPECT_EQ(out0[0], 9);

  plug.ProcessAudioBlock(ins, outs, 3);
  EXPECT_EQ(std::vector<double>(out0, out0 + 4), (std::vector<double>{1, 2, 3, 9}));
  EXPECT_EQ(std::vector<double>(out1, out1 + 4), (std::vector<double>{5, 6, 7, 9}));

  plug.SetInChannelConnected(1, false);  // mono: the second output gets silence
  plug.ProcessAudioBlock(ins, outs, 4);
  EXPECT_EQ(std::vector<double>(out0, out0 + 4), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<double>(out1, out1 + 4), (std::vector<double>{0, 0, 0, 0}));

  plug.SetInChannelConnected(1, true);
  plug.ProcessAudioBlock(ins, ins, 4);  // in place
  EXPECT_EQ(std::vector<double>(in1, in1 + 4), (std::vector<double>{5, 6, 7, 8}));
  double* partial[2] = {out0, nullptr};
  plug.ProcessAudioBlock(ins, partial, 4);  // a missing output array is skipped
}

// A GUI edit of normalized 0.5 first informs the host with that normalized value. It then stores
// the plain value 2518 and applies it with the editor origin, and probing shows the lock held for
// both calls. Indices outside the table record nothing.
TEST(IPlugBaseEditor, SetParameterFromGUIInformsTheHostThenAppliesUnderTheLock) {
  TestPlug plug;
  plug.probe = true;
  plug.SetParameterFromGUI(kFreq, 0.5);
  plug.probe = false;
  plug.JoinProbes();
  EXPECT_EQ(plug.ParamAt(kFreq)->Value(), 2518);
  ASSERT_EQ(plug.calls.size(), 2u);
  EXPECT_EQ(plug.calls[0].what, Call::kInform);
  EXPECT_EQ(plug.calls[0].index, kFreq);
  EXPECT_EQ(plug.calls[0].value, 0.5);
  EXPECT_TRUE(plug.calls[0].lockHeld);
  EXPECT_EQ(plug.calls[1], (Call{Call::kApply, kFreq, kOriginEditor, 0, false}));
  EXPECT_TRUE(plug.calls[1].lockHeld);

  plug.calls.clear();
  plug.SetParameterFromGUI(9, 0.5);
  plug.SetParameterFromGUI(-1, 0.5);
  EXPECT_TRUE(plug.calls.empty());
}

// While this thread holds the lock, the base ResetProcessing and ApplyParameterChange must block,
// so neither finishes within the waits. Relinquishing lets both complete, and get waits for them.
TEST(IPlugBaseEditor, BaseHooksTakeTheLock) {
  TestPlug plug;
  plug.PluginLock().Acquire();
  auto reset = std::async(std::launch::async, [&] { plug.IPlugBase::ResetProcessing(); });
  auto apply = std::async(std::launch::async, [&] { plug.IPlugBase::ApplyParameterChange(0, kOriginHost); });
  EXPECT_EQ(reset.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  EXPECT_EQ(apply.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  plug.PluginLock().Relinquish();
  reset.get();
  apply.get();
}

namespace {

// Counts its own destruction through d, so the test can see that every control appended to the
// editor is deleted along with the plug-in.
struct CountedControl : IControl {
  CountedControl(IPlugBase* plug, int paramIdx, int* deleted)
      : IControl(plug, IRECT(0, 0, 10, 10), paramIdx), d(deleted) {}
  ~CountedControl() override { ++*d; }
  int* d;
};

}  // namespace

// Binding nullptr leaves no editor. Binding a graphics pushes each bound control the normalized
// value of its parameter, which also becomes that control's default. It attaches the canvas to the
// graphics' backing surface and takes ownership, so all three controls are deleted at the end of
// scope. A control with index -1 gets 0 and no default.
TEST(IPlugBaseEditor, BindEditorPushesValuesAttachesTheCanvasAndOwnsEverything) {
  int deleted = 0;
  {
    TestPlug plug;
    plug.BindEditor(nullptr);
    EXPECT_EQ(plug.EditorGraphics(), nullptr);

    auto* graphics = new IGraphics(&plug, 400, 480, 0);
    auto* canvas = new SharedCairoCanvas(&plug);
    plug.SetCairoCanvas(canvas);
    auto* freq = new CountedControl(&plug, kFreq, &deleted);
    auto* thr = new CountedControl(&plug, kThreshold, &deleted);
    auto* none = new CountedControl(&plug, -1, &deleted);
    graphics->AppendControl(freq);
    graphics->AppendControl(thr);
    graphics->AppendControl(none);
    plug.BindEditor(graphics);

    EXPECT_EQ(plug.EditorGraphics(), graphics);
    EXPECT_EQ(plug.CairoCanvas(), canvas);
    EXPECT_EQ(canvas->Surface(), graphics->BackingSurface());
    EXPECT_NEAR(freq->GetValue(), std::cbrt(380.0 / 19980.0), 1e-12);
    EXPECT_EQ(freq->GetDefaultValue(), freq->GetValue());
    EXPECT_EQ(thr->GetValue(), 0.625);
    EXPECT_EQ(none->GetValue(), 0.0);
    EXPECT_FALSE(none->HasDefaultValue());

    // Pushing every plain value after a change (as after a state restore).
    plug.ParamAt(kThreshold)->StoreValue(-48);
    // After a later push the value follows the parameter (Threshold -48 normalizes to 0), while
    // the default keeps the first pushed value, 0.625.
    plug.PushAllParamValues();
    EXPECT_EQ(thr->GetValue(), 0.0);
    EXPECT_EQ(thr->GetDefaultValue(), 0.625);  // the first value stays the default
  }
  EXPECT_EQ(deleted, 3);
}
