// Median filter: every value becomes the median of its channel's values in
// a square (2-D) or cubic (volume) window clipped to the image; even sizes
// reach one pixel further toward higher coordinates. A positive threshold
// keeps only the window values within it of the centre value. 2-D images
// with sizes 3, 5 and 7 take exact min/max networks on the pixels whose
// window lies inside, several pixels side by side (for 5 x 5, on columns
// sorted once and merged in pairs shared by neighbouring windows, and also
// on the 3 x 5 and 4 x 5 windows along the edges). Every row polls the
// abort flag (KovoAbortException; the instance is left as it was).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "library/core/abort.h"
#include "library/core/list.h"
#include "library/core/simd.h"
// The 32-byte vectors stay inside always-inlined code of this file: no call
// passes them across an object boundary.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "library/filter/median/median_merge.h"
#include "library/filter/median/median_network.h"

namespace kovo_library {
namespace {

// Clipped window bounds along one axis of size `size` around `p`.
struct window_range {
  unsigned int lo, hi;
  window_range(std::int64_t p, std::int64_t hl, std::int64_t hr, unsigned int size) {
    const std::int64_t l = p - hl, h = p + hr;
    lo = (unsigned int)std::max<std::int64_t>(l, 0);
    hi = (unsigned int)std::min<std::int64_t>(h, (std::int64_t)size - 1);
  }
  unsigned int count() const { return hi - lo + 1; }
};

// Geometry shared by the roads: window half-widths and the channel plane.
template<typename T>
struct median_frame {
  const Kovo<T> &img;
  std::int64_t hr, hl;
  median_frame(const Kovo<T> &img, unsigned int n) : img(img), hr(n / 2), hl((std::int64_t)n - n / 2 - 1) {}
  window_range xr(unsigned int x) const { return window_range(x, hl, hr, img.width); }
  window_range yr(unsigned int y) const { return window_range(y, hl, hr, img.height); }
  window_range zr(unsigned int z) const {
    return img.depth > 1 ? window_range(z, hl, hr, img.depth) : window_range(0, 0, 0, 1);
  }
};

// The median of `count` values (mean of the middle two for an even count),
// reordering them: the steps of the image median (a selection that ranks
// NaN after every number, then the largest value below the middle), on the
// buffer itself rather than on a copy.
template<typename T>
T median_of_buffer(T *values, std::size_t count) {
  if (count == 1) return values[0];
  if (count == 2) return (T)((T)(values[0] + values[1]) * 0.5);
  const auto value_less = [](const T &a, const T &b) { return a < b || (a == a && b != b); };
  const std::size_t k = count / 2;
  std::nth_element(values, values + k, values + count, value_less);
  const T upper = values[k];
  if (count % 2) return upper;
  const T lower = *std::max_element(values, values + k, value_less);
  return (T)((T)(lower + upper) * 0.5);
}

// Plain rule at one pixel of channel plane `plane`: the median of the
// clipped window, gathered into `buffer`.
template<typename T>
T window_median(const median_frame<T> &f, const T *plane, unsigned int x, unsigned int y, unsigned int z,
                T *buffer) {
  const window_range X = f.xr(x), Y = f.yr(y), Z = f.zr(z);
  const std::size_t w = f.img.width, wh = w * f.img.height;
  std::size_t n = 0;
  for (unsigned int k = Z.lo; k <= Z.hi; ++k)
    for (unsigned int j = Y.lo; j <= Y.hi; ++j) {
      const T *const row = plane + k * wh + j * w;
      for (unsigned int i = X.lo; i <= X.hi; ++i) buffer[n++] = row[i];
    }
  return median_of_buffer(buffer, n);
}

// Thresholded rule at one pixel: the median of the window values within
// `threshold` of the centre value.
template<typename T>
T thresholded_median(const median_frame<T> &f, const T *plane, unsigned int x, unsigned int y, unsigned int z,
                     float threshold, T *buffer) {
  const window_range X = f.xr(x), Y = f.yr(y), Z = f.zr(z);
  const std::size_t w = f.img.width, wh = w * f.img.height;
  const T centre = plane[z * wh + y * w + x];
  std::size_t n = 0;
  for (unsigned int k = Z.lo; k <= Z.hi; ++k)
    for (unsigned int j = Y.lo; j <= Y.hi; ++j) {
      const T *const row = plane + k * wh + j * w;
      for (unsigned int i = X.lo; i <= X.hi; ++i) {
        const T v = row[i];
        const double d = (double)v - (double)centre;
        if (!((d < 0 ? -d : d) > (double)threshold)) buffer[n++] = v;
      }
    }
  return n ? median_of_buffer(buffer, n) : centre;
}

// A pixel of the 5 x 5 road whose window leaves the image: 3 x 5 and
// 4 x 5 windows without zero or NaN take the middle of a network (any
// exact selection gives the same value there); corners, and windows with
// a zero (of either sign) or NaN, the plain rule.
template<typename T>
T median5_edge(const median_frame<T> &f, const T *plane, unsigned int x, unsigned int y, T *buffer) {
  const window_range X = f.xr(x), Y = f.yr(y);
  const unsigned int count = X.count() * Y.count();
  if (count != 15 && count != 20) return window_median(f, plane, x, y, 0, buffer);
  const std::size_t w = f.img.width;
  T v[20];
  bool ordinary = true;
  unsigned int k = 0;
  for (unsigned int j = Y.lo; j <= Y.hi; ++j) {
    const T *const row = plane + j * w;
    for (unsigned int i = X.lo; i <= X.hi; ++i) {
      const T value = row[i];
      ordinary &= value != 0 && value == value;
      v[k++] = value;
    }
  }
  if (!ordinary) return window_median(f, plane, x, y, 0, buffer);
  if (count == 15) return kovo::middle_of_15(v);
  T lower, upper;
  kovo::middle_two_of_20(v, lower, upper);
  return (T)((T)(lower + upper) * 0.5);
}

// Interior pass of the network road for a window of N = n x n values: the
// rows y0..y1 and columns x0..x1 of a plane, as many pixels side by side
// as a vector of `bytes` bytes holds.
template<typename T, int n, int bytes>
inline __attribute__((always_inline)) void interior_rows(const T *src, T *dst, unsigned int width, unsigned int x0,
                                                         unsigned int x1, unsigned int y0, unsigned int y1,
                                                         kovo::abort_poll &poll) {
  constexpr int N = n * n, h = n / 2;
  constexpr int lanes = bytes / (int)sizeof(T);
  typedef T vec __attribute__((vector_size(bytes)));
  const std::size_t w = width;
  for (unsigned int y = y0; y <= y1; ++y) {
    poll(x1 - x0 + 1);
    const T *rows[n];
    for (int j = 0; j < n; ++j) rows[j] = src + (y + j - h) * w;
    T *const out = dst + y * w;
    unsigned int x = x0;
    for (; x + lanes - 1 <= x1; x += lanes) {
      vec v[N];
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) std::memcpy(&v[j * n + i], rows[j] + x + i - h, sizeof(vec));
      const vec m = kovo::median_of_values<N>(v);
      std::memcpy(out + x, &m, sizeof(vec));
    }
    for (; x <= x1; ++x) {
      T v[N];
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) v[j * n + i] = rows[j][x + i - h];
      out[x] = kovo::median_of_values<N>(v);
    }
  }
}

// Unaligned vector (or scalar) loads and stores of the 5 x 5 pass.
template<typename V, typename T>
inline __attribute__((always_inline)) V median5_load(const T *p) {
  typedef V unaligned __attribute__((aligned(alignof(T)), may_alias));
  return *(const unaligned *)p;
}
template<typename V, typename T>
inline __attribute__((always_inline)) void median5_store(T *p, const V &v) {
  typedef V unaligned __attribute__((aligned(alignof(T)), may_alias));
  *(unaligned *)p = v;
}

// Whether a comparison result (a truth value or a vector of lane masks)
// holds a true lane.
template<typename M>
inline __attribute__((always_inline)) bool median5_any(const M &m) {
  if constexpr (sizeof(M) == 1) return m;
  else {
    bool any = false;
    for (std::size_t l = 0; l < sizeof(M) / sizeof(m[0]); ++l) any |= m[l] != 0;
    return any;
  }
}

// Whether the `rows` rows of `count` values from `first` (row stride w)
// hold a negative zero.
template<typename T, typename V>
inline __attribute__((always_inline)) bool median5_has_negative_zero(const T *first, std::size_t w, unsigned int count,
                                                                     unsigned int rows) {
  typedef std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t> bits;
  typedef bits bit_vector __attribute__((vector_size(sizeof(V))));
  constexpr unsigned int L = sizeof(V) / sizeof(T);
  constexpr bits sign = (bits)1 << (8 * sizeof(T) - 1);
  decltype(bit_vector() == sign) found{};
  for (unsigned int j = 0; j < rows; ++j)
    for (unsigned int i = 0;; i += L) {
      if (i + L > count) i = count - L;
      found |= median5_load<bit_vector>(first + j * w + i) == sign;
      if (i + L >= count) break;
    }
  return median5_any(found);
}

// The 5 x 5 interior pass works on blocks of `block` outputs of a row, in
// buffers of rows of vectors: `sorted` holds the block's columns sorted
// (rank k of block column i at k * (block + 4) + i, block column 0 two
// pixels left of the first output), `pairs` neighbouring sorted columns
// merged (rank r of columns i, i + 1 at r * (block + 2) + i). Each loop
// below runs over `count` positions, `V` holding L side by side (count at
// least L): a last vector shorter than the others is moved back to end at
// the last position, taking again positions done before (same values).

// Sorts the nb + 4 columns of one output row, `first` pointing at block
// column 0 of its window's top row. Tells whether the sum of the values
// read is NaN (a NaN among them, or infinities of both signs).
template<typename T, typename V, unsigned int block>
inline __attribute__((always_inline)) bool median5_sort_columns(const T *first, std::size_t w, unsigned int nb,
                                                                T *sorted) {
  constexpr unsigned int L = sizeof(V) / sizeof(T), ss = block + 4;
  V sum = V();
  for (unsigned int i = 0;; i += L) {
    if (i + L > nb + 4) i = nb + 4 - L;
    V v[5] = { median5_load<V>(first + i), median5_load<V>(first + w + i), median5_load<V>(first + 2 * w + i),
               median5_load<V>(first + 3 * w + i), median5_load<V>(first + 4 * w + i) };
    sum += ((v[0] + v[1]) + (v[2] + v[3])) + v[4];
    kovo::sort_column5(v);
#pragma GCC unroll 5
    for (unsigned int k = 0; k < 5; ++k) median5_store(sorted + k * ss + i, v[k]);
    if (i + L >= nb + 4) break;
  }
  return median5_any(sum != sum);
}

// The same for two neighbouring output rows at once, whose windows share
// four rows: those are sorted once, then each row inserts its own.
template<typename T, typename V, unsigned int block>
inline __attribute__((always_inline)) bool median5_sort_two_rows(const T *first, std::size_t w, unsigned int nb,
                                                                 T *sorted0, T *sorted1) {
  constexpr unsigned int L = sizeof(V) / sizeof(T), ss = block + 4;
  V sum = V();
  for (unsigned int i = 0;; i += L) {
    if (i + L > nb + 4) i = nb + 4 - L;
    V shared[4] = { median5_load<V>(first + w + i), median5_load<V>(first + 2 * w + i),
                    median5_load<V>(first + 3 * w + i), median5_load<V>(first + 4 * w + i) };
    const V top = median5_load<V>(first + i), bottom = median5_load<V>(first + 5 * w + i);
    sum += ((shared[0] + shared[1]) + (shared[2] + shared[3])) + (top + bottom);
    kovo::sort_column4(shared);
    V v0[5], v1[5];
    kovo::insert_into_column4(top, shared, v0);
    kovo::insert_into_column4(bottom, shared, v1);
#pragma GCC unroll 5
    for (unsigned int k = 0; k < 5; ++k) {
      median5_store(sorted0 + k * ss + i, v0[k]);
      median5_store(sorted1 + k * ss + i, v1[k]);
    }
    if (i + L >= nb + 4) break;
  }
  return median5_any(sum != sum);
}

// The nb outputs of a block at `out` from its sorted columns: first the
// merged pairs, then every window from two pairs and a column. Tells
// whether an output is zero.
template<typename T, typename V, unsigned int block>
inline __attribute__((always_inline)) bool median5_windows(const T *sorted, T *pairs, unsigned int nb, T *out) {
  constexpr unsigned int L = sizeof(V) / sizeof(T), ss = block + 4, ps = block + 2;
  decltype(V() == (T)0) zero{};
  for (unsigned int i = 0;; i += L) {
    if (i + L > nb + 2) i = nb + 2 - L;
    V v[10], m[10];
#pragma GCC unroll 5
    for (unsigned int k = 0; k < 5; ++k) {
      v[k] = median5_load<V>(sorted + k * ss + i);
      v[5 + k] = median5_load<V>(sorted + k * ss + i + 1);
    }
    kovo::merge_columns(v, m);
#pragma GCC unroll 10
    for (unsigned int r = 0; r < 10; ++r) median5_store(pairs + r * ps + i, m[r]);
    if (i + L >= nb + 2) break;
  }
  for (unsigned int i = 0;; i += L) {
    if (i + L > nb) i = nb - L;
    V v[20], c[5];
#pragma GCC unroll 10
    for (unsigned int r = 0; r < 10; ++r) {
      v[r] = median5_load<V>(pairs + r * ps + i);
      v[10 + r] = median5_load<V>(pairs + r * ps + i + 2);
    }
#pragma GCC unroll 5
    for (unsigned int k = 0; k < 5; ++k) c[k] = median5_load<V>(sorted + k * ss + i + 4);
    const V m = kovo::median_of_pairs(v, c);
    median5_store(out + i, m);
    zero |= m == (T)0;
    if (i + L >= nb) break;
  }
  return median5_any(zero);
}

// The interior pass of the 5 x 5 window on the outputs x0..x0+count-1 of
// the rows y0..y1, two rows at a time, block by block (a last block
// shorter than the others moved back like a last vector). `buffer` holds
// two `sorted` buffers and one `pairs`.
template<typename T, typename V, unsigned int block>
inline __attribute__((always_inline)) void median5_rows(const T *src, T *dst, unsigned int width, unsigned int x0,
                                                        unsigned int count, unsigned int y0, unsigned int y1,
                                                        kovo::abort_poll &poll, T *buffer) {
  T *const sorted0 = buffer, *const sorted1 = buffer + 5 * (block + 4), *const pairs = buffer + 10 * (block + 4);
  const std::size_t w = width;
  for (unsigned int y = y0; y <= y1; y += 2) {
    poll(2 * count);
    const bool two = y < y1;
    for (unsigned int b0 = 0;; b0 += block) {
      if (b0 + block > count) b0 = count > block ? count - block : 0;
      const unsigned int nb = std::min(block, count - b0);
      const T *const first = src + (std::size_t)(y - 2) * w + x0 + b0 - 2;
      T *const out = dst + (std::size_t)y * w + x0 + b0;
      // What a window with NaN gives, and which zero a window of zeros of
      // both signs gives, depend on the order of comparisons: such blocks
      // take the network over the 25 values in row order, whose results
      // for them are the established ones.
      bool order_dependent = two ? median5_sort_two_rows<T, V, block>(first, w, nb, sorted0, sorted1)
                                 : median5_sort_columns<T, V, block>(first, w, nb, sorted0);
      if (!order_dependent) {
        bool zero = median5_windows<T, V, block>(sorted0, pairs, nb, out);
        if (two) zero |= median5_windows<T, V, block>(sorted1, pairs, nb, out + w);
        order_dependent = zero && median5_has_negative_zero<T, V>(first, w, nb + 4, two ? 6 : 5);
      }
      if (order_dependent)
        interior_rows<T, 5, (sizeof(V) > 16 ? 32 : 16)>(src, dst, width, x0 + b0, x0 + b0 + nb - 1, y, y + two,
                                                        poll);
      if (b0 + nb >= count) break;
    }
  }
}

// Block length of the 5 x 5 pass: its buffers (20 rows of a block) stay
// within 11 KiB.
template<typename T>
constexpr unsigned int median5_block = 512 / sizeof(T);
template<typename T>
constexpr std::size_t median5_buffer_size = 10 * (median5_block<T> + 4) + 10 * (median5_block<T> + 2);

// The 5 x 5 interior pass with `bytes`-byte vectors, or one value at a time
// where the interior is narrower than a vector.
template<typename T, int bytes>
inline __attribute__((always_inline)) void median5_pass(const T *src, T *dst, unsigned int width, unsigned int x0,
                                                        unsigned int x1, unsigned int y0, unsigned int y1,
                                                        kovo::abort_poll &poll, T *buffer) {
  typedef T vec __attribute__((vector_size(bytes)));
  constexpr unsigned int block = median5_block<T>;
  const unsigned int count = x1 - x0 + 1;
  if (count >= bytes / sizeof(T)) median5_rows<T, vec, block>(src, dst, width, x0, count, y0, y1, poll, buffer);
  else median5_rows<T, T, block>(src, dst, width, x0, count, y0, y1, poll, buffer);
}

// The interior pass on 32-byte vectors where the processor has AVX2, on
// 16-byte vectors elsewhere; both give the same values. `buffer` holds the
// 5 x 5 pass's buffers.
template<typename T, int n>
KOVO_AVX2 void interior_pass_avx2(const T *src, T *dst, unsigned int width, unsigned int x0, unsigned int x1,
                                   unsigned int y0, unsigned int y1, kovo::abort_poll &poll,
                                   T *buffer) {
  if constexpr (n == 5) median5_pass<T, 32>(src, dst, width, x0, x1, y0, y1, poll, buffer);
  else interior_rows<T, n, 32>(src, dst, width, x0, x1, y0, y1, poll);
}

template<typename T, int n>
void interior_pass(const T *src, T *dst, unsigned int width, unsigned int x0, unsigned int x1, unsigned int y0,
                   unsigned int y1, kovo::abort_poll &poll, T *buffer) {
  if (kovo_detail::use_avx2()) interior_pass_avx2<T, n>(src, dst, width, x0, x1, y0, y1, poll, buffer);
  else if constexpr (n == 5) median5_pass<T, 16>(src, dst, width, x0, x1, y0, y1, poll, buffer);
  else interior_rows<T, n, 16>(src, dst, width, x0, x1, y0, y1, poll);
}

// The network road of a 2-D plane for n = 3, 5 or 7: the interior pass,
// then the plain rule on every pixel whose window leaves the image.
template<typename T>
void network_plane(const median_frame<T> &f, unsigned int n, const T *src, T *dst, T *buffer,
                   kovo::abort_poll &poll) {
  const unsigned int W = f.img.width, H = f.img.height, h = n / 2;
  const bool has_interior = W >= n && H >= n;
  if (has_interior) {
    const unsigned int x0 = h, x1 = W - 1 - h, y0 = h, y1 = H - 1 - h;
    if (n == 3) interior_pass<T, 3>(src, dst, W, x0, x1, y0, y1, poll, nullptr);
    else if (n == 5) {
      std::vector<T> columns(median5_buffer_size<T>);
      interior_pass<T, 5>(src, dst, W, x0, x1, y0, y1, poll, columns.data());
    } else interior_pass<T, 7>(src, dst, W, x0, x1, y0, y1, poll, nullptr);
  }
  for (unsigned int y = 0; y < H; ++y) {
    poll(W);
    const bool inner_row = has_interior && y >= h && y + h <= H - 1;
    T *const out = dst + (std::size_t)y * W;
    for (unsigned int x = 0; x < W; ++x) {
      if (inner_row && x >= h && x + h <= W - 1) { x = W - 1 - h; continue; }  // the interior is done
      out[x] = n == 5 && has_interior ? median5_edge(f, src, x, y, buffer) : window_median(f, src, x, y, 0, buffer);
    }
  }
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_median_filtered(unsigned int n, float threshold) const {
  if (is_empty() || n < 2) return Kovo<T>(*this, false);
  Kovo<T> res(width, height, depth, spectrum);
  const median_frame<T> f(*this, n);
  // One clipped window at most (64-bit size, checked by the constructor).
  Kovo<T> scratch(std::min(n, width), std::min(n, height), depth > 1 ? std::min(n, depth) : 1U);
  const std::size_t plane_size = (std::size_t)width * height * depth;
  const bool is_network = threshold <= 0 && depth == 1 && (n == 3 || n == 5 || n == 7);
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  for (unsigned int c = 0; c < spectrum; ++c) {
    const T *const src = data + c * plane_size;
    T *const dst = res.data + c * plane_size;
    if (is_network) {
      network_plane(f, n, src, dst, scratch.data, poll);
      continue;
    }
    T *out = dst;
    for (unsigned int z = 0; z < depth; ++z)
      for (unsigned int y = 0; y < height; ++y) {
        poll(width);
        for (unsigned int x = 0; x < width; ++x)
          *out++ = threshold > 0 ? thresholded_median(f, src, x, y, z, threshold, scratch.data)
                                 : window_median(f, src, x, y, z, scratch.data);
      }
  }
  return res;
}

#define KOVO_INSTANTIATE_MEDIAN(T) template Kovo<T> Kovo<T>::get_median_filtered(unsigned int, float) const;
KOVO_INSTANTIATE_MEDIAN(float)
KOVO_INSTANTIATE_MEDIAN(double)
#undef KOVO_INSTANTIATE_MEDIAN

} // namespace kovo_library
