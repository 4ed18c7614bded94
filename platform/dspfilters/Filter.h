#pragma once

#include "Params.h"

namespace Dsp {

// Abstract multi-channel filter: it stores its parameter set, designs its
// coefficients from it and filters non-interleaved channel buffers of doubles
// in place. Each channel keeps its own history from call to call.
class Filter {
 public:
  virtual ~Filter() = default;

  // Any thread, not concurrently with FilterInPlace. Stores the set, then loads it.
  void SetParams(const Params& parameters) {
    params = parameters;
    LoadParams(params);
  }

  // The parameter set last stored.
  const Params& GetParams() const { return params; }

  // Number of channels this filter processes.
  virtual int GetNumChannels() const = 0;

  // Any thread, not concurrently with FilterInPlace. Designs the coefficients
  // for the set; the channel histories carry over unchanged.
  virtual void LoadParams(const Params& parameters) = 0;

  // Audio thread. Filters n samples of every channel in place; n <= 0 does nothing.
  virtual void FilterInPlace(int n, double* const* channels) noexcept = 0;

 protected:
  Filter() = default;

  Params params;
};

}  // namespace Dsp
