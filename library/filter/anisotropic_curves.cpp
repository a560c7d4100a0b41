// The curve mode of the smoothing along a tensor field: for every direction
// of a fan, the field turns the direction into a step of length dl at every
// pixel; every pixel then averages the image along the curve that starts
// at it and follows the steps (nearest, linear or midpoint steps), with
// Gaussian or unit weights. The mean over the directions, clamped to the
// input's range, replaces the image once every direction is done.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "library/filter/anisotropic.h"
#include "library/filter/correlate_impl.h"

namespace kovo_library {
namespace kovo {
namespace filter {
namespace anisotropic {

namespace {

// A point for linear interpolation: the pixel indices of the lower and
// upper corners (4 in 2-D, 8 in 3-D, x fastest, then y, then z) and the
// fractional parts. Each coordinate is clamped into [0, size - 1] (a
// coordinate not above 0, NaN included, becomes 0); the upper corner is
// the next index only where the fraction is positive.
struct linear_point {
  std::size_t corner[8];
  float fx, fy, fz;
};

struct axis_corners {
  unsigned int lower, upper;
  float fraction;
};

inline axis_corners corners_on(float v, unsigned int size) {
  if (!(v > 0)) return { 0, 0, 0 };
  const float last = (float)(size - 1);
  if (v > last) v = last;
  const unsigned int lower = (unsigned int)v;
  const float fraction = v - (float)lower;
  return { lower, fraction > 0 ? lower + 1 : lower, fraction };
}

template<bool is_3d>
linear_point locate(float X, float Y, float Z, unsigned int w, unsigned int h, unsigned int d) {
  const axis_corners cx = corners_on(X, w), cy = corners_on(Y, h), cz = is_3d ? corners_on(Z, d) : axis_corners{ 0, 0, 0 };
  const std::size_t wh = (std::size_t)w * h;
  linear_point p;
  const unsigned int zs[2] = { cz.lower, cz.upper };
  for (int k = 0; k < (is_3d ? 2 : 1); ++k) {
    const std::size_t o0 = zs[k] * wh + (std::size_t)cy.lower * w, o1 = zs[k] * wh + (std::size_t)cy.upper * w;
    p.corner[4 * k] = o0 + cx.lower;
    p.corner[4 * k + 1] = o0 + cx.upper;
    p.corner[4 * k + 2] = o1 + cx.lower;
    p.corner[4 * k + 3] = o1 + cx.upper;
  }
  p.fx = cx.fraction;
  p.fy = cy.fraction;
  p.fz = cz.fraction;
  return p;
}

// The value at a linear point of values `stride` apart per pixel.
template<bool is_3d, typename T>
T interpolate(const T *v, std::size_t stride, const linear_point &p) {
  const auto plane = [&](int k) {
    const T cc = v[p.corner[k] * stride], nc = v[p.corner[k + 1] * stride], cn = v[p.corner[k + 2] * stride],
            nn = v[p.corner[k + 3] * stride];
    return cc + p.fx * (nc - cc + p.fy * (cc + nn - cn - nc)) + p.fy * (cn - cc);
  };
  const T v0 = plane(0);
  if (!is_3d) return v0;
  return v0 + p.fz * (plane(4) - v0);
}

// The step field of one direction: per pixel the field times (vx, vy[, vz])
// scaled to length dl, and its norm before scaling, interleaved.
template<typename T, bool is_3d>
void make_step_field(const block<const T> &f, T *W, float vx, float vy, float vz, float dl) {
  const std::size_t n = f.voxels();
  const T *const a = f.channel(0), *const b = f.channel(1), *const c = f.channel(2);
  if (!is_3d) {
    for (std::size_t k = 0; k < n; ++k) {
      const T u = a[k] * vx + b[k] * vy, v = b[k] * vx + c[k] * vy;
      const T norm = std::max((T)1e-5, std::sqrt(u * u + v * v)), dln = dl / norm;
      T *const out = W + 3 * k;
      out[0] = u * dln;
      out[1] = v * dln;
      out[2] = norm;
    }
    return;
  }
  const T *const d = f.channel(3), *const e = f.channel(4), *const g = f.channel(5);
  for (std::size_t k = 0; k < n; ++k) {
    const T u = a[k] * vx + b[k] * vy + c[k] * vz, v = b[k] * vx + d[k] * vy + e[k] * vz,
            w = c[k] * vx + e[k] * vy + g[k] * vz;
    const T norm = (T)1e-5 + std::sqrt(u * u + v * v + w * w), dln = dl / norm;
    T *const out = W + 4 * k;
    out[0] = u * dln;
    out[1] = v * dln;
    out[2] = w * dln;
    out[3] = norm;
  }
}

// The curves of one direction over a block: adds each pixel's curve
// average (or its own value when the curve is empty) into `res`. Polls the
// abort flag once per row.
template<typename T, int interpolation, bool is_3d>
void trace_curves(const block<T> &img, const T *W, const block<T> &res, const curve_settings &s, T *val,
                  kovo::abort_poll &poll) {
  constexpr unsigned int C = is_3d ? 4 : 3;
  const unsigned int w = img.width, h = img.height, d = img.depth, S = img.spectrum;
  const std::size_t wh = img.plane();
  const float dx1 = (float)(w - 1), dy1 = (float)(h - 1), dz1 = (float)(d - 1), k = std::sqrt(2 * s.amplitude);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y) {
      poll(w);
      for (unsigned int x = 0; x < w; ++x) {
        const std::size_t pixel = z * wh + (std::size_t)y * w + x;
        std::fill(val, val + S, (T)0);
        const float fsigma = (float)W[pixel * C + C - 1] * k, length = s.precision * fsigma;
        float sum = 0, l = 0, X = (float)x, Y = (float)y, Z = (float)z;
        while (l < length && X >= 0 && X <= dx1 && Y >= 0 && Y <= dy1 && (!is_3d || (Z >= 0 && Z <= dz1))) {
          const float weight = s.fast_approx ? 1.f : std::exp(-0.5f * l * l / (fsigma * fsigma));
          T u, v, wz = 0;
          if (interpolation == 0) {
            const std::size_t q = (is_3d ? (std::size_t)(Z + 0.5f) * wh : 0) + (std::size_t)(Y + 0.5f) * w +
                                  (std::size_t)(X + 0.5f);
            for (unsigned int c = 0; c < S; ++c) val[c] += weight * img.channel(c)[q];
            u = W[q * C];
            v = W[q * C + 1];
            if (is_3d) wz = W[q * C + 2];
          } else {
            const linear_point p = locate<is_3d>(X, Y, Z, w, h, d);
            for (unsigned int c = 0; c < S; ++c) val[c] += weight * interpolate<is_3d>(img.channel(c), 1, p);
            u = interpolate<is_3d>(W, C, p);
            v = interpolate<is_3d>(W + 1, C, p);
            if (is_3d) wz = interpolate<is_3d>(W + 2, C, p);
            if (interpolation == 2) {
              const linear_point m = locate<is_3d>(X + 0.5f * (float)u, Y + 0.5f * (float)v, Z + 0.5f * (float)wz, w,
                                                   h, d);
              u = interpolate<is_3d>(W, C, m);
              v = interpolate<is_3d>(W + 1, C, m);
              if (is_3d) wz = interpolate<is_3d>(W + 2, C, m);
            }
          }
          sum += weight;
          X += (float)u;
          Y += (float)v;
          if (is_3d) Z += (float)wz;
          const float next = l + s.dl;
          if (next == l) break;
          l = next;
        }
        for (unsigned int c = 0; c < S; ++c)
          res.channel(c)[pixel] += sum > 0 ? val[c] / sum : img.channel(c)[pixel];
      }
    }
}

template<typename T, bool is_3d>
void trace_by_interpolation(const block<T> &img, const T *W, const block<T> &res, const curve_settings &s, T *val,
                            kovo::abort_poll &poll) {
  if (s.interpolation == 0) trace_curves<T, 0, is_3d>(img, W, res, s, val, poll);
  else if (s.interpolation == 1) trace_curves<T, 1, is_3d>(img, W, res, s, val, poll);
  else trace_curves<T, 2, is_3d>(img, W, res, s, val, poll);
}

// Smallest and largest value of a block.
template<typename T>
std::pair<T, T> block_range(const block<T> &b) {
  T lowest = *b.data, highest = lowest;
  for (unsigned int c = 0; c < b.spectrum; ++c) {
    const T *const v = b.channel(c);
    for (std::size_t k = 0; k < b.voxels(); ++k) {
      lowest = std::min(lowest, v[k]);
      highest = std::max(highest, v[k]);
    }
  }
  return { lowest, highest };
}

} // namespace

template<typename T>
void smooth_along_curves(Kovo<T> &img, const Kovo<T> &field, bool by_slice, const curve_settings &s,
                         kovo::abort_poll &poll) {
  const bool is_3d = field.spectrum == 6;
  const unsigned int blocks = by_slice ? img.depth : 1;
  Kovo<T> res(img.width, img.height, img.depth, img.spectrum, (T)0);
  Kovo<T> W(is_3d ? 4 : 3, img.width, img.height, by_slice ? 1 : img.depth), val(img.spectrum, 1, 1, 1, (T)0);
  std::vector<std::pair<T, T>> ranges(blocks);
  unsigned int N = 0;
  for (unsigned int b = 0; b < blocks; ++b) {
    const block<T> ib = block_of<T>(img, by_slice, b), rb = block_of<T>(res, by_slice, b);
    const block<const T> fb = block_of<const T>(field, by_slice, b);
    if (by_slice) ranges[b] = block_range(ib);
    else {
      T lowest = 0;
      const T highest = img.max_min(lowest);
      ranges[b] = { lowest, highest };
    }
    N = for_each_direction(s.da, is_3d, [&](float vx, float vy, float vz) {
      if (is_3d) make_step_field<T, true>(fb, W.data, vx, vy, vz, s.dl);
      else make_step_field<T, false>(fb, W.data, vx, vy, vz, s.dl);
      poll(0);
      if (is_3d) trace_by_interpolation<T, true>(ib, W.data, rb, s, val.data, poll);
      else trace_by_interpolation<T, false>(ib, W.data, rb, s, val.data, poll);
    });
  }
  for (unsigned int b = 0; b < blocks; ++b) {
    const block<T> ib = block_of<T>(img, by_slice, b), rb = block_of<T>(res, by_slice, b);
    const T lowest = ranges[b].first, highest = ranges[b].second;
    for (unsigned int c = 0; c < img.spectrum; ++c) {
      T *const out = ib.channel(c);
      const T *const sum = rb.channel(c);
      for (std::size_t k = 0; k < ib.voxels(); ++k) {
        const T v = sum[k] / (T)N;
        out[k] = v < lowest ? lowest : std::min(v, highest);
      }
    }
  }
}

#define KOVO_INSTANTIATE_CURVES(T) \
  template void smooth_along_curves(Kovo<T> &, const Kovo<T> &, bool, const curve_settings &, \
                                    kovo::abort_poll &);
KOVO_INSTANTIATE_CURVES(float)
KOVO_INSTANTIATE_CURVES(double)
#undef KOVO_INSTANTIATE_CURVES

} // namespace anisotropic
} // namespace filter
} // namespace kovo
} // namespace kovo_library
