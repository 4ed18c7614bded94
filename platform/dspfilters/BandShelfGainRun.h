#pragma once

// The two passes of BandShelf::DesignGains, in an SSE2 form (every x86-64
// processor) and an AVX2 form (four gains at a time; chosen at run time where
// the processor has it). Both forms make every value with the same operations
// in the same order, so they give the same bits. Sections are written as five
// doubles each (b0, b1, b2, a1, a2) at out + 5 i. Declarations only: the AVX2
// form is compiled on its own with AVX2 enabled, and nothing inline may be
// shared with it.
namespace Dsp::RBJ::Design::GainRun {

// ln 10 and ln 2 to double precision; ln 2 also split in two parts (the high
// one with its low 32 bits clear, so that k x kLn2High is exact for small k).
inline constexpr double kLn10 = 0x1.26bb1bbb55516p+1;
inline constexpr double kLn2 = 0x1.62e42fefa39efp-1;
inline constexpr double kLn2High = 6.93147180369123816490e-01;
inline constexpr double kLn2Low = 1.90821492927058770002e-10;
// 1/j! for j = 13 ... 1, then 1: e^r to degree 13 in Horner's order.
inline constexpr double kInverseFactorials[14] = {1.0 / 6227020800.0,
                                                  1.0 / 479001600.0,
                                                  1.0 / 39916800.0,
                                                  1.0 / 3628800.0,
                                                  1.0 / 362880.0,
                                                  1.0 / 40320.0,
                                                  1.0 / 5040.0,
                                                  1.0 / 720.0,
                                                  1.0 / 120.0,
                                                  1.0 / 24.0,
                                                  1.0 / 6.0,
                                                  0.5,
                                                  1.0,
                                                  1.0};

// out[5 i] := 10^(gainsDb[i] / 40) for count gains; false (out unspecified)
// when a gain lies outside +-17 dB or is not finite.
bool FactorsSse2(const double* gainsDb, int count, double* out);
bool FactorsAvx2(const double* gainsDb, int count, double* out);

// The cookbook section at each factor a = out[5 i], as Finish makes it but
// times 1 / a0 in place of four divisions by a0; a section that is not finite
// and stable is made flat.
void SectionsSse2(double alpha, double minusTwoCos, double* out, int count);
void SectionsAvx2(double alpha, double minusTwoCos, double* out, int count);

// True when the processor and the system run AVX2.
bool HasAvx2();

}  // namespace Dsp::RBJ::Design::GainRun
