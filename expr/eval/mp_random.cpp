// Evaluation primitives of the random numbers: the uniform draw of u and
// u(), the Gaussian draw of g (polar method) and the seeding of srand().
// Each parser draws from its own state (rng_state), taken from the library
// state when the parser is built; one step is state*1103515245 + 12345
// modulo 2^64 and the draw is the low 32 bits of the new state.
#include <cmath>
#include <cstdint>
#include <sys/time.h>
#include <unistd.h>

#include "expr/mp_primitives.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {
  // 1/(2^32-1) and 2/(2^32-1) to double precision.
  const double U1 = 2.3283064370807974e-10, U2 = 4.656612874161595e-10;

  std::uint32_t step(kovo_uint64 &state) {
    state = state * 1103515245ULL + 12345ULL;
    return (std::uint32_t)state;
  }
} // namespace

// [mp_u, res, a, b]: a uniform value in [a, b].
MP_DEF(mp_u) {
  const double a = _mp_arg(2), b = _mp_arg(3);
  const double r = (double)step(mp.rng_state);
  return ((b - a) * U1) * r + a;
}

// [mp_g, res]: a standard normal value.
MP_DEF(mp_g) {
  double x2, w;
  do {
    const double x1 = (double)step(mp.rng_state) * U2 - 1;
    x2 = (double)step(mp.rng_state) * U2 - 1;
    w = x1 * x1 + x2 * x2;
  } while (w <= 0 || w >= 1);
  return std::sqrt((std::log(w) * -2) / w) * x2;
}

// [mp_srand, res, seed]: the state becomes the seed truncated toward zero,
// modulo 2^64 (a negative seed gives its two's complement); NaN and the
// infinities give the state 0.
MP_DEF(mp_srand) {
  const double seed = _mp_arg(2);
  kovo_uint64 state = 0;
  if (std::isfinite(seed)) {
    const double two64 = 18446744073709551616.0;
    const double v = std::fmod(std::trunc(seed), two64);  // |v| < 2^64, exact
    state = v >= 0 ? (kovo_uint64)v : (kovo_uint64)0 - (kovo_uint64)(-v);
  }
  mp.rng_state = state;
  return std::nan("");
}

// [mp_srand0, res]: seeds from the time of day (ms) and the process id.
MP_DEF(mp_srand0) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  mp.rng_state = (kovo_uint64)tv.tv_sec * 1000ULL + (kovo_uint64)(tv.tv_usec / 1000) +
    (kovo_uint64)getpid();
  return std::nan("");
}

KOVO_MP_RANDOM(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
