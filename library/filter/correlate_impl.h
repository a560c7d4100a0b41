// What the parts of the correlation share: the checked geometry of one
// call (covered box, output size, strides and dilations), the boundary
// rules on integer positions and the small-kernel shortcut.
#ifndef KOVO_FILTER_CORRELATE_IMPL_H
#define KOVO_FILTER_CORRELATE_IMPL_H

#include <cmath>
#include <cstdint>

#include "library/core/list.h"
#include "library/geom/boundary_index.h"

namespace kovo_library {
namespace kovo {
namespace filter {

// Geometry of a correlation: the covered box (clamped to the image), the
// output size, and the strides and dilations, as integers when all six
// are whole numbers.
struct correlation_geometry {
  unsigned int start[3], end[3];  // clamped: start <= end < image size
  unsigned int size[3];           // output width, height, depth
  float stride[3], dilation[3];
  bool is_integral;
  std::int64_t istride[3], idilation[3];  // rounded, when is_integral
  unsigned int center[3];                 // kernel centre (after the convolution mirror)
};

// Position of coordinate v along an axis of n values by boundary code
// (0 dirichlet: -1 outside; 1 neumann; 2 periodic; 3 and above mirror).
inline std::int64_t boundary_position(std::int64_t v, std::int64_t n, unsigned int boundary_conditions) {
  if (v >= 0 && v < n) return v;
  return boundary_conditions ? boundary_index(v, n, boundary_conditions) : -1;
}

// A non-integral coordinate truncated toward zero, then mirrored.
inline std::int64_t mirrored_position(float f, std::int64_t n) {
  const double t = std::trunc((double)f);
  if (!std::isfinite(t)) return 0;
  // |t| < 2^63 here (a finite position of single precision within the
  // checked dilations), so the integer mirror is exact.
  return boundary_index((std::int64_t)std::fmod(t, (double)(2 * n)), n, 3);
}

// The default centre of a kernel axis of n taps: the middle, or the tap
// just before it for an even n.
inline unsigned int default_center(unsigned int n) { return n / 2 + n % 2 - 1; }

// The small-kernel shortcut: 3x3, 5x5 and 3x3x3 kernels (2x2, 4x4 and
// 2x2x2 padded to them), dirichlet or neumann, channel mode 1 or 2, default
// centres, whole non-negative dilations and whole strides. Fills `res` and
// returns true when the case applies, else returns false.
template<typename T>
bool correlate_small(const Kovo<T> &img, const Kovo<T> &kernel, unsigned int boundary_conditions,
                     bool is_normalized, unsigned int channel_mode, const correlation_geometry &g,
                     kovo::abort_poll &poll, Kovo<T> &res);

// Output channel count and the image and kernel channel of output channel
// k, by channel mode (0: one output per kernel channel, the image channels
// summed; 1: one for one; 2 and above: every pair, image channel fastest).
struct channel_pairing {
  unsigned int mode, s, ks;
  channel_pairing(unsigned int channel_mode, unsigned int s, unsigned int ks)
      : mode(channel_mode > 2 ? 2 : channel_mode), s(s), ks(ks) {}
  unsigned int count() const { return mode == 0 ? ks : mode == 1 ? (s > ks ? s : ks) : s * ks; }
  unsigned int image_channel(unsigned int k) const { return k % s; }
  unsigned int kernel_channel(unsigned int k) const { return mode == 0 ? k : mode == 1 ? k % ks : k / s; }
};

// Normalized value: S / sqrt(M^2 N), or 0 when M^2 N is zero or NaN.
template<typename T>
inline T normalized_value(T S, T M2, T N) {
  const T d = M2 * N;
  return d != 0 && d == d ? (T)(S / (T)std::sqrt(d)) : (T)0;
}

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
