// Bilateral filter on a grid over space x range: every channel's values are
// splatted into a coarse grid at their position and guide value, the grid
// is smoothed by recursive Gaussians (van Vliet in space; along the range
// van Vliet for 2-D images, Deriche for volumes) and read back by linear
// interpolation at each pixel's own coordinates, sum over count.
#include <algorithm>
#include <cmath>

#include "library/core/list.h"
#include "library/filter/bilateral_grid.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {
namespace {

using kovo::filter::grid_axis;

// The smallest and largest finite guide values; false when there is none.
template<typename T>
bool finite_range(const Kovo<T> &guide, float &lo, float &hi) {
  bool any = false;
  for (const T &value : guide) {
    const float v = (float)value;
    if (!std::isfinite(v)) continue;
    if (!any) { lo = hi = v; any = true; }
    else if (v < lo) lo = v;
    else if (v > hi) hi = v;
  }
  return any;
}

// A grid size as an unsigned size; too large a grid is refused.
template<typename T>
unsigned int grid_size(const Kovo<T> &img, const grid_axis (&axes)[4], int k) {
  if (axes[k].size > 4294967295.0)
    kovo::throw_image<KovoArgumentException>(img, "blur_bilateral(): Specified grid size (%g,%g,%g,%g) is too large.",
                                             axes[0].size, axes[1].size, axes[2].size, axes[3].size);
  return (unsigned int)axes[k].size;
}

// Linear interpolation weights at a real coordinate u of a grid axis: the
// lower node, the upper node (the same one without a fractional part) and
// the weight of the upper node.
struct lerp {
  unsigned int lo, hi;
  float f;
  explicit lerp(float u) : lo((unsigned int)u), hi(lo), f(u - (float)lo) {
    if (f > 0) hi = lo + 1;
  }
};

// One channel through the 2-D grid (n_x x n_y x n_r x 2): channel 0 sums
// values, channel 1 counts.
template<typename T>
void filter_channel_2d(T *values, const T *guide_values, unsigned int W, unsigned int H, const grid_axis (&g)[4],
                       float minimum, Kovo<float> &grid) {
  grid.fill(0);
  const std::size_t gw = grid.width, gwh = gw * grid.height, plane = gwh * grid.depth;
  for (unsigned int y = 0; y < H; ++y) {
    const std::size_t Y = g[1].node((float)y) * gw;
    for (unsigned int x = 0; x < W; ++x) {
      const std::size_t o = (std::size_t)y * W + x;
      const std::size_t cell = g[0].node((float)x) + Y + g[3].node((float)guide_values[o] - minimum) * gwh;
      grid.data[cell] += (float)values[o];
      grid.data[cell + plane] += 1;
    }
  }
  if (grid.width >= 2) grid.vanvliet(g[0].grid_sigma, 0, 'x', kovo::boundary::neumann);
  if (grid.height >= 2) grid.vanvliet(g[1].grid_sigma, 0, 'y', kovo::boundary::neumann);
  if (grid.depth >= 2) grid.vanvliet(g[3].grid_sigma, 0, 'z', kovo::boundary::dirichlet);
  for (unsigned int y = 0; y < H; ++y) {
    const lerp ly(g[1].coordinate((float)y));
    for (unsigned int x = 0; x < W; ++x) {
      const std::size_t o = (std::size_t)y * W + x;
      const lerp lx(g[0].coordinate((float)x)), lr(g[3].coordinate((float)guide_values[o] - minimum));
      float sum[2];
      for (int k = 0; k < 2; ++k) {
        const float *const q = grid.data + k * plane;
        auto at = [&](unsigned int i, unsigned int j, unsigned int r) { return q[i + j * gw + r * gwh]; };
        const float c00 = at(lx.lo, ly.lo, lr.lo) * (1 - lx.f) + at(lx.hi, ly.lo, lr.lo) * lx.f,
                    c10 = at(lx.lo, ly.hi, lr.lo) * (1 - lx.f) + at(lx.hi, ly.hi, lr.lo) * lx.f,
                    c01 = at(lx.lo, ly.lo, lr.hi) * (1 - lx.f) + at(lx.hi, ly.lo, lr.hi) * lx.f,
                    c11 = at(lx.lo, ly.hi, lr.hi) * (1 - lx.f) + at(lx.hi, ly.hi, lr.hi) * lx.f;
        const float c0 = c00 * (1 - ly.f) + c10 * ly.f, c1 = c01 * (1 - ly.f) + c11 * ly.f;
        sum[k] = c0 * (1 - lr.f) + c1 * lr.f;
      }
      values[o] = (T)(sum[0] / sum[1]);
    }
  }
}

// One channel through the pair of 3-D grids (n_x x n_y x n_z x n_r, range
// on the channels): `sums` and `counts`.
template<typename T>
void filter_channel_3d(T *values, const T *guide_values, unsigned int W, unsigned int H, unsigned int D,
                       const grid_axis (&g)[4], float minimum, Kovo<float> &sums, Kovo<float> &counts) {
  sums.fill(0);
  counts.fill(0);
  std::size_t o = 0;
  for (unsigned int z = 0; z < D; ++z)
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < W; ++x, ++o) {
        const std::size_t cell = sums.offset(g[0].node((float)x), g[1].node((float)y), g[2].node((float)z),
                                             g[3].node((float)guide_values[o] - minimum));
        sums.data[cell] += (float)values[o];
        counts.data[cell] += 1;
      }
  for (Kovo<float> *grid : { &sums, &counts }) {
    if (grid->width >= 2) grid->vanvliet(g[0].grid_sigma, 0, 'x', kovo::boundary::neumann);
    if (grid->height >= 2) grid->vanvliet(g[1].grid_sigma, 0, 'y', kovo::boundary::neumann);
    if (grid->depth >= 2) grid->vanvliet(g[2].grid_sigma, 0, 'z', kovo::boundary::neumann);
    grid->deriche(g[3].grid_sigma, 0, 'c', kovo::boundary::dirichlet);
  }
  o = 0;
  for (unsigned int z = 0; z < D; ++z)
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < W; ++x, ++o) {
        const float X = g[0].coordinate((float)x), Y = g[1].coordinate((float)y), Z = g[2].coordinate((float)z),
                    R = g[3].coordinate((float)guide_values[o] - minimum);
        values[o] = (T)(sums.linear_atXYZC(X, Y, Z, R) / counts.linear_atXYZC(X, Y, Z, R));
      }
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::blur_bilateral(const Kovo<T> &guide, float sigma_x, float sigma_y, float sigma_z, float sigma_r,
                                 float sampling_x, float sampling_y, float sampling_z, float sampling_r) {
  if (guide.width != width || guide.height != height || guide.depth != depth)
    kovo::throw_image<KovoArgumentException>(*this,
                                             "blur_bilateral(): Invalid size for specified guide image "
                                             "(%u,%u,%u,%u,%p).",
                                             guide.width, guide.height, guide.depth, guide.spectrum,
                                             (const void *)guide.data);
  if (is_empty() || (sigma_x == 0 && sigma_y == 0 && sigma_z == 0)) return *this;
  float minimum = 0, maximum = 0;
  if (!finite_range(guide, minimum, maximum) || minimum == maximum) {
    // A constant guide: a plain Gaussian blur.
    if (width >= 2) vanvliet(sigma_x, 0, 'x', kovo::boundary::neumann);
    if (height >= 2) vanvliet(sigma_y, 0, 'y', kovo::boundary::neumann);
    if (depth >= 2) vanvliet(sigma_z, 0, 'z', kovo::boundary::neumann);
    return *this;
  }
  const float delta = maximum - minimum;
  const grid_axis g[4] = { grid_axis::spatial(sigma_x, sampling_x, width),
                           grid_axis::spatial(sigma_y, sampling_y, height),
                           grid_axis::spatial(sigma_z, sampling_z, depth),
                           grid_axis::range(sigma_r, sampling_r, delta) };
  const unsigned int nx = grid_size(*this, g, 0), ny = grid_size(*this, g, 1), nz = grid_size(*this, g, 2),
                     nr = grid_size(*this, g, 3);
  const std::size_t plane = (std::size_t)width * height * depth;
  if (depth == 1) {
    Kovo<float> grid(nx, ny, nr, 2);
    for (unsigned int c = 0; c < spectrum; ++c)
      filter_channel_2d(data + c * plane, guide.data + (c % guide.spectrum) * plane, width, height, g, minimum,
                        grid);
  } else {
    Kovo<float> sums(nx, ny, nz, nr), counts(nx, ny, nz, nr);
    for (unsigned int c = 0; c < spectrum; ++c)
      filter_channel_3d(data + c * plane, guide.data + (c % guide.spectrum) * plane, width, height, depth, g,
                        minimum, sums, counts);
  }
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::blur_bilateral(const Kovo<T> &guide, float sigma_s, float sigma_r, float sampling_s,
                                 float sampling_r) {
  const float s = kovo::filter::percent_of(sigma_s, std::max(std::max(width, height), depth));
  return blur_bilateral(guide, s, s, s, sigma_r, sampling_s, sampling_s, sampling_s, sampling_r);
}

template<typename T>
Kovo<T> Kovo<T>::get_blur_bilateral(const Kovo<T> &guide, float sigma_s, float sigma_r, float sampling_s,
                                    float sampling_r) const {
  Kovo<T> res(*this, false);
  res.blur_bilateral(guide, sigma_s, sigma_r, sampling_s, sampling_r);
  return res;
}

#define KOVO_INSTANTIATE_BILATERAL(T) \
  template Kovo<T> &Kovo<T>::blur_bilateral(const Kovo<T> &, float, float, float, float, float, float, float, \
                                            float); \
  template Kovo<T> &Kovo<T>::blur_bilateral(const Kovo<T> &, float, float, float, float); \
  template Kovo<T> Kovo<T>::get_blur_bilateral(const Kovo<T> &, float, float, float, float) const;
KOVO_INSTANTIATE_BILATERAL(float)
KOVO_INSTANTIATE_BILATERAL(double)
#undef KOVO_INSTANTIATE_BILATERAL

} // namespace kovo_library
