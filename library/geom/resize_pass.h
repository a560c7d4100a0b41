// Resizing by axis passes: the modes that compute new values (2 average,
// 3 linear, 4 grid, 5 cubic, 6 lanczos) change one axis at a time, x, then
// y, z and c. A pass turns every line of n values along its axis into m
// values, storing them in the pixel type before the next pass reads them.
// Internal to the geometry family.
#ifndef KOVO_GEOM_RESIZE_PASS_H
#define KOVO_GEOM_RESIZE_PASS_H

#include <cstddef>

#include "library/core/list.h"

namespace kovo_library {
namespace resize_pass {

// The tables of one pass (extents n -> m), the same for every line: built
// once, then run along contiguous lines (the x axis) or on whole rows (an
// axis above x, where one index holds `inner` contiguous values).
struct axis_plan {
  enum class kind { nearest, average, interpolate, grid };
  kind how = kind::nearest;
  int mode = 1;  // 3 linear, 5 cubic, 6 lanczos for kind::interpolate
  std::size_t n = 0;
  unsigned int m = 0;
  // nearest: the source index of result k.
  // grid: the result index of source j, for the `placed` first sources.
  Kovo<unsigned int> index;
  std::size_t placed = 0;
  // average: result k sums count[k] sources from first[k] on, weighted in
  // units of the common grid (the weights of result k from weight[k * stride] on).
  Kovo<unsigned int> first, count;
  Kovo<double> weight;
  Kovo<float> weight_float;  // the same, for the single-precision sums
  std::size_t stride = 0;
  // interpolate: the clamped indices i-1, i, i+1, i+2 of result k, its
  // fraction, and for lanczos the four weights and their sum.
  Kovo<unsigned int> neighbours;
  Kovo<double> fraction, lanczos;
  // linear: the indices i and i+1 of result k (the two neighbours that
  // carry weight). The first `window_blocks` blocks of 8 results read only
  // the 8 source values from window[b]: lane k of block b takes the values
  // window[b] + left_lane[8b + k] and window[b] + right_lane[8b + k].
  Kovo<int> left, right, window, left_lane, right_lane;
  std::size_t window_blocks = 0;

  // The pass of a mode (1 nearest to 6 lanczos) along an axis of extent n
  // resized to m.
  static axis_plan make(int mode, std::size_t n, unsigned int m, unsigned int boundary_conditions, float centering);
  // The range [lo, hi] of source indices that results k0..k1-1 read; false
  // when they read none (grid results between placed sources).
  bool source_range(unsigned int k0, unsigned int k1, std::size_t &lo, std::size_t &hi) const;
};

// The plan's pass on `count` contiguous lines of n values at src, giving
// lines of m values at dst.
template<typename T> void run_lines(const axis_plan &p, const T *src, T *dst, std::size_t count);
// The results k0..k1-1 (rows of `inner` values, the first at dst) from the
// source rows held at `rows`, whose first is source index `first_row`.
template<typename T>
void run_rows(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0, unsigned int k1,
              std::size_t inner);

// The kernels behind them, one file per kind.
void make_average(axis_plan &p);
void make_interpolate(axis_plan &p, unsigned int boundary_conditions);
template<typename T> void average_lines(const axis_plan &p, const T *src, T *dst, std::size_t count);
template<typename T>
void average_rows(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0, unsigned int k1,
                  std::size_t inner);
template<typename T> void interpolate_lines(const axis_plan &p, const T *src, T *dst, std::size_t count);
template<typename T>
void interpolate_rows(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0,
                      unsigned int k1, std::size_t inner);

// The whole resize of a non-empty image to the sizes s (each at least 1,
// one at least differing) by mode 2 to 6.
template<typename T> Kovo<T> resize_by_passes(const Kovo<T> &img, const unsigned int s[4], int mode,
                                              unsigned int boundary_conditions, const float centering[4]);

} // namespace resize_pass
} // namespace kovo_library

#endif
