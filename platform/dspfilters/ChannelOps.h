#pragma once

namespace Dsp {

// Audio thread. Multiplies n samples of each of the Channels buffers by factor,
// in place; n <= 0 does nothing.
template <int Channels>
void ScaleChannels(int n, double* const* channels, double factor) noexcept {
  for (int c = 0; c < Channels; ++c) {
    double* p = channels[c];
    for (int i = 0; i < n; ++i) p[i] *= factor;
  }
}

// Audio thread. dest[c][i] += src[c][i] for n samples of each of the Channels
// buffers; n <= 0 does nothing.
template <int Channels>
void AddChannels(int n, double* const* dest, double const* const* src) noexcept {
  for (int c = 0; c < Channels; ++c) {
    double* d = dest[c];
    const double* s = src[c];
    for (int i = 0; i < n; ++i) d[i] += s[i];
  }
}

}  // namespace Dsp
