// Shifting: the content of an image moved along its four axes by a
// displacement, the values that enter taken by a boundary rule. Whole
// offsets move blocks of memory in place; real offsets interpolate linearly
// along the fewest axes that cover the non-zero offsets.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "library/core/list.h"
#include "library/geom/sampling_rules.h"

namespace kovo_library {
namespace {

using kovo::sample_axis;
using kovo::sampling::reflect;
typedef std::int64_t i64;

// Moves `groups` runs of N units of U values each (a run every N * U
// values) by d units under a boundary rule. False when dirichlet would
// clear everything.
template<typename T>
bool shift_units(T *data, std::size_t groups, i64 N, std::size_t U, i64 d, unsigned int boundary) {
  const std::size_t run = (std::size_t)N * U;
  auto units = [U](i64 n) { return (std::size_t)n * U; };
  if (boundary == 1) {  // neumann: unit i takes old unit clamp(i - d)
    const i64 n = std::min<i64>(d < 0 ? -d : d, N - 1);
    if (!n) return true;
    for (std::size_t g = 0; g < groups; ++g) {
      T *const p = data + g * run;
      if (d > 0) {
        std::memmove((void *)(p + units(n)), (const void *)p, units(N - n) * sizeof(T));
        for (i64 k = 1; k < n; ++k) std::memcpy((void *)(p + units(k)), (const void *)p, U * sizeof(T));
      } else {
        std::memmove((void *)p, (const void *)(p + units(n)), units(N - n) * sizeof(T));
        for (i64 k = N - n; k < N - 1; ++k)
          std::memcpy((void *)(p + units(k)), (const void *)(p + units(N - 1)), U * sizeof(T));
      }
    }
    return true;
  }
  if (boundary == 2) {  // periodic: rotated the shorter way round
    const i64 m = d > 0 ? (d % N ? N - d % N : 0) : (-d) % N, e = m <= N / 2 ? m : m - N, a = e < 0 ? -e : e;
    if (!e) return true;
    const std::unique_ptr<T[]> spare(new T[units(a)]);
    for (std::size_t g = 0; g < groups; ++g) {
      T *const p = data + g * run;
      if (e > 0) {
        std::memcpy((void *)spare.get(), (const void *)p, units(a) * sizeof(T));
        std::memmove((void *)p, (const void *)(p + units(a)), units(N - a) * sizeof(T));
        std::memcpy((void *)(p + units(N - a)), (const void *)spare.get(), units(a) * sizeof(T));
      } else {
        std::memcpy((void *)spare.get(), (const void *)(p + units(N - a)), units(a) * sizeof(T));
        std::memmove((void *)(p + units(a)), (const void *)p, units(N - a) * sizeof(T));
        std::memcpy((void *)p, (const void *)spare.get(), units(a) * sizeof(T));
      }
    }
    return true;
  }
  // dirichlet
  const i64 a = d < 0 ? -d : d;
  if (a >= N) return false;
  for (std::size_t g = 0; g < groups; ++g) {
    T *const p = data + g * run;
    if (d > 0) {
      std::memmove((void *)(p + units(a)), (const void *)p, units(N - a) * sizeof(T));
      std::fill(p, p + units(a), (T)0);
    } else {
      std::memmove((void *)p, (const void *)(p + units(a)), units(N - a) * sizeof(T));
      std::fill(p + units(N - a), p + run, (T)0);
    }
  }
  return true;
}

// Neighbours and weight of one coordinate along an axis of n values under
// a boundary rule; a neighbour outside (dirichlet) is -1.
struct axis_step {
  i64 i0, i1;
  float t;
};

axis_step step_of(float u, int n, unsigned int boundary) {
  sample_axis a;
  if (boundary == 0) {
    a = sample_axis::dirichlet(u);
    return { a.i >= 0 && a.i < n ? a.i : -1, a.next >= 0 && a.next < n ? a.next : -1, a.d };
  }
  if (boundary == 2) a = sample_axis::periodic(u, n);
  else a = sample_axis::neumann(boundary == 3 ? reflect(u, n) : u, n);
  return { a.i, a.next, a.d };
}

// The steps of every index along an axis of n values shifted by d (the
// index itself when the axis is not interpolated).
std::vector<axis_step> axis_steps(unsigned int n, float d, bool interpolated, unsigned int boundary) {
  std::vector<axis_step> steps(n);
  for (unsigned int k = 0; k < n; ++k)
    steps[k] = interpolated ? step_of((float)k - d, (int)n, boundary) : axis_step{ k, k, 0.f };
  return steps;
}

// Interpolates `src` into `res` (of the same size) along the steps of each
// axis, the first `dims` axes interpolated.
template<typename T>
void shift_by_steps(const Kovo<T> &src, const std::vector<axis_step> (&steps)[4], int dims, Kovo<T> &res) {
  typedef typename Kovo<T>::sample_type S;
  const unsigned int width = src.width, height = src.height, depth = src.depth, spectrum = src.spectrum;
  const T *const data = src.data;
  const std::size_t W = width, WH = W * height, WHD = WH * depth;
  auto read = [&](i64 x, i64 y, i64 z, i64 c) -> S {
    return x < 0 || y < 0 || z < 0 || c < 0 ? (S)0 : (S)data[(std::size_t)x + W * y + WH * z + WHD * c];
  };
  // One loop nest per number of interpolated axes.
  auto run = [&](auto dims_constant) {
    constexpr int D = decltype(dims_constant)::value;
    T *out = res.data;
    for (unsigned int c = 0; c < spectrum; ++c)
      for (unsigned int z = 0; z < depth; ++z)
        for (unsigned int y = 0; y < height; ++y) {
          const axis_step &sy = steps[1][y], &sz = steps[2][z], &sc = steps[3][c];
          for (unsigned int x = 0; x < width; ++x, ++out) {
            const axis_step &sx = steps[0][x];
            S v;
            if constexpr (D == 1) {
              const S a = read(sx.i0, sy.i0, sz.i0, sc.i0);
              v = a + sx.t * (read(sx.i1, sy.i0, sz.i0, sc.i0) - a);
            } else if constexpr (D == 2) {
              const S Icc = read(sx.i0, sy.i0, sz.i0, sc.i0), Inc = read(sx.i1, sy.i0, sz.i0, sc.i0),
                      Icn = read(sx.i0, sy.i1, sz.i0, sc.i0), Inn = read(sx.i1, sy.i1, sz.i0, sc.i0);
              v = Icc + sy.t * (Icn - Icc) + sx.t * ((Inc - Icc) + sy.t * (Icc + Inn - Icn - Inc));
            } else {
              // Multilinear over the 8 (3-D) or 16 (4-D) corners.
              const axis_step *s[4] = { &sx, &sy, &sz, &sc };
              v = 0;
              for (unsigned int corner = 0; corner < (1U << D); ++corner) {
                i64 p[4];
                float w = 1;
                for (int k = 0; k < 4; ++k) {
                  const bool upper = (corner >> k) & 1;
                  p[k] = upper ? s[k]->i1 : s[k]->i0;
                  w *= upper ? s[k]->t : 1 - s[k]->t;
                }
                if (w != 0) v += w * read(p[0], p[1], p[2], p[3]);
              }
            }
            *out = (T)v;
          }
        }
  };
  switch (dims) {
  case 1: run(std::integral_constant<int, 1>()); break;
  case 2: run(std::integral_constant<int, 2>()); break;
  case 3: run(std::integral_constant<int, 3>()); break;
  default: run(std::integral_constant<int, 4>()); break;
  }
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::shift(int dx, int dy, int dz, int dc, kovo::boundary boundary_rule) {
  const unsigned int boundary_conditions = kovo::boundary_code(boundary_rule);
  if (is_empty()) return *this;
  const i64 n[4] = { width, height, depth, spectrum }, d[4] = { dx, dy, dz, dc };
  if (boundary_conditions == 3) {
    // Mirror repeats with the period 2N: the offset is reduced first, so
    // that the corners fit the crop's arguments.
    i64 lo[4], hi[4];
    for (int k = 0; k < 4; ++k) {
      i64 r = d[k] % (2 * n[k]);
      if (r < 0) r += 2 * n[k];
      lo[k] = -r;
      hi[k] = n[k] - r - 1;
      if (lo[k] < INT32_MIN || hi[k] > INT32_MAX)
        kovo::throw_image<KovoArgumentException>(*this, "shift(): Image too large for a mirror shift.");
    }
    Kovo<T> res = get_crop((int)lo[0], (int)lo[1], (int)lo[2], (int)lo[3], (int)hi[0], (int)hi[1], (int)hi[2],
                           (int)hi[3], kovo::boundary::mirror);
    if (res.is_shared || is_shared) std::memcpy((void *)data, (const void *)res.data, size() * sizeof(T));
    else swap(res);
    return *this;
  }
  const unsigned int rule = boundary_conditions == 1 || boundary_conditions == 2 ? boundary_conditions : 0;
  std::size_t unit = 1;
  for (int k = 0; k < 4; ++k) {
    if (d[k]) {
      if (!shift_units(data, size() / (unit * (std::size_t)n[k]), n[k], unit, d[k], rule)) {
        fill((T)0);
        return *this;
      }
    }
    unit *= (std::size_t)n[k];
  }
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_shift(float dx, float dy, float dz, float dc, kovo::boundary boundary_rule) const {
  const unsigned int boundary_conditions = kovo::boundary_code(boundary_rule);
  if (is_empty()) return Kovo<T>();
  const unsigned int rule = boundary_conditions <= 3 ? boundary_conditions : 0;
  // Interpolated axes: up to the last one with a non-zero offset (a NaN
  // offset counts as 0).
  const float d[4] = { dx, dy, dz, dc };
  int dims = 1;
  for (int k = 3; k > 0; --k)
    if (d[k] > 0 || d[k] < 0) {
      dims = k + 1;
      break;
    }
  const unsigned int n[4] = { width, height, depth, spectrum };
  std::vector<axis_step> steps[4];
  for (int k = 0; k < 4; ++k) steps[k] = axis_steps(n[k], d[k], k < dims, rule);
  Kovo<T> res(width, height, depth, spectrum);
  shift_by_steps(*this, steps, dims, res);
  return res;
}

#define KOVO_INSTANTIATE_SHIFT(T) template Kovo<T> &Kovo<T>::shift(int, int, int, int, kovo::boundary);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_SHIFT)
#undef KOVO_INSTANTIATE_SHIFT
template Kovo<float> Kovo<float>::get_shift(float, float, float, float, kovo::boundary) const;
template Kovo<double> Kovo<double>::get_shift(float, float, float, float, kovo::boundary) const;

} // namespace kovo_library
