#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "vst3/IEditController.h"
#include "vst3/hosting/RecordingComponentHandler.h"

namespace tp_test::vst3host {

// What a host saw of a run of wheel notches over a control of parameter id:
// one begin / perform / end edit per notch, the performed values in order,
// and the controller holding the last one. Clears the handler's record.
inline void ExpectOneEditPerNotch(Steinberg::Vst::RecordingComponentHandler& handler,
                                  Steinberg::Vst::IEditController& controller, Steinberg::Vst::ParamID id,
                                  const std::vector<double>& values) {
  using Kind = Steinberg::Vst::RecordingComponentHandler::Kind;
  const auto calls = handler.calls();
  ASSERT_EQ(calls.size(), 3 * values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(calls[3 * i].kind, Kind::kBeginEdit);
    EXPECT_EQ(calls[3 * i + 1].kind, Kind::kPerformEdit);
    EXPECT_NEAR(calls[3 * i + 1].value, values[i], 1e-12);
    EXPECT_EQ(calls[3 * i + 2].kind, Kind::kEndEdit);
  }
  for (const auto& call : calls) EXPECT_EQ(call.id, id);
  EXPECT_NEAR(controller.getParamNormalized(id), values.back(), 1e-12);
  handler.clear();
}

}  // namespace tp_test::vst3host
