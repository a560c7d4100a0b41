// The small-kernel shortcut of the correlation: 3x3, 5x5 and 3x3x3 kernels
// (2x2, 4x4 and 2x2x2 ones padded with a leading plane of zeros) centred on
// their middle tap, with whole strides and dilations, as one unrolled sum
// per sample over neighbours clamped into the image (neumann); dirichlet
// runs the neumann case on a copy of the image with a border of zeros.
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "library/core/list.h"
#include "library/filter/correlate_impl.h"

// The row passes of the inner samples are plain loops over contiguous
// values: let the compiler vectorize them whatever their length.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic")
#endif

namespace kovo_library {
namespace {

using kovo::filter::channel_pairing;
using kovo::filter::correlation_geometry;

// Sum over the R rows of KW taps of f(row, tap), as a tree of partial sums
// (the order of the additions is free; a tree keeps the chains short).
template<int KW, int R, typename T, typename F>
inline T tap_sum(F f) {
  auto row = [&](int j) -> T {
    if constexpr (KW == 3) return (T)((T)(f(j, 0) + f(j, 1)) + f(j, 2));
    else return (T)((T)((T)(f(j, 0) + f(j, 1)) + (T)(f(j, 2) + f(j, 3))) + f(j, 4));
  };
  if constexpr (R == 3) return (T)((T)(row(0) + row(1)) + row(2));
  else if constexpr (R == 5) return (T)((T)((T)(row(0) + row(1)) + (T)(row(2) + row(3))) + row(4));
  else
    return (T)((T)((T)((T)(row(0) + row(1)) + row(2)) + (T)((T)(row(3) + row(4)) + row(5))) +
               (T)((T)(row(6) + row(7)) + row(8)));
}

// The samples of a run of n contiguous outputs (stride 1) whose taps all
// lie inside their rows, row of taps by row of taps: `o` gets S and, when
// normalized, `q` gets N; `first[j]` points to the first tap of output 0
// in row j. Each pass is a short fixed sum over contiguous values.
template<typename T, int KW, int R, bool is_normalized>
void inner_run(T *__restrict o, T *__restrict q, const T *const first[R], const T *k, std::int64_t d,
               std::int64_t n) {
  // One row of taps; the first row starts the sums, the others add to them.
  auto pass = [&](auto is_first_row, int j) {
    constexpr bool is_first = decltype(is_first_row)::value;
    const T *__restrict const r = first[j];
    const T *const kk = k + j * KW;
    const T k0 = kk[0], k1 = kk[1], k2 = kk[2], k3 = KW == 5 ? kk[3] : (T)0, k4 = KW == 5 ? kk[4] : (T)0;
    for (std::int64_t i = 0; i < n; ++i) {
      const T v0 = r[i], v1 = r[i + d], v2 = r[i + 2 * d];
      T s = (T)((T)(k0 * v0 + k1 * v1) + k2 * v2), sq = 0;
      if constexpr (is_normalized) sq = (T)((T)(v0 * v0 + v1 * v1) + v2 * v2);
      if constexpr (KW == 5) {
        const T v3 = r[i + 3 * d], v4 = r[i + 4 * d];
        s = (T)(s + (T)(k3 * v3 + k4 * v4));
        if constexpr (is_normalized) sq = (T)(sq + (T)(v3 * v3 + v4 * v4));
      }
      o[i] = is_first ? s : (T)(o[i] + s);
      if constexpr (is_normalized) q[i] = is_first ? sq : (T)(q[i] + sq);
    }
  };
  pass(std::true_type(), 0);
  for (int j = 1; j < R; ++j) pass(std::false_type(), j);
}

// The normalized value from S, N and the kernel norm M (M2 = M * M).
template<typename T>
inline T normalized_small(T S, T N, T M, T M2) {
  const T d = (T)(M2 * N);
  return d != 0 && d == d ? (T)((T)(S * (T)(1 / (T)std::sqrt(N))) / M) : (T)0;
}

// One output row of the neumann case: `rows` are the R image rows of the
// taps (clamped), `k` the R x KW taps of the kernel channel; `scratch`
// holds W values for the patch norms of a normalized row.
template<typename T, int KW, int R, bool is_normalized>
void small_row(T *__restrict out, const T *const rows[R], const T *k, std::int64_t x0, std::int64_t sx,
               std::int64_t d, std::int64_t w, std::int64_t W, T M, T *scratch) {
  constexpr int c = KW / 2;
  const T M2 = (T)(M * M);
  // Sample from the R x KW values that v(j, t) gives.
  auto sample = [&](auto v) -> T {
    const T S = tap_sum<KW, R, T>([&](int j, int t) { return (T)(k[j * KW + t] * v(j, t)); });
    if constexpr (!is_normalized) return S;
    else {
      const T N = tap_sum<KW, R, T>([&](int j, int t) { const T x = v(j, t); return (T)(x * x); });
      return normalized_small(S, N, M, M2);
    }
  };
  // Samples whose taps all lie inside the row: c d <= x0 + X sx <= w - 1 - c d.
  const std::int64_t reach = c * d;
  const std::int64_t first = x0 >= reach ? 0 : (reach - x0 + sx - 1) / sx;
  const std::int64_t last = x0 + reach > w - 1 ? -1 : std::min(W - 1, (w - 1 - reach - x0) / sx);
  auto clamped = [&](std::int64_t X) {
    std::int64_t xi[KW];
    for (int t = 0; t < KW; ++t) {
      const std::int64_t x = x0 + X * sx + (t - c) * d;
      xi[t] = x < 0 ? 0 : x > w - 1 ? w - 1 : x;
    }
    out[X] = sample([&](int j, int t) { return rows[j][xi[t]]; });
  };
  std::int64_t X = 0;
  for (; X < W && X < first; ++X) clamped(X);
  if (sx == 1 && X <= last) {
    const T *starts[R];
    for (int j = 0; j < R; ++j) starts[j] = rows[j] + (x0 + X - c * d);
    const std::int64_t n = last - X + 1;
    inner_run<T, KW, R, is_normalized>(out + X, scratch + X, starts, k, d, n);
    if constexpr (is_normalized)
      for (std::int64_t i = X; i <= last; ++i) out[i] = normalized_small(out[i], scratch[i], M, M2);
    X = last + 1;
  } else
    for (; X <= last; ++X) {
      const std::int64_t x = x0 + X * sx;
      out[X] = sample([&](int j, int t) { return rows[j][x + (t - c) * d]; });
    }
  for (; X < W; ++X) clamped(X);
}

// The neumann case for a padded kernel of KW x KW x (R / KW) taps.
template<typename T, int KW, int R>
void small_neumann(const Kovo<T> &img, const Kovo<T> &kernel, bool is_normalized, const channel_pairing &pairing,
                   const correlation_geometry &g, const std::atomic<bool> *abort_flag, Kovo<T> &res) {
  constexpr int c = KW / 2, KD = R / KW;
  std::vector<T> scratch(is_normalized ? res.width : 0);  // patch norms of a row
  for (unsigned int k = 0; k < res.spectrum; ++k) {
    kovo::filter::poll_abort(abort_flag);
    const unsigned int ic = pairing.image_channel(k), m = pairing.kernel_channel(k);
    const T *const taps = kernel.data + kernel.offset(0, 0, 0, m);
    const T M = is_normalized ? (T)kernel.get_shared_channel(m).magnitude() : (T)0;
    for (unsigned int Z = 0; Z < res.depth; ++Z) {
      const std::int64_t z = (std::int64_t)g.start[2] + (std::int64_t)Z * g.istride[2];
      for (unsigned int Y = 0; Y < res.height; ++Y) {
        const std::int64_t y = (std::int64_t)g.start[1] + (std::int64_t)Y * g.istride[1];
        const T *rows[R];
        for (int r = 0; r < KD; ++r) {
          const std::int64_t zr = KD == 1 ? z : z + (r - 1) * g.idilation[2];
          const std::int64_t zi = zr < 0 ? 0 : zr >= (std::int64_t)img.depth ? img.depth - 1 : zr;
          for (int q = 0; q < KW; ++q) {
            const std::int64_t yq = y + (q - c) * g.idilation[1];
            const std::int64_t yi = yq < 0 ? 0 : yq >= (std::int64_t)img.height ? img.height - 1 : yq;
            rows[r * KW + q] = img.data + img.offset(0, (unsigned int)yi, (unsigned int)zi, ic);
          }
        }
        T *const out = res.data + res.offset(0, Y, Z, k);
        const std::int64_t x0 = g.start[0], sx = g.istride[0], d = g.idilation[0], w = img.width, W = res.width;
        if (is_normalized) small_row<T, KW, R, true>(out, rows, taps, x0, sx, d, w, W, M, scratch.data());
        else small_row<T, KW, R, false>(out, rows, taps, x0, sx, d, w, W, M, scratch.data());
      }
    }
  }
  kovo::filter::poll_abort(abort_flag);
}

} // namespace

namespace kovo {
namespace filter {

template<typename T>
bool correlate_small(const Kovo<T> &img, const Kovo<T> &kernel, unsigned int boundary_conditions,
                     bool is_normalized, unsigned int channel_mode, const correlation_geometry &g,
                     const std::atomic<bool> *abort_flag, Kovo<T> &res) {
  const unsigned int kw = kernel.width, kd = kernel.depth;
  if (kw != kernel.height || kw < 2 || !((kw <= 5 && kd == 1) || (kw <= 3 && kd == kw))) return false;
  if (boundary_conditions > 1 || channel_mode == 0 || !g.is_integral) return false;
  if (g.center[0] != default_center(kw) || g.center[1] != default_center(kw) || g.center[2] != default_center(kd))
    return false;
  for (int a = 0; a < 3; ++a)
    if (g.idilation[a] < 0) return false;
  const bool is_even = !(kw % 2) || (kd > 1 && !(kd % 2));
  // The zero taps of a padded kernel would count in the patch norm.
  if (is_even && is_normalized) return false;
  if (img.width >= 0x7FFFFFFEU || img.height >= 0x7FFFFFFEU || img.depth >= 0x7FFFFFFEU ||
      img.spectrum > 0x7FFFFFFFU)
    return false;

  Kovo<T> padded_kernel;
  if (is_even)
    padded_kernel = kernel.get_resize((int)kw + (kw % 2 ? 0 : 1), (int)kw + (kw % 2 ? 0 : 1),
                                      (int)kd + (kd > 1 && !(kd % 2) ? 1 : 0), (int)kernel.spectrum, 0, 0, 1, 1, 1,
                                      0);
  const Kovo<T> &K = is_even ? padded_kernel : kernel;

  if (boundary_conditions == 0) {
    // Neumann on a zero border of one voxel along each axis the kernel spans.
    const int pz = K.depth > 1 ? 1 : 0;
    const Kovo<T> bordered = img.get_crop(-1, -1, -pz, 0, (int)img.width, (int)img.height, (int)img.depth - 1 + pz,
                                          (int)img.spectrum - 1, 0);
    res = bordered.correlate(K, 1, is_normalized, channel_mode, g.stride[0], g.stride[1], g.stride[2],
                             g.dilation[0], g.dilation[1], g.dilation[2], ~0U, ~0U, ~0U, g.start[0] + 1,
                             g.start[1] + 1, g.start[2] + pz, g.end[0] + 1, g.end[1] + 1, g.end[2] + pz, false);
    return true;
  }
  const channel_pairing pairing(channel_mode, img.spectrum, K.spectrum);
  res.assign(g.size[0], g.size[1], g.size[2], pairing.count());
  if (K.depth == 3) small_neumann<T, 3, 9>(img, K, is_normalized, pairing, g, abort_flag, res);
  else if (K.width == 3) small_neumann<T, 3, 3>(img, K, is_normalized, pairing, g, abort_flag, res);
  else small_neumann<T, 5, 5>(img, K, is_normalized, pairing, g, abort_flag, res);
  return true;
}

#define KOVO_INSTANTIATE_CORRELATE_SMALL(T) \
  template bool correlate_small(const Kovo<T> &, const Kovo<T> &, unsigned int, bool, unsigned int, \
                                const correlation_geometry &, const std::atomic<bool> *, Kovo<T> &);
KOVO_INSTANTIATE_CORRELATE_SMALL(float)
KOVO_INSTANTIATE_CORRELATE_SMALL(double)
#undef KOVO_INSTANTIATE_CORRELATE_SMALL

} // namespace filter
} // namespace kovo
} // namespace kovo_library
