// Correlation and convolution of an image with a kernel image: the checks
// of the covered box, strides and dilations, the kernel reversal of the
// convolution, the one-tap shortcut (a crop and a scaling of channels) and
// the general sampling rule, on integer positions with the four boundary
// rules or, for non-integral strides or dilations, by interpolation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "library/core/list.h"
#include "library/filter/correlate_impl.h"

namespace kovo_library {
namespace {

using kovo::filter::channel_pairing;
using kovo::filter::correlation_geometry;

// Checks the arguments before anything is allocated and builds the
// geometry of the call (centres left to the caller).
template<typename T>
correlation_geometry make_geometry(const Kovo<T> &img, const char *name, const float stride[3],
                                   const float dilation[3], const unsigned int start[3], const unsigned int end[3]) {
  // Tested on the values as passed, before they are clamped to the image. Clamping keeps start <=
  // end, so the unsigned difference g.end - g.start below cannot wrap, and a box wholly past the
  // image shrinks to its last sample.
  if (start[0] > end[0] || start[1] > end[1] || start[2] > end[2])
    kovo::throw_image<KovoArgumentException>(img, "%s(): Invalid xyz-start/end arguments (start = (%u,%u,%u), "
                                             "end = (%u,%u,%u)).",
                                             name, start[0], start[1], start[2], end[0], end[1], end[2]);
  auto stride_error = [&]() {
    kovo::throw_image<KovoArgumentException>(img, "%s(): Invalid stride arguments (%g,%g,%g).", name,
                                             (double)stride[0], (double)stride[1], (double)stride[2]);
  };
  const float limit = 2147483648.0f;  // 2^31
  // The condition is written negated so that NaN, for which every comparison is false, is refused
  // too. A stride must be positive because it divides the extent below.
  for (int a = 0; a < 3; ++a)
    if (!(stride[a] > 0 && stride[a] <= limit)) stride_error();
  // Unlike a stride, a dilation may be zero or negative: zero makes all taps along the axis read
  // the same position, and a negative one walks the image backwards.
  for (int a = 0; a < 3; ++a)
    if (!(std::fabs(dilation[a]) <= limit))
      kovo::throw_image<KovoArgumentException>(img, "%s(): Invalid dilation arguments (%g,%g,%g).", name,
                                               (double)dilation[0], (double)dilation[1], (double)dilation[2]);
  correlation_geometry g;
  // Needs a non-empty image, since n[a] - 1 would wrap for a size of 0; correlate returns before
  // calling this in that case.
  const unsigned int n[3] = { img.width, img.height, img.depth };
  g.is_integral = true;
  for (int a = 0; a < 3; ++a) {
    g.start[a] = std::min(n[a] - 1, start[a]);
    g.end[a] = std::min(n[a] - 1, end[a]);
    // The number of whole strides that fit in the box; the output has one sample more. For start 0
    // and end 9, stride 3 gives 3 steps and 4 samples (0, 3, 6, 9), while stride 4 gives
    // floor(2.25) = 2 steps and 3 samples (0, 4, 8).
    const float steps = std::floor((float)(g.end[a] - g.start[a]) / stride[a]);
    // A tiny stride can ask for more samples than an unsigned int can count, so this must come
    // before the cast below. The sum is made in double because float cannot hold 4294967295
    // exactly.
    if (!((double)steps + 1 <= 4294967295.0)) stride_error();
    g.size[a] = (unsigned int)steps + 1;
    g.stride[a] = stride[a];
    g.dilation[a] = dilation[a];
    // One fractional stride or dilation on any axis sends the whole call to interpolation. A
    // stride of 1.5 fails the test, as floor(2.0) is 2.
    g.is_integral = g.is_integral && std::floor((double)stride[a] + 0.5) == (double)stride[a] &&
                    std::floor((double)dilation[a] + 0.5) == (double)dilation[a];
  }
  // A separate loop, because is_integral is settled only once all three axes have been seen.
  for (int a = 0; a < 3; ++a) {
    g.istride[a] = g.is_integral ? (std::int64_t)stride[a] : 0;
    g.idilation[a] = g.is_integral ? (std::int64_t)dilation[a] : 0;
  }
  return g;
}

// The kernel of a convolution: each channel's taps in reverse order.
template<typename T>
Kovo<T> reversed_kernel(const Kovo<T> &kernel) {
  Kovo<T> res(kernel, false);
  const std::size_t taps = (std::size_t)kernel.width * kernel.height * kernel.depth;
  // Reversing the flat run of a channel flips x, y and z at once: tap (p, q, r) moves to
  // (width-1-p, height-1-q, depth-1-r). The channels keep their order, so the channel pairing is
  // unaffected.
  for (unsigned int c = 0; c < kernel.spectrum; ++c) std::reverse(res.data + c * taps, res.data + (c + 1) * taps);
  return res;
}

// The one-tap shortcut (unit strides, no normalization): a crop of the
// covered box whose channels are repeated and scaled by the kernel values.
template<typename T>
Kovo<T> one_tap(const Kovo<T> &img, const Kovo<T> &kernel, unsigned int channel_mode, const correlation_geometry &g,
                kovo::abort_poll &poll) {
  poll(0);
  Kovo<T> res = img.get_crop((int)g.start[0], (int)g.start[1], (int)g.start[2], 0, (int)g.end[0], (int)g.end[1],
                             (int)g.end[2], (int)img.spectrum - 1);
  const channel_pairing pairing(channel_mode, img.spectrum, kernel.spectrum);
  const std::size_t plane = (std::size_t)res.width * res.height * res.depth;
  // Mode 0 adds all image channels into the first one before scaling, so that each output channel
  // then needs a single multiplication per sample.
  if (pairing.mode == 0) {
    for (unsigned int c = 1; c < res.spectrum; ++c) {
      const T *src = res.data + c * plane;
      for (T *p = res.data, *const e = res.data + plane; p < e; ++p) *p = (T)(*p + *(src++));
    }
    // Drops the channels already added in; otherwise the resize below would repeat them next to
    // the sum.
    res.channels(0, 0);
  }
  // Only the channel count may change here: the scaling loop still steps by the plane computed
  // before this call.
  res.resize(-100, -100, -100, (int)pairing.count(), 0, kovo::boundary::periodic, 0, 0, 0, 0);
  for (unsigned int k = 0; k < res.spectrum; ++k) {
    // With a single tap per channel, the channel number is also the index into the kernel data.
    const T v = kernel.data[pairing.kernel_channel(k)];
    for (T *p = res.data + k * plane, *const e = p + plane; p < e; ++p) *p = (T)(*p * v);
  }
  poll(0);
  return res;
}

// The general sampling rule.
template<typename T>
class general_correlation {
public:
  // Image, kernel and geometry are held by reference and must outlive this object. The two buffers
  // hold one output row and are reused by each call of row().
  general_correlation(const Kovo<T> &img, const Kovo<T> &kernel, unsigned int boundary_conditions,
                      bool is_normalized, const correlation_geometry &g)
      : img(img), kernel(kernel), bc(boundary_conditions), is_normalized(is_normalized), g(g),
        sums(g.size[0]), squares(g.size[0]) {}

  // Output row (Y, Z) of image channel c with kernel channel m: S, and N
  // when normalized, into the row buffers.
  void row(unsigned int Y, unsigned int Z, unsigned int c, unsigned int m) {
    std::fill(sums.begin(), sums.end(), (T)0);
    std::fill(squares.begin(), squares.end(), (T)0);
    if (g.is_integral) integral_row(Y, Z, c, m);
    else interpolated_row(Y, Z, c, m);
  }
  // Value of output sample X of the last row, M2 the squared kernel norm.
  T value(unsigned int X, T M2) const {
    return is_normalized ? kovo::filter::normalized_value(sums[X], M2, squares[X]) : sums[X];
  }

private:
  const Kovo<T> &img, &kernel;
  const unsigned int bc;
  const bool is_normalized;
  const correlation_geometry &g;
  std::vector<T> sums, squares;

  // Adds one tap to output sample X. The sum of squared image values, needed for normalization,
  // stays zero when it is not asked for.
  void add(unsigned int X, T k, T v) {
    sums[X] = (T)(sums[X] + k * v);
    if (is_normalized) squares[X] = (T)(squares[X] + v * v);
  }

  // Taps are the outer loops and X the inner one, so each tap runs along one image row and the
  // sums build up in the row buffers.
  void integral_row(unsigned int Y, unsigned int Z, unsigned int c, unsigned int m) {
    const std::int64_t W = g.size[0], w = img.width;
    const std::int64_t bz = (std::int64_t)g.start[2] + (std::int64_t)Z * g.istride[2],
                       by = (std::int64_t)g.start[1] + (std::int64_t)Y * g.istride[1];
    const std::int64_t sx = g.istride[0];
    for (unsigned int r = 0; r < kernel.depth; ++r) {
      // Tap r reads at start + Z * stride + (r - center) * dilation. With start 2, Z 3, stride 2,
      // centre 1 and dilation 2, tap 0 reads 8 - 2 = 6, before the boundary rule.
      const std::int64_t zi = kovo::filter::boundary_position(
        bz + ((std::int64_t)r - g.center[2]) * g.idilation[2], img.depth, bc);
      for (unsigned int q = 0; q < kernel.height; ++q) {
        const std::int64_t yi = kovo::filter::boundary_position(
          by + ((std::int64_t)q - g.center[1]) * g.idilation[1], img.height, bc);
        const T *const taps = kernel.data + kernel.offset(0, q, r, m);
        // The zeros still go through add(), so an infinite or NaN tap gives NaN here just as it
        // does for a zero read inside the image.
        if (zi < 0 || yi < 0) {  // dirichlet, outside: every tap reads 0
          for (unsigned int p = 0; p < kernel.width; ++p)
            for (std::int64_t X = 0; X < W; ++X) add((unsigned int)X, taps[p], (T)0);
          continue;
        }
        const T *const line = img.data + img.offset(0, (unsigned int)yi, (unsigned int)zi, c);
        for (unsigned int p = 0; p < kernel.width; ++p) {
          const T k = taps[p];
          const std::int64_t base = (std::int64_t)g.start[0] + ((std::int64_t)p - g.center[0]) * g.idilation[0];
          // Samples X with base + X sx inside [0, w - 1].
          const std::int64_t first = base >= 0 ? 0 : (-base + sx - 1) / sx;
          // For base -3, sx 2 and w 10, first is (3 + 1) / 2 = 2 (position 1) and the bound is 12
          // / 2 = 6 (position 9). A base past the line needs its own case: division truncates
          // toward zero, so base 10 would give -1 / 2 = 0 and read line[10].
          const std::int64_t last = base > w - 1 ? -1 : std::min(W - 1, (w - 1 - base) / sx);
          std::int64_t X = 0;
          for (; X < W && X < first; ++X) add((unsigned int)X, k, outside(line, base + X * sx, w));
          // Only this middle stretch indexes the line directly. If the stride jumps over the whole
          // line, first exceeds last, this loop does nothing and the next one takes the remaining
          // samples.
          for (; X <= last; ++X) add((unsigned int)X, k, line[base + X * sx]);
          for (; X < W; ++X) add((unsigned int)X, k, outside(line, base + X * sx, w));
        }
      }
    }
  }

  T outside(const T *line, std::int64_t x, std::int64_t w) const {
    const std::int64_t i = kovo::filter::boundary_position(x, w, bc);
    return i < 0 ? (T)0 : line[i];
  }

  void interpolated_row(unsigned int Y, unsigned int Z, unsigned int c, unsigned int m) {
    const float fz0 = (float)g.start[2] + (float)Z * g.stride[2], fy0 = (float)g.start[1] + (float)Y * g.stride[1];
    // Each position is computed afresh from X rather than by adding the stride repeatedly, so
    // rounding errors do not build up along the row.
    for (unsigned int X = 0; X < g.size[0]; ++X) {
      const float fx0 = (float)g.start[0] + (float)X * g.stride[0];
      for (unsigned int r = 0; r < kernel.depth; ++r) {
        const float fz = fz0 + (float)((std::int64_t)r - g.center[2]) * g.dilation[2];
        for (unsigned int q = 0; q < kernel.height; ++q) {
          const float fy = fy0 + (float)((std::int64_t)q - g.center[1]) * g.dilation[1];
          const T *const taps = kernel.data + kernel.offset(0, q, r, m);
          for (unsigned int p = 0; p < kernel.width; ++p) {
            const float fx = fx0 + (float)((std::int64_t)p - g.center[0]) * g.dilation[0];
            add(X, taps[p], sample(fx, fy, fz, c));
          }
        }
      }
    }
  }

  T sample(float fx, float fy, float fz, unsigned int c) const {
    switch (bc) {
    case 0: return (T)img.linear_atXYZ_dirichlet(fx, fy, fz, (int)c, (T)0);
    case 1: return (T)img.linear_atXYZ(fx, fy, fz, (int)c);
    case 2: return (T)img.linear_atXYZ_periodic(fx, fy, fz, (int)c);
    // The remaining rule mirrors the position and reads one sample there, without blending
    // neighbours as the other three do.
    default:
      return img(
        (unsigned int)kovo::filter::mirrored_position(fx, img.width),
        (unsigned int)kovo::filter::mirrored_position(fy, img.height),
        (unsigned int)kovo::filter::mirrored_position(fz, img.depth), c);
    }
  }
};

template<typename T>
Kovo<T> general_rule(const Kovo<T> &img, const Kovo<T> &kernel, unsigned int boundary_conditions, bool is_normalized,
                     unsigned int channel_mode, const correlation_geometry &g, kovo::abort_poll &poll) {
  const channel_pairing pairing(channel_mode, img.spectrum, kernel.spectrum);
  Kovo<T> res(g.size[0], g.size[1], g.size[2], pairing.count());
  general_correlation<T> rule(img, kernel, boundary_conditions, is_normalized, g);
  for (unsigned int k = 0; k < res.spectrum; ++k) {
    poll((std::uint64_t)res.width * res.height * res.depth);
    const unsigned int m = pairing.kernel_channel(k);
    // Stays 0 without normalization, where value() ignores it.
    T M2 = 0;
    if (is_normalized) {
      const T M = (T)kernel.get_shared_channel(m).magnitude();
      M2 = (T)(M * M);
    }
    // Mode 0 sums the results of all image channels; the others use one.
    const unsigned int c_first = pairing.mode == 0 ? 0 : pairing.image_channel(k),
                       c_last = pairing.mode == 0 ? img.spectrum - 1 : c_first;
    for (unsigned int Z = 0; Z < res.depth; ++Z)
      for (unsigned int Y = 0; Y < res.height; ++Y) {
        T *const out = res.data + res.offset(0, Y, Z, k);
        for (unsigned int c = c_first; c <= c_last; ++c) {
          // Each call overwrites the row buffers, so the values must be taken before the next
          // channel. In mode 0 each image channel is therefore normalized on its own and then
          // added.
          rule.row(Y, Z, c, m);
          // The first channel assigns and later ones add, so the result needs no clearing
          // beforehand.
          for (unsigned int X = 0; X < res.width; ++X)
            out[X] = c == c_first ? rule.value(X, M2) : (T)(out[X] + rule.value(X, M2));
        }
      }
  }
  poll(0);
  return res;
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::correlate(const Kovo<T> &kernel, kovo::boundary boundary_rule, bool is_normalized,
                           unsigned int channel_mode, float xstride, float ystride, float zstride, float xdilation,
                           float ydilation, float zdilation, unsigned int xcenter, unsigned int ycenter,
                           unsigned int zcenter, unsigned int xstart, unsigned int ystart, unsigned int zstart,
                           unsigned int xend, unsigned int yend, unsigned int zend, bool is_convolve) const {
  const unsigned int boundary_conditions = kovo::boundary_code(boundary_rule);
  // Must precede the geometry and the centres, which subtract 1 from image and kernel sizes.
  if (is_empty() || kernel.is_empty()) return Kovo<T>(*this, false);
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  const float stride[3] = { xstride, ystride, zstride }, dilation[3] = { xdilation, ydilation, zdilation };
  const unsigned int start[3] = { xstart, ystart, zstart }, end[3] = { xend, yend, zend };
  correlation_geometry g = make_geometry(*this, is_convolve ? "convolve" : "correlate", stride, dilation, start, end);
  const unsigned int ksize[3] = { kernel.width, kernel.height, kernel.depth },
                     center[3] = { xcenter, ycenter, zcenter };
  for (int a = 0; a < 3; ++a) {
    g.center[a] = center[a] == ~0U ? kovo::filter::default_center(ksize[a]) : std::min(ksize[a] - 1, center[a]);
    // The centre moves with its tap when the kernel is reversed: in a kernel of width 5, centre 1
    // becomes 5 - 1 - 1 = 3, where the value of tap 1 now lies.
    if (is_convolve) g.center[a] = ksize[a] - 1 - g.center[a];
  }
  Kovo<T> reversed;
  if (is_convolve) reversed = reversed_kernel(kernel);
  const Kovo<T> &K = is_convolve ? reversed : kernel;

  Kovo<T> res;
  if (kovo::filter::correlate_small(*this, K, boundary_conditions, is_normalized, channel_mode, g, poll, res))
    return res;
  // A crop takes consecutive samples, hence the unit strides. The size limits keep the casts to
  // int in one_tap from turning negative.
  if (K.width == 1 && K.height == 1 && K.depth == 1 && xstride == 1 && ystride == 1 && zstride == 1 &&
      !is_normalized && width <= 0x7FFFFFFFU && height <= 0x7FFFFFFFU && depth <= 0x7FFFFFFFU &&
      spectrum <= 0x7FFFFFFFU)
    return one_tap(*this, K, channel_mode, g, poll);
  return general_rule(*this, K, boundary_conditions, is_normalized, channel_mode, g, poll);
}

// The template bodies live in this source file, so another pixel type can be linked from elsewhere
// only if it is added to this list.
#define KOVO_INSTANTIATE_CORRELATE(T) \
  template Kovo<T> Kovo<T>::correlate(const Kovo<T> &, kovo::boundary, bool, unsigned int, float, float, float, \
                                      float, float, float, unsigned int, unsigned int, unsigned int, unsigned int, \
                                      unsigned int, unsigned int, unsigned int, unsigned int, unsigned int, bool) \
    const;
KOVO_INSTANTIATE_CORRELATE(float)
KOVO_INSTANTIATE_CORRELATE(double)
#undef KOVO_INSTANTIATE_CORRELATE

} // namespace kovo_library
