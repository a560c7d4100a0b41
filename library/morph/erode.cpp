// Erosion and dilation by a structuring image, in binary mode (the extreme
// over the non-zero kernel elements) or real mode (kernel values subtracted
// or added first), with dirichlet or neumann boundaries. Each channel is
// computed in two passes: the inner region without coordinate checks, then
// the border with them.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// One kernel element used by a channel: its position relative to the
// output pixel and its value.
template<typename T>
struct kernel_tap {
  std::int64_t dx, dy, dz;
  std::int64_t offset;  // dx + w (dy + h dz) in the image channel
  T value;
};

// Erosion reads the image at (i - b) per axis, dilation at (b - i), with b
// the kernel origin n - 1 - n/2.
template<typename T>
std::vector<kernel_tap<T>> kernel_taps(const Kovo<T> &K, const Kovo<T> &img, bool is_erode, bool is_real) {
  std::vector<kernel_tap<T>> taps;
  const std::int64_t bx = K.width - 1 - K.width / 2, by = K.height - 1 - K.height / 2,
                     bz = K.depth - 1 - K.depth / 2, w = img.width, h = img.height;
  const T *k = K.data;
  for (std::int64_t z = 0; z < K.depth; ++z)
    for (std::int64_t y = 0; y < K.height; ++y)
      for (std::int64_t x = 0; x < K.width; ++x, ++k) {
        if (!is_real && *k == 0) continue;
        kernel_tap<T> t;
        t.dx = is_erode ? x - bx : bx - x;
        t.dy = is_erode ? y - by : by - y;
        t.dz = is_erode ? z - bz : bz - z;
        t.offset = t.dx + w * (t.dy + h * t.dz);
        t.value = *k;
        taps.push_back(t);
      }
  return taps;
}

template<typename T, bool is_erode, bool is_real>
inline void take(T &extreme, T v, T k) {
  const T c = is_real ? (is_erode ? (T)(v - k) : (T)(v + k)) : v;
  if (is_erode ? c < extreme : c > extreme) extreme = c;
}

// One output channel from one image channel and the taps of one kernel channel.
template<typename T, bool is_erode, bool is_real>
void morph_channel(const Kovo<T> &V, const std::vector<kernel_tap<T>> &taps, const Kovo<T> &K, bool is_neumann,
                   T *out) {
  const std::int64_t w = V.width, h = V.height, d = V.depth;
  const T start = is_erode ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
  // Reach of the taps on each side: the inner region needs no check.
  const std::int64_t a[3] = { (std::int64_t)K.width / 2, (std::int64_t)K.height / 2, (std::int64_t)K.depth / 2 };
  const std::int64_t b[3] = { K.width - 1 - a[0], K.height - 1 - a[1], K.depth - 1 - a[2] };
  const std::int64_t lo[3] = { is_erode ? b[0] : a[0], is_erode ? b[1] : a[1], is_erode ? b[2] : a[2] };
  const std::int64_t hi[3] = { w - (is_erode ? a[0] : b[0]), h - (is_erode ? a[1] : b[1]),
                               d - (is_erode ? a[2] : b[2]) };
  const bool has_inner = lo[0] < hi[0] && lo[1] < hi[1] && lo[2] < hi[2];
  const T *const src = V.data;
  const kernel_tap<T> *const t0 = taps.data(), *const t1 = t0 + taps.size();
  if (has_inner)
    for (std::int64_t z = lo[2]; z < hi[2]; ++z)
      for (std::int64_t y = lo[1]; y < hi[1]; ++y) {
        const std::int64_t row = w * (y + h * z);
        for (std::int64_t x = lo[0]; x < hi[0]; ++x) {
          const T *const p = src + row + x;
          T m = start;
          for (const kernel_tap<T> *t = t0; t < t1; ++t) take<T, is_erode, is_real>(m, p[t->offset], t->value);
          out[row + x] = m;
        }
      }
  // The border, checking every sample.
  for (std::int64_t z = 0; z < d; ++z)
    for (std::int64_t y = 0; y < h; ++y) {
      const std::int64_t row = w * (y + h * z);
      const bool row_inner = has_inner && z >= lo[2] && z < hi[2] && y >= lo[1] && y < hi[1];
      for (std::int64_t x = 0; x < w; ++x) {
        if (row_inner && x == lo[0]) {
          x = hi[0] - 1;
          continue;
        }
        T m = start;
        for (const kernel_tap<T> *t = t0; t < t1; ++t) {
          std::int64_t sx = x + t->dx, sy = y + t->dy, sz = z + t->dz;
          T v;
          if (sx >= 0 && sy >= 0 && sz >= 0 && sx < w && sy < h && sz < d) v = src[sx + w * (sy + h * sz)];
          else if (is_neumann) {
            sx = std::min(std::max(sx, (std::int64_t)0), w - 1);
            sy = std::min(std::max(sy, (std::int64_t)0), h - 1);
            sz = std::min(std::max(sz, (std::int64_t)0), d - 1);
            v = src[sx + w * (sy + h * sz)];
          } else
            v = 0;
          take<T, is_erode, is_real>(m, v, t->value);
        }
        out[row + x] = m;
      }
    }
}

template<typename T>
Kovo<T> morph_by_kernel(const Kovo<T> &img, const Kovo<T> &kernel, bool is_neumann, bool is_real, bool is_erode) {
  if (img.is_empty() || kernel.is_empty()) return Kovo<T>(img);
  if (!is_real && std::all_of(kernel.begin(), kernel.end(), [](const T &v) { return v == 0; }))
    return is_erode ? Kovo<T>(img.width, img.height, img.depth, img.spectrum, (T)0) : Kovo<T>(img);
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  Kovo<T> res(img.width, img.height, img.depth, std::max(img.spectrum, kernel.spectrum));
  const std::size_t n = (std::size_t)img.width * img.height * img.depth;
  for (unsigned int c = 0; c < res.spectrum; ++c) {
    poll(n);
    const Kovo<T> V = img.get_shared_channels(c % img.spectrum, c % img.spectrum),
                  K = kernel.get_shared_channels(c % kernel.spectrum, c % kernel.spectrum);
    const std::vector<kernel_tap<T>> taps = kernel_taps(K, V, is_erode, is_real);
    T *const out = res.data + c * n;
    if (is_erode) {
      if (is_real) morph_channel<T, true, true>(V, taps, K, is_neumann, out);
      else morph_channel<T, true, false>(V, taps, K, is_neumann, out);
    } else if (is_real)
      morph_channel<T, false, true>(V, taps, K, is_neumann, out);
    else
      morph_channel<T, false, false>(V, taps, K, is_neumann, out);
  }
  poll(0);
  return res;
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_erode(const Kovo<T> &kernel, kovo::boundary boundary_conditions, bool is_real) const {
  return morph_by_kernel(*this, kernel, boundary_conditions != kovo::boundary::dirichlet, is_real, true);
}
template<typename T>
Kovo<T> Kovo<T>::get_dilate(const Kovo<T> &kernel, kovo::boundary boundary_conditions, bool is_real) const {
  return morph_by_kernel(*this, kernel, boundary_conditions != kovo::boundary::dirichlet, is_real, false);
}
template<typename T>
Kovo<T> &Kovo<T>::erode(const Kovo<T> &kernel, kovo::boundary boundary_conditions, bool is_real) {
  return get_erode(kernel, boundary_conditions, is_real).move_to(*this);
}
template<typename T>
Kovo<T> &Kovo<T>::dilate(const Kovo<T> &kernel, kovo::boundary boundary_conditions, bool is_real) {
  return get_dilate(kernel, boundary_conditions, is_real).move_to(*this);
}

#define KOVO_INSTANTIATE_ERODE(T) \
  template Kovo<T> Kovo<T>::get_erode(const Kovo<T> &, kovo::boundary, bool) const; \
  template Kovo<T> Kovo<T>::get_dilate(const Kovo<T> &, kovo::boundary, bool) const; \
  template Kovo<T> &Kovo<T>::erode(const Kovo<T> &, kovo::boundary, bool); \
  template Kovo<T> &Kovo<T>::dilate(const Kovo<T> &, kovo::boundary, bool);
KOVO_INSTANTIATE_ERODE(float)
KOVO_INSTANTIATE_ERODE(double)
#undef KOVO_INSTANTIATE_ERODE

} // namespace kovo_library
