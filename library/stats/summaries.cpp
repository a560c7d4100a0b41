// Summaries of all values of an image, in buffer order: the median, the L2
// norm and the 14 statistics (extremes with their positions, mean,
// variance, sum, product). The image is never changed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "library/core/list.h"

namespace kovo_library {

namespace {
  // Order of the values for selection: NaN after every number.
  template<typename T> bool value_less(const T &a, const T &b) {
    return a < b || (a == a && b != b);
  }
  // A value squared in its own type (integers wrap, without overflow).
  template<typename T>
  typename std::enable_if<std::is_floating_point<T>::value, T>::type square(T v) { return v * v; }
  template<typename T>
  typename std::enable_if<!std::is_floating_point<T>::value, T>::type square(T v) {
    const std::uint64_t u = (std::uint64_t)(std::int64_t)v;
    return (T)(u * u);
  }
} // namespace

template<typename T>
T Kovo<T>::median() const {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "median(): Empty instance.");
  const std::size_t n = size();
  if (n == 1) return data[0];
  if (n == 2) return (T)((T)(data[0] + data[1]) * 0.5);
  // Selection on a copy (a small one stays on the stack).
  T small[16] = {};
  Kovo<T> large;
  T *values = small;
  if (n > 16) { large.assign(data, width, height, depth, spectrum); values = large.data; }
  else std::copy(data, data + n, small);
  const std::size_t k = n / 2;
  std::nth_element(values, values + k, values + n, value_less<T>);
  const T upper = values[k];
  if (n % 2) return upper;
  const T lower = *std::max_element(values, values + k, value_less<T>);
  return (T)((T)(lower + upper) * 0.5);
}

template<typename T>
double Kovo<T>::magnitude() const {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "magnitude(): Empty instance.");
  double sum = 0;
  for (const T *p = data, *const e = data + size(); p < e; ++p) sum += (double)square<T>(*p);
  return std::sqrt(sum);
}

template<typename T>
Kovo<double> Kovo<T>::get_stats() const {
  Kovo<double> res;
  if (is_empty()) return res;
  const std::size_t n = size();
  T vmin = data[0], vmax = data[0];
  std::size_t omin = 0, omax = 0;
  double sum = 0, sum2 = 0, prod = (double)data[0];
  for (std::size_t o = 0; o < n; ++o) {
    const T v = data[o];
    if (v < vmin) { vmin = v; omin = o; }
    if (v > vmax) { vmax = v; omax = o; }
    const double dv = (double)v;
    sum += dv;
    sum2 += dv * dv;
    if (o) prod *= dv;
  }
  const double mean = sum / (double)n;
  double variance = n > 1 ? (sum2 - sum * sum / (double)n) / (double)(n - 1) : 0;
  if (variance < 0) variance = 0;
  res.assign(1, 14, 1, 1);
  double *const r = res.data;
  r[0] = (double)vmin;
  r[1] = (double)vmax;
  r[2] = mean;
  r[3] = variance;
  const std::size_t w = width, wh = w * height, whd = wh * depth;
  const std::size_t offs[2] = { omin, omax };
  for (int k = 0; k < 2; ++k) {
    const std::size_t o = offs[k];
    r[4 + 4 * k] = (double)(o % w);
    r[5 + 4 * k] = (double)((o / w) % height);
    r[6 + 4 * k] = (double)((o / wh) % depth);
    r[7 + 4 * k] = (double)(o / whd);
  }
  r[12] = sum;
  r[13] = prod;
  return res;
}

#define KOVO_INSTANTIATE_STATS(T) \
  template T Kovo<T>::median() const; \
  template double Kovo<T>::magnitude() const; \
  template Kovo<double> Kovo<T>::get_stats() const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_STATS)
#undef KOVO_INSTANTIATE_STATS

} // namespace kovo_library
