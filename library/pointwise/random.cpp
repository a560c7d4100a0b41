// Random values from the library generator: uniform random images and the
// five noise models. Both take the generator over in one locked step, draw
// on a private copy of its state, last value first, and store the state
// back at the end, so a seeded run is reproducible (and when an abort stops
// the drawing). Values are visited in blocks that each poll first.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "library/core/abort.h"
#include "library/kovo.h"

namespace kovo_library {
namespace {

// 1/4294967295, 2/4294967295 and 100/4294967295 as doubles.
constexpr double unit_scale = 1.0 / 4294967295.0;
constexpr double signed_scale = 2.0 / 4294967295.0;
constexpr double percent_scale = 100.0 / 4294967295.0;

// Takes the library state after one discarded step, and gives it back.
std::uint64_t take_generator() {
  kovo::mutex_guard lock(kovo::kovo_lock::random_generator);
  kovo::rand_uint(kovo::rng());
  return kovo::rng();
}

inline double unit_variate(std::uint64_t &s) { return kovo::rand_uint(s) * unit_scale; }
inline double signed_variate(std::uint64_t &s) { return kovo::rand_uint(s) * signed_scale - 1; }
inline double percent_variate(std::uint64_t &s) { return kovo::rand_uint(s) * percent_scale; }

// Polar method: the accepted pair's second variate and the scale factor
// sqrt(-2 ln(w) / w); the deviate is their product.
struct gaussian_draw {
  double s2, factor;
};
inline gaussian_draw gaussian(std::uint64_t &s) {
  double s1, s2, w;
  do {
    s1 = signed_variate(s);
    s2 = signed_variate(s);
    w = s1 * s1 + s2 * s2;
  } while (w <= 0 || w >= 1);
  return { s2, std::sqrt(-2 * std::log(w) / w) };
}

// The values visited in blocks, first to last or last to first, with the
// poll before each block.
constexpr std::size_t block_values = (std::size_t)1 << 16;

template<typename T, typename Op>
void forward_in_blocks(T *first, T *last, kovo::abort_poll &poll, Op op) {
  for (T *begin = first; begin < last;) {
    T *const end = (std::size_t)(last - begin) > block_values ? begin + block_values : last;
    poll((std::uint64_t)(end - begin));
    for (T *p = begin; p < end; ++p) op(*p);
    begin = end;
  }
}

template<typename T, typename Op>
void backward_in_blocks(T *first, T *last, kovo::abort_poll &poll, Op op) {
  for (T *end = last; end > first;) {
    T *const begin = (std::size_t)(end - first) > block_values ? end - block_values : first;
    poll((std::uint64_t)(end - begin));
    for (T *p = end; p-- > begin;) op(*p);
    end = begin;
  }
}

// Rounded to the pixel type and kept finite.
template<typename T> inline T clamp_finite(double v) {
  const double lim = std::is_same<T, float>::value ? (double)FLT_MAX : DBL_MAX;
  return (T)(v > lim ? lim : v < -lim ? -lim : v);
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_rand(const T &min_value, const T &max_value) const {
  Kovo<T> res(width, height, depth, spectrum);
  kovo::abort_poll poll;
  std::uint64_t state = take_generator();
  const double delta = (double)(T)(max_value - min_value) * unit_scale;
  try {
    backward_in_blocks(res.data, res.data + res.size(), poll,
                       [&](T &v) { v = (T)(kovo::rand_uint(state) * delta + (double)min_value); });
  } catch (...) {
    kovo::srand(state);
    throw;
  }
  kovo::srand(state);
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::noise(double sigma, unsigned int noise_type) {
  if (is_empty()) return *this;
  T nsigma = (T)sigma;
  if (nsigma == 0 && noise_type != 3) return *this;
  kovo::abort_poll poll;
  T m = 0, M = 0;
  if (nsigma < 0 || noise_type == 2) {
    m = M = data[0];
    forward_in_blocks(data, data + size(), poll, [&](const T v) {
      if (v < m) m = v;
      if (v > M) M = v;
    });
  }
  if (nsigma < 0) nsigma = (T)((double)(T)((M - m) * nsigma) * -0.01);
  if (noise_type > 4)
    kovo::throw_image<KovoArgumentException>(
      *this,
      "noise(): Invalid specified noise type %u (should be { 0=gaussian | 1=uniform | 2=salt&pepper | "
      "3=poisson | 4=rician }).",
      noise_type);

  std::uint64_t state = take_generator();
  T *const first = data, *const last = data + size();
  const double dsigma = (double)nsigma;
  try {
    switch (noise_type) {
    case 0: // gaussian
      backward_in_blocks(first, last, poll, [&](T &v) {
        const gaussian_draw g = gaussian(state);
        v = clamp_finite<T>((double)v + (dsigma * g.s2) * g.factor);
      });
      break;
    case 1: // uniform
      backward_in_blocks(first, last, poll,
                         [&](T &v) { v = clamp_finite<T>((double)v + signed_variate(state) * dsigma); });
      break;
    case 2: { // salt and pepper
      const double percent = std::abs(dsigma);
      const T salt = M == m ? (T)(M + 1) : M, pepper = M == m ? (T)(m - 1) : m;
      backward_in_blocks(first, last, poll, [&](T &v) {
        if (percent_variate(state) < percent) v = unit_variate(state) < 0.5 ? salt : pepper;
      });
      break;
    }
    case 3: // poisson
      backward_in_blocks(first, last, poll, [&](T &value) {
        const double v = (double)value;
        if (!(v > 1e-10)) value = 0;
        else if (v > 100) {
          const gaussian_draw g = gaussian(state);
          const double r = (g.s2 * std::sqrt(v)) * g.factor + v;
          value = (T)(unsigned int)(std::uint64_t)kovo::pointwise::to_int64(r);
        } else {
          const double limit = std::exp(-v);
          double q = 1;
          int k = -1;
          do {
            q = (q * unit_scale) * kovo::rand_uint(state);
            ++k;
          } while (q >= limit);
          value = (T)k;
        }
      });
      break;
    default: { // rician
      const T inv_sqrt2 = std::is_same<T, float>::value ? (T)0.70710677f : (T)0.70710678118654752440;
      const T lim = std::is_same<T, float>::value ? (T)FLT_MAX : (T)DBL_MAX;
      backward_in_blocks(first, last, poll, [&](T &v) {
        const T c = (T)(v * inv_sqrt2);
        const gaussian_draw g1 = gaussian(state), g2 = gaussian(state);
        const T a = (T)((double)c + dsigma * (g2.s2 * g2.factor));
        const T b = (T)((double)c + dsigma * (g1.s2 * g1.factor));
        const T r = std::sqrt(a * a + b * b);
        v = r > lim ? lim : r;
      });
      break;
    }
    }
  } catch (...) {
    kovo::srand(state);
    throw;
  }
  kovo::srand(state);
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_noise(double sigma, unsigned int noise_type) const {
  Kovo<T> res(*this, false);
  res.noise(sigma, noise_type);
  return res;
}

#define KOVO_POINTWISE_INSTANTIATE_RANDOM(T) \
  template Kovo<T> Kovo<T>::get_rand(const T &, const T &) const; \
  template Kovo<T> &Kovo<T>::noise(double, unsigned int); \
  template Kovo<T> Kovo<T>::get_noise(double, unsigned int) const;
KOVO_POINTWISE_INSTANTIATE_RANDOM(float)
KOVO_POINTWISE_INSTANTIATE_RANDOM(double)
#undef KOVO_POINTWISE_INSTANTIATE_RANDOM

} // namespace kovo_library
