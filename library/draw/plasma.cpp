// The plasma cloud: random midpoint displacement over every plane of the
// image, wrapping around its edges, laid over the values it holds.
#include <cfloat>

#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;

inline i64 wrap(i64 v, i64 n) {
  const i64 r = v % n;
  return r < 0 ? r + n : r;
}

// One plane of W x H values, addressed with wrapping coordinates.
template<typename T> struct wrapped_plane {
  T *data;
  i64 W, H;
  T &operator()(i64 x, i64 y) const { return data[wrap(y, H) * W + wrap(x, W)]; }
};

// One pass of a level of cell size s: for rows from y0 and columns from
// x0, stepping by s, the point (x + h, y + h) becomes the mean of its four
// neighbours plus a random displacement of amplitude t. The neighbours are
// the cell's corners (square pass) or the points h away along the axes.
template<typename T>
void plasma_pass(const wrapped_plane<T> &p, i64 s, i64 y0, i64 x0, bool corners, float t, std::uint64_t &state) {
  const i64 h = s / 2;
  for (i64 y = y0; y < p.H; y += s)
    for (i64 x = x0; x < p.W; x += s) {
      float a, b, c, d;
      if (corners) {
        a = (float)p(x, y), b = (float)p(x + s, y), c = (float)p(x, y + s), d = (float)p(x + s, y + s);
      } else {
        a = (float)p(x, y + h), b = (float)p(x + s, y + h), c = (float)p(x + h, y), d = (float)p(x + h, y + s);
      }
      const float mean = (a + b + c + d) / 4;
      const double r = 2.0 * kovo::rand_uint(state) / 4294967295.0 - 1;
      double v = (double)mean + r * (double)t;
      v = v > FLT_MAX ? FLT_MAX : v < -FLT_MAX ? -FLT_MAX : v;
      p(x + h, y + h) = draw_detail::store<T>((draw_detail::real_t<T>)v);
    }
}

} // namespace

template<typename T> Kovo<T> &Kovo<T>::draw_plasma(float alpha, float beta, unsigned int scale) {
  if (is_empty()) return *this;
  std::uint64_t state;
  {
    kovo::mutex_guard lock(kovo::kovo_lock::random_generator);
    kovo::rand_uint(kovo::rng());
    state = kovo::rng();
  }
  if (scale && scale < 31) {
    const i64 s0 = (i64)1 << scale;
    for (unsigned int c = 0; c < spectrum; ++c)
      for (unsigned int z = 0; z < depth; ++z) {
        const wrapped_plane<T> p{ data + offset(0, 0, z, c), (i64)width, (i64)height };
        for (i64 s = s0; s >= 2; s /= 2) {
          const i64 h = s / 2;
          const float t = alpha * (float)s + beta;
          plasma_pass(p, s, 0, 0, true, t, state);
          plasma_pass(p, s, -h, 0, false, t, state);
          plasma_pass(p, s, 0, -h, false, t, state);
          plasma_pass(p, s, -h, -h, false, t, state);
        }
      }
  }
  kovo::srand(state);
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T) template Kovo<T> &Kovo<T>::draw_plasma(float, float, unsigned int);
KOVO_DRAW_FOR_EACH_IMAGE_TYPE(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
