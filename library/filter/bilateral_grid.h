// Geometry of one axis of the bilateral grid, in single precision: the
// effective sigma, the sampling step, the grid sigma, the margin, the grid
// size and the offset of the first sample.
#ifndef KOVO_FILTER_BILATERAL_GRID_H
#define KOVO_FILTER_BILATERAL_GRID_H

#include <cmath>
#include <cstdint>

namespace kovo_library {
namespace kovo {
namespace filter {

struct grid_axis {
  float sigma = 0, step = 1, inverse_step = 1, grid_sigma = 0;
  int margin = 0;
  double size = 1;  // as computed; checked before it is allocated
  float offset = 1;

  // A spatial axis of `length` samples: a negative sigma is a percentage
  // of the length; a step of 0 is the larger of the sigma and 1.
  static grid_axis spatial(float sigma, float sampling, unsigned int length) {
    grid_axis a;
    a.sigma = sigma >= 0 ? sigma : sigma * -0.01f * (float)length;
    a.step = sampling != 0 ? sampling : (a.sigma > 1 ? a.sigma : 1.0f);
    a.finish((float)length - 1);
    return a;
  }
  // The range axis over a guide of range delta: a negative sigma is a
  // percentage of delta; a step of 0 is the larger of delta/256 and sigma.
  static grid_axis range(float sigma, float sampling, float delta) {
    grid_axis a;
    a.sigma = sigma >= 0 ? sigma : -0.01f * sigma * delta;
    const float fine = delta * 0.00390625f;
    a.step = sampling != 0 ? sampling : (fine > a.sigma ? fine : a.sigma);
    a.finish(delta);
    return a;
  }
  // Grid coordinate of a value u (a position or the guide value less the
  // minimum), rounded to a node and clamped into the grid (NaN: node 0).
  unsigned int node(float u) const {
    const float g = std::floor(u * inverse_step + 0.5f) + offset;
    return clamp(g);
  }
  // Real grid coordinate of u, clamped into [0, size - 1] (NaN: 0).
  float coordinate(float u) const {
    const float g = u * inverse_step + offset, last = (float)(size - 1);
    return g >= 0 ? (g <= last ? g : last) : 0.0f;
  }

private:
  void finish(float extent) {
    inverse_step = 1 / step;
    grid_sigma = sigma * inverse_step;
    const float twice = grid_sigma + grid_sigma;
    margin = twice < 2147483647.0f && twice > -2147483647.0f ? (int)twice : 0;
    const float n = std::trunc(extent * inverse_step + 1 + (float)(2 * (std::int64_t)margin + 2));
    size = n >= 1 ? (double)n : n < 1 ? 1.0 : 4294967296.0;  // NaN: refused as too large
    offset = (float)(margin + 1);
  }
  unsigned int clamp(float g) const {
    const float last = (float)(size - 1);
    return g >= 0 ? (unsigned int)(g <= last ? g : last) : 0U;
  }
};

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
