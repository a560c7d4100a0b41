// Resizing pass by interpolation, for 2 <= n < m: linear, cubic
// (Catmull-Rom) or lanczos (a = 2) between the source values around
// accumulated positions. The step is (n - 1) / (m - 1) with boundary
// conditions 0 (the ends map onto the ends) and n / m otherwise (the last
// results repeat the last value); neighbours outside the line are clamped.
// Values are computed in double precision; cubic and lanczos values are
// clamped to the pixel type's range before they are stored.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "library/format/format_detail.h"
#include "library/geom/resize_pass.h"

namespace kovo_library {
namespace resize_pass {
namespace {

// The lanczos kernel of radius 2, in single precision whatever the image.
float lanczos2(double argument) {
  const float x = (float)argument;
  if (x <= -2 || x >= 2) return 0;
  if (x == 0) return 1;
  const float px = 3.1415927f * x, px2 = 1.5707964f * x;
  return std::sin(px) * std::sin(px2) / (px * px2);
}

// Per result index: the four neighbours' indices (i - 1, i, i + 1, i + 2,
// clamped to the line), the fraction t, and for lanczos the four weights
// and their sum.
struct pass_tables {
  Kovo<unsigned int> neighbours;
  Kovo<double> fraction, weights;
};

pass_tables make_tables(std::size_t n, unsigned int m, int mode, unsigned int boundary_conditions) {
  pass_tables tb;
  tb.neighbours.assign(4, m);
  tb.fraction.assign(m);
  if (mode == 6) tb.weights.assign(5, m);
  const double step = boundary_conditions ? (double)n / m : (double)(n - 1) / (m - 1), last = (double)(n - 1);
  const std::int64_t high = (std::int64_t)n - 1;
  double p = 0;
  for (unsigned int k = 0; k < m; ++k) {
    const std::int64_t i = (std::int64_t)std::floor(p);
    const double t = p - (double)i;
    unsigned int *const nb = tb.neighbours.data + 4 * (std::size_t)k;
    for (int d = 0; d < 4; ++d) {
      const std::int64_t j = i - 1 + d;
      nb[d] = (unsigned int)(j < 0 ? 0 : j > high ? high : j);
    }
    tb.fraction[k] = t;
    if (mode == 6) {
      double *const w = tb.weights.data + 5 * (std::size_t)k;
      w[0] = lanczos2(t + 1);
      w[1] = lanczos2(t);
      w[2] = lanczos2(t - 1);
      w[3] = lanczos2(t - 2);
      w[4] = w[0] + w[1] + w[2] + w[3];
    }
    p = std::min(p + step, last);
  }
  return tb;
}

template<int Mode> struct kernel;
template<> struct kernel<3> {
  static constexpr bool clamps = false;
  static double value(double, double b, double c, double, double t, const double *) { return b + t * (c - b); }
};
template<> struct kernel<5> {
  static constexpr bool clamps = true;
  static double value(double a, double b, double c, double d, double t, const double *) {
    return b + 0.5 * t * ((c - a) + t * ((2 * a - 5 * b + 4 * c - d) + t * (3 * (b - c) - a + d)));
  }
};
template<> struct kernel<6> {
  static constexpr bool clamps = true;
  static double value(double a, double b, double c, double d, double, const double *w) {
    return (w[0] * a + w[1] * b + w[2] * c + w[3] * d) / w[4];
  }
};

template<int Mode> inline const double *weights_of(const pass_tables &tb, unsigned int k) {
  return Mode == 6 ? tb.weights.data + 5 * (std::size_t)k : nullptr;
}

template<typename T, int Mode> inline T store(double v) {
  if (kernel<Mode>::clamps) {
    const double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
    v = v < lo ? lo : v > hi ? hi : v;
  }
  return format_detail::convert_value<T>(v);
}

template<typename T, int Mode>
void interpolate_lines(const T *src, T *dst, const axis_layout &l, unsigned int m, const pass_tables &tb) {
  for (std::size_t o = 0; o < l.outer; ++o, src += l.n, dst += m) {
    const unsigned int *nb = tb.neighbours.data;
    for (unsigned int k = 0; k < m; ++k, nb += 4)
      dst[k] = store<T, Mode>(kernel<Mode>::value((double)src[nb[0]], (double)src[nb[1]], (double)src[nb[2]],
                                                  (double)src[nb[3]], tb.fraction[k], weights_of<Mode>(tb, k)));
  }
}

// Whole rows (slices, channels) at once: each result row combines up to
// four source rows with the same fraction.
template<typename T, int Mode>
void interpolate_blocks(const T *src, T *dst, const axis_layout &l, unsigned int m, const pass_tables &tb) {
  for (std::size_t o = 0; o < l.outer; ++o, src += l.n * l.inner) {
    const unsigned int *nb = tb.neighbours.data;
    for (unsigned int k = 0; k < m; ++k, nb += 4, dst += l.inner) {
      const T *__restrict a = src + (std::size_t)nb[0] * l.inner, *__restrict b = src + (std::size_t)nb[1] * l.inner,
                          *__restrict c = src + (std::size_t)nb[2] * l.inner,
                          *__restrict d = src + (std::size_t)nb[3] * l.inner;
      const double t = tb.fraction[k], *const w = weights_of<Mode>(tb, k);
      T *__restrict out = dst;
      for (std::size_t r = 0; r < l.inner; ++r)
        out[r] = store<T, Mode>(kernel<Mode>::value((double)a[r], (double)b[r], (double)c[r], (double)d[r], t, w));
    }
  }
}

template<typename T, int Mode>
void run(const Kovo<T> &img, Kovo<T> &res, const axis_layout &l, unsigned int m, const pass_tables &tb) {
  if (l.inner == 1) interpolate_lines<T, Mode>(img.data, res.data, l, m, tb);
  else interpolate_blocks<T, Mode>(img.data, res.data, l, m, tb);
}

} // namespace

template<typename T>
Kovo<T> interpolate(const Kovo<T> &img, int axis, unsigned int m, int mode, unsigned int boundary_conditions) {
  const axis_layout l = layout_of(img, axis);
  Kovo<T> res = with_extent(img, axis, m);
  const pass_tables tb = make_tables(l.n, m, mode, boundary_conditions);
  switch (mode) {
  case 3: run<T, 3>(img, res, l, m, tb); break;
  case 5: run<T, 5>(img, res, l, m, tb); break;
  default: run<T, 6>(img, res, l, m, tb); break;
  }
  return res;
}

#define KOVO_INSTANTIATE_RESIZE_INTERPOLATE(T) \
  template Kovo<T> interpolate(const Kovo<T> &, int, unsigned int, int, unsigned int);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE_INTERPOLATE)
#undef KOVO_INSTANTIATE_RESIZE_INTERPOLATE

} // namespace resize_pass
} // namespace kovo_library
