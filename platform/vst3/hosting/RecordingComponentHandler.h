#pragma once

#include <mutex>
#include <vector>

#include "../IComponentHandler.h"
#include "HostObject.h"

namespace Steinberg::Vst {

// A component handler that records every call in order, for checking what a
// plug-in tells its host. Answers kResultOk to all. Any thread (the record is
// guarded by a mutex of its own, host side only).
class RecordingComponentHandler : public HostObject<IComponentHandler> {
 public:
  enum class Kind { kBeginEdit, kPerformEdit, kEndEdit, kRestartComponent };
  struct Call {
    Kind kind;
    ParamID id;        // kNoParamId for restartComponent
    ParamValue value;  // performEdit only
    int32 flags;       // restartComponent only
  };

  tresult PLUGIN_API beginEdit(ParamID id) override { return record({Kind::kBeginEdit, id, 0.0, 0}); }
  tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) override {
    return record({Kind::kPerformEdit, id, valueNormalized, 0});
  }
  tresult PLUGIN_API endEdit(ParamID id) override { return record({Kind::kEndEdit, id, 0.0, 0}); }
  tresult PLUGIN_API restartComponent(int32 flags) override {
    return record({Kind::kRestartComponent, kNoParamId, 0.0, flags});
  }

  // A copy of the calls so far.
  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
  }

 private:
  tresult record(const Call& call) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(call);
    return kResultOk;
  }

  mutable std::mutex mMutex;
  std::vector<Call> mCalls;
};

}  // namespace Steinberg::Vst
