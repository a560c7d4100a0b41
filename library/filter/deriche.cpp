// Deriche's second-order recursive filter along one axis: a causal and an
// anti-causal pass over the unfiltered values, added together, for
// smoothing and the first and second derivatives. Blocks of adjacent lines
// run side by side, each exactly as a line on its own.
#include <cmath>
#include <cstdint>

#include "library/core/list.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {
namespace {

// Weights of the two recursions: causal y[n] = a0 x[n] + a1 x[n-1] - b1 y[n-1] - b2 y[n-2],
// anti-causal z[n] = a2 x[n+1] + a3 x[n+2] - b1 z[n+1] - b2 z[n+2]. coefp and coefn are what each
// pass settles at for a constant input of 1.
struct deriche_coefficients {
  double a0, a1, a2, a3, b1, b2, coefp, coefn;
};

deriche_coefficients make_coefficients(float sigma, unsigned int order) {
  const double min_sigma = (double)0.1f;
  const double nsigma = sigma >= 0.1f ? (double)sigma : min_sigma;  // NaN also gives the smallest sigma
  // For sigma = 1.695, alpha is 1 and ema about 0.368, so b1 is about -0.736 and b2 about 0.135.
  const double alpha = (double)1.695f / nsigma, ema = std::exp(-alpha), ema2 = std::exp(-2 * alpha);
  deriche_coefficients k;
  k.b1 = -2 * ema;
  k.b2 = ema2;
  switch (order) {
  case 0: {
    // This g makes coefp + coefn equal 1, so smoothing keeps a constant line at its value.
    const double g = (1 - ema) * (1 - ema) / (1 + 2 * alpha * ema - ema2);
    k.a0 = g;
    k.a1 = g * ema * (alpha - 1);
    k.a2 = g * ema * (alpha + 1);
    k.a3 = -g * ema2;
  } break;
  case 1: {
    // Opposite weights cancel on a constant; the scale gives 1 on a ramp that rises by 1 per step,
    // away from the ends.
    const double a = (1 - ema) * (1 - ema) * (-ema * (1 - ema)) / ((2 * ema + 2) * ema);
    k.a0 = 0;
    k.a1 = a;
    k.a2 = -a;
    k.a3 = 0;
  } break;
  default: {
    const double ema3 = ema * ema * ema;
    const double kn = -2 * (-1 + 3 * ema - 3 * ema * ema + ema3) / (3 * ema + 1 + 3 * ema * ema + ema3);
    // With this g the four weights sum to zero, so a constant line gives 0.
    const double g = (1 - ema2) * alpha / (2 * alpha * ema);
    k.a0 = kn;
    k.a1 = -kn * (1 + g) * ema;
    k.a2 = kn * (1 - g) * ema;
    k.a3 = -kn * ema2;
  }
  }
  // Equals (1 - ema)^2, which is above zero while ema is below 1.
  const double denominator = (k.b1 + 1) + k.b2;
  k.coefp = (k.a0 + k.a1) / denominator;
  k.coefn = (k.a2 + k.a3) / denominator;
  return k;
}

// L lines (line l: p[l + n * stride], n < N); `causal` holds N * L doubles.
template<typename T, int L>
void deriche_lines(T *p, const deriche_coefficients &k, int N, std::uint64_t stride, bool is_neumann,
                   double *causal) {
  // The state before the first value: Neumann acts as if that value had repeated forever,
  // otherwise zeros precede the line. N must be at least 1.
  double xm1[L], ym1[L], ym2[L];
  for (int l = 0; l < L; ++l) {
    const double x0 = (double)p[l];
    xm1[l] = is_neumann ? x0 : 0;
    ym1[l] = ym2[l] = is_neumann ? k.coefp * x0 : 0;
  }
  for (int m = 0; m < N; ++m) {
    const T *const q = p + (std::uint64_t)m * stride;
    double *const y = causal + (std::size_t)m * L;
    for (int l = 0; l < L; ++l) {
      const double x = (double)q[l];
      const double v = k.a0 * x + k.a1 * xm1[l] - k.b1 * ym1[l] - k.b2 * ym2[l];
      y[l] = v;
      xm1[l] = x;
      ym2[l] = ym1[l];
      ym1[l] = v;
    }
  }
  // The anti-causal pass starts from its own steady state, read from the last values before any is
  // overwritten.
  double xn1[L], xn2[L], zn1[L], zn2[L];
  T *const last = p + (std::uint64_t)(N - 1) * stride;
  for (int l = 0; l < L; ++l) {
    const double xl = (double)last[l];
    xn1[l] = xn2[l] = is_neumann ? xl : 0;
    zn1[l] = zn2[l] = is_neumann ? k.coefn * xl : 0;
  }
  for (int n = N - 1; n >= 0; --n) {
    T *const q = p + (std::uint64_t)n * stride;
    const double *const y = causal + (std::size_t)n * L;
    for (int l = 0; l < L; ++l) {
      const double x = (double)q[l];
      // Uses only values after n, since the causal pass has already counted x[n] through a0.
      const double z = k.a2 * xn1[l] + k.a3 * xn2[l] - k.b1 * zn1[l] - k.b2 * zn2[l];
      // Overwrites the input, so x was read first and is what moves into xn1; the causal results
      // need their own buffer for the same reason.
      q[l] = (T)(y[l] + z);
      xn2[l] = xn1[l];
      xn1[l] = x;
      zn2[l] = zn1[l];
      zn1[l] = z;
    }
  }
}

constexpr int block_lines = 16;

// Filters every line of `img` along the axis `a` (n values long).
template<typename T>
void deriche_along(Kovo<T> &img, char a, unsigned int n, const deriche_coefficients &k, bool is_neumann) {
  // One buffer serves every call, so two calls must not run at once; single lines use just its
  // first n doubles.
  Kovo<double> causal(n, block_lines);  // the causal results of the lines being filtered
  kovo::filter::for_each_line<block_lines>(
    img, a,
    [&](T *p, int N, std::uint64_t stride) {
      deriche_lines<T, block_lines>(p, k, N, stride, is_neumann, causal.data);
    },
    [&](T *p, int N, std::uint64_t stride) {
      deriche_lines<T, 1>(p, k, N, stride, is_neumann, causal.data);
    });
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::deriche(float sigma, unsigned int order, char axis, kovo::boundary boundary_conditions) {
  if (is_empty()) return *this;
  const char a = kovo::filter::axis_of(axis);
  const unsigned int n = kovo::filter::axis_size(*this, a);
  sigma = kovo::filter::percent_of(sigma, n);
  // Smoothing with a tiny or NaN sigma leaves the image as it is, whereas derivatives go on with
  // sigma raised to 0.1.
  if (order == 0 && !(sigma >= 0.1f)) return *this;
  if (order > 2)
    kovo::throw_image<KovoArgumentException>(*this, "deriche(): Invalid specified filter order %u (should be { "
                                             "0=smoothing | 1=1st-derivative | 2=2nd-derivative }).",
                                             order);
  // Any boundary other than dirichlet is handled as Neumann.
  const bool is_neumann = boundary_conditions != kovo::boundary::dirichlet;
  deriche_along(*this, a, n, make_coefficients(sigma, order), is_neumann);
  return *this;
}

// The template body lives in this source file, so another value type needs its own line here to
// link.
#define KOVO_INSTANTIATE_DERICHE(T) template Kovo<T> &Kovo<T>::deriche(float, unsigned int, char, kovo::boundary);
KOVO_INSTANTIATE_DERICHE(float)
KOVO_INSTANTIATE_DERICHE(double)
#undef KOVO_INSTANTIATE_DERICHE

} // namespace kovo_library
