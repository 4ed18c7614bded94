/*
 * Provides the plug-in used by these tests: a plug-in base with the nine parameters declared as
 * the real plug-in declares them. Its hook and host-notification overrides push a Call onto calls
 * instead of reaching a host. Tests read calls directly or filter them through ApplyCalls, compare
 * with StateRestoreCalls, and seed or read all values at once through SetValues and Values. With
 * probe set, the apply and inform records start a thread that contends for the plug-in lock.
 * JoinProbes, which the destructor also runs, must finish before results are compared.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "IParam.h"
#include "IPlugBase.h"

// A plug-in base with the nine parameters of the real plug-in, declared in
// the same order, that records every hook call and host notification.
namespace iplug_test {

enum {
  kFreq = 0,
  kGain,
  kQ,
  kSpeed,
  kThreshold,
  kSetMode,
  kAutoThreshold,
  kAutoSpeed,
  kInputGain,
  kNumParams
};

// Packs four characters into one 32-bit code with the first in the highest byte. The shifts are
// done on unsigned values so the top byte cannot overflow a signed int.
constexpr int32_t FourCC(char a, char b, char c, char d) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) |
                              (static_cast<uint32_t>(c) << 8) | static_cast<uint32_t>(d));
}

// Set mode is declared after the two auto switches, out of index order. Frequency is declared with
// power 1.0 and then set to 3.0, which gives it the cube curve the tests expect.
inline void DeclareParams(IPlugBase& plug) {
  plug.ParamAt(kFreq)->DefineNumber("Frequency", 400, 20, 20000, 1, "Hz", "", 1.0);
  plug.ParamAt(kFreq)->SetCurvePower(3.0);
  plug.ParamAt(kQ)->DefineNumber("Q", 1, 0.1, 8, 0.1, "", "", 1.0);
  plug.ParamAt(kGain)->DefineNumber("Gain", 0, -15, 15, 0.1, "dB", "", 1.0);
  plug.ParamAt(kSpeed)->DefineNumber("Speed", 400, 50, 1500, 1, "ms", "", 1.0);
  plug.ParamAt(kThreshold)->DefineNumber("Threshold", -18, -48, 0, 0.1, "dB", "", 1.0);
  plug.ParamAt(kAutoThreshold)->DefineSwitch("Auto threshold", false, "", "");
  plug.ParamAt(kAutoSpeed)->DefineSwitch("Auto speed", true, "", "");
  plug.ParamAt(kSetMode)->DefineSwitch("Set mode", false, "", "");
  plug.ParamAt(kInputGain)->DefineNumber("Input Gain", 0, -15, 15, 0.1, "dB", "", 1.0);
}

// Equality compares only kind, index and origin, so expected lists need neither the exact
// normalized value nor the lock flag.
struct Call {
  enum What { kApply, kInform, kBegin, kEnd } what;
  int index;
  int origin;     // kApply: the origin
  double value;   // kInform: the normalized value
  bool lockHeld;  // only when probing
  bool operator==(const Call& o) const { return what == o.what && index == o.index && origin == o.origin; }
};

class TestPlug : public IPlugBase {
 public:
  // Defaults give the 1-1 2-2 channel list and one preset. Reserving capacity lets the nine apply
  // records of a preset restore be pushed without allocating while allocations are counted.
  explicit TestPlug(const char* io = "1-1 2-2", int nPresets = 1)
      : IPlugBase(kNumParams, io, nPresets, "TarlixPlumo", "", "Tarlix", 0x00010000,
                  FourCC('P', 'l', 'm', 'o'), FourCC('T', 'r', 'l', 'x'), 0) {
    DeclareParams(*this);
    calls.reserve(256);
  }
  // Joins any probe threads so that none outlives the plug-in whose lock it waits on.
  ~TestPlug() override { JoinProbes(); }

  using IPlugBase::SetHostBlockSize;
  using IPlugBase::SetHostSampleRate;
  using IPlugBase::SetHostTempo;
  using IPlugBase::SetInChannelConnected;
  using IPlugBase::SetOutChannelConnected;

  // Runs the base hook first, which takes the plug-in lock itself, then records the call with the
  // probe result.
  void ApplyParameterChange(int index, ParamChangeOrigin origin) override {
    IPlugBase::ApplyParameterChange(index, origin);
    calls.push_back(Call{Call::kApply, index, origin, 0.0, ProbeLock()});
  }
  void InformHostOfParamChange(int index, double normalized) override {
    calls.push_back(Call{Call::kInform, index, 0, normalized, ProbeLock()});
  }
  // Gesture begins and ends are never probed, so their lockHeld is always false.
  void BeginInformHostOfParamChange(int index) override {
    calls.push_back(Call{Call::kBegin, index, 0, 0, false});
  }
  void EndInformHostOfParamChange(int index) override {
    calls.push_back(Call{Call::kEnd, index, 0, 0, false});
  }

  std::vector<Call> ApplyCalls() const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.what == Call::kApply) out.push_back(c);
    return out;
  }
  // The apply list a state restore is expected to produce: one call per parameter, in index order,
  // with origin kOriginState.
  static std::vector<Call> StateRestoreCalls() {
    std::vector<Call> out;
    for (int i = 0; i < kNumParams; ++i) out.push_back(Call{Call::kApply, i, kOriginState, 0, false});
    return out;
  }
  // Values of all parameters, in index order.
  std::vector<double> Values() const {
    std::vector<double> v;
    for (int i = 0; i < NParams(); ++i) v.push_back(ParamAt(i)->Value());
    return v;
  }
  // Stores through StoreValue, so values are limited to each range. v must hold at least NParams
  // entries.
  void SetValues(const std::vector<double>& v) {
    for (int i = 0; i < NParams(); ++i) ParamAt(i)->StoreValue(v[static_cast<size_t>(i)]);
  }

  // When set, each recorded call checks whether another thread can take the
  // plug-in lock within 30 ms (it must not while the lock is held).
  bool probe = false;
  std::vector<Call> calls;

  void JoinProbes() {
    for (std::thread& t : mProbes) t.join();
    mProbes.clear();
  }

 private:
  // Starts a thread that waits on the plug-in lock, sleeps 30 ms, and returns true if that thread
  // has not got the lock by then, read as the caller holding it. The thread stays in mProbes until
  // joined, so it can finish after the lock is released.
  bool ProbeLock() {
    if (!probe) return false;
    auto got = std::make_shared<std::atomic<bool>>(false);
    mProbes.emplace_back([this, got] {
      WDL_MutexLock lock(&PluginLock());
      got->store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return !got->load();
  }

  std::vector<std::thread> mProbes;
};

}  // namespace iplug_test
