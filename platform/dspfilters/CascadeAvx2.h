#pragma once

// A cascade of four Direct Form II sections over two channels in AVX2
// registers, chosen at run time where the processor has AVX2. Each section
// of each channel computes exactly what DirectFormII::Process computes, in the
// same order, so the results are the bits of the SSE2 form (StereoCascade).
// Declarations only: the AVX2 code is compiled on its own with AVX2 enabled,
// and nothing inline may be shared with it.
namespace Dsp::CascadeAvx2 {

// The history of one channel: w1 and w2 of section s at [2 s] and [2 s + 1],
// the anti-denormal offset at [8] (the layout of CascadeState<4, DirectFormII>).
// Coefficients of section s at [5 s] ... [5 s + 4]: b0, b1, b2, a1, a2.
// Runs n samples of l and r in place.
void RunFourInPlace(double* left, double* right, const double* coefficients, double* l, double* r, int n);

// The same cascade on n samples made by zero-stuffing inL/inR (n / 2 samples)
// by two with gain 2 (sample 2 j is 2 in[j], sample 2 j + 1 is 0), written to
// outL/outR; peaks[c] := the largest magnitude written to channel c (NaN passed over).
void UpsampleByTwo(double* left, double* right, const double* coefficients, const double* inL,
                   const double* inR, double* outL, double* outR, int n, double* peaks);

// The same cascade on n samples of inL/inR, keeping the first of every two
// outputs: out[j] := the output for sample 2 j.
void DownsampleByTwo(double* left, double* right, const double* coefficients, const double* inL,
                     const double* inR, double* outL, double* outR, int n);

}  // namespace Dsp::CascadeAvx2
