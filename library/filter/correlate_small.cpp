// The small-kernel shortcut of the correlation: 3x3, 5x5 and 3x3x3 kernels
// (2x2, 4x4 and 2x2x2 ones padded with a leading plane of zeros) centred on
// their middle tap, with whole strides and dilations, as one unrolled sum
// per sample over neighbours clamped into the image (neumann); dirichlet
// runs the neumann case on a copy of the image with a border of zeros.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/core/list.h"
#include "library/core/simd.h"
#include "library/filter/correlate_impl.h"
#include "library/filter/correlate_small_avx2.h"

// The vectors of the inner samples stay inside always-inlined code of this
// file: no call passes them across an object boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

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
// lie inside their rows: `o` gets S and, when normalized, `q` gets N;
// `first[j]` points to the first tap of output 0 in row j. Row j of taps
// sums ((k0 v0 + k1 v1) + k2 v2) + (k3 v3 + k4 v4) (the last pair for five
// taps only), and the rows add up in order, S = ((row 0 + row 1) + row 2)
// ...; N the same with the squares. V is the arithmetic type: T itself for
// one sample at a time, a vector of T for `lanes` neighbouring samples.
// U runs of samples side by side (U vectors, or U = 1 for one sample),
// sharing the taps.
template<typename V, int U, typename T, int KW, int R, bool is_normalized>
inline __attribute__((always_inline)) void tap_rows(V (&S)[U], V (&N)[U], const T *const first[R], const T *k,
                                                    std::int64_t d, std::int64_t i) {
  auto at = [&](int j, int u, std::int64_t offset) {
    V v;
    std::memcpy(&v, first[j] + i + u * (std::int64_t)(sizeof(V) / sizeof(T)) + offset, sizeof(V));
    return v;
  };
#pragma GCC unroll 9
  for (int j = 0; j < R; ++j) {
    const T *const kk = k + j * KW;
    const T k0 = kk[0], k1 = kk[1], k2 = kk[2], k3 = KW == 5 ? kk[3] : (T)0, k4 = KW == 5 ? kk[4] : (T)0;
#pragma GCC unroll 4
    for (int u = 0; u < U; ++u) {
      const V v0 = at(j, u, 0), v1 = at(j, u, d), v2 = at(j, u, 2 * d);
      V s = (V)((V)(k0 * v0 + k1 * v1) + k2 * v2), sq = {};
      if constexpr (is_normalized) sq = (V)((V)(v0 * v0 + v1 * v1) + v2 * v2);
      if constexpr (KW == 5) {
        const V v3 = at(j, u, 3 * d), v4 = at(j, u, 4 * d);
        s = (V)(s + (V)(k3 * v3 + k4 * v4));
        if constexpr (is_normalized) sq = (V)(sq + (V)(v3 * v3 + v4 * v4));
      }
      S[u] = j ? (V)(S[u] + s) : s;
      if constexpr (is_normalized) N[u] = j ? (V)(N[u] + sq) : sq;
    }
  }
}

template<typename T, int KW, int R, bool is_normalized, int bytes>
inline __attribute__((always_inline)) void inner_run_of(T *__restrict o, T *__restrict q, const T *const first[R],
                                                        const T *k, std::int64_t d, std::int64_t n) {
  constexpr std::int64_t lanes = bytes / (std::int64_t)sizeof(T);
  constexpr int U = 4;
  typedef T vec __attribute__((vector_size(bytes)));
  // Local copies the compiler can keep in registers.
  const T *rows[R];
  T taps[R * KW];
  for (int j = 0; j < R; ++j) rows[j] = first[j];
  for (int t = 0; t < R * KW; ++t) taps[t] = k[t];
  std::int64_t i = 0;
  for (; i + U * lanes <= n; i += U * lanes) {
    vec S[U], N[U] = {};
    tap_rows<vec, U, T, KW, R, is_normalized>(S, N, rows, taps, d, i);
    std::memcpy(o + i, S, sizeof(S));
    if constexpr (is_normalized) std::memcpy(q + i, N, sizeof(N));
  }
  for (; i < n; ++i) {
    T S[1], N[1] = { 0 };
    tap_rows<T, 1, T, KW, R, is_normalized>(S, N, first, k, d, i);
    o[i] = S[0];
    if constexpr (is_normalized) q[i] = N[0];
  }
}

// Neighbouring taps (d = 1, the usual case) get constant offsets.
template<typename T, int KW, int R, bool is_normalized, int bytes>
inline __attribute__((always_inline)) void inner_run_by(T *o, T *q, const T *const first[R], const T *k,
                                                        std::int64_t d, std::int64_t n) {
  if (d == 1) inner_run_of<T, KW, R, is_normalized, bytes>(o, q, first, k, 1, n);
  else inner_run_of<T, KW, R, is_normalized, bytes>(o, q, first, k, d, n);
}

// Normalized runs keep the kernel above (their sums of squares double the
// registers a block needs); the others take the blocked one of
// correlate_small_avx2.h.
template<typename T, int KW, int R, bool is_normalized>
KOVO_AVX2 void inner_run_avx2(T *o, T *q, const T *const first[R], const T *k, std::int64_t d, std::int64_t n) {
  if constexpr (is_normalized) inner_run_by<T, KW, R, is_normalized, 32>(o, q, first, k, d, n);
  else {
    // Local copies the compiler knows no store reaches.
    const T *rows[R];
    T taps[R * KW];
    for (int j = 0; j < R; ++j) rows[j] = first[j];
    for (int t = 0; t < R * KW; ++t) taps[t] = k[t];
    using kovo::filter::correlate_small_avx2_vectors;
    std::int64_t i = d == 1 ? correlate_small_avx2_vectors<T, KW, R>(o, rows, taps, 1, n)
                            : correlate_small_avx2_vectors<T, KW, R>(o, rows, taps, d, n);
    for (; i < n; ++i) {
      T S[1], N[1] = { 0 };
      tap_rows<T, 1, T, KW, R, false>(S, N, first, k, d, i);
      o[i] = S[0];
    }
  }
}

template<typename T, int KW, int R, bool is_normalized>
void inner_run(T *o, T *q, const T *const first[R], const T *k, std::int64_t d, std::int64_t n) {
  if (kovo_detail::use_avx2()) inner_run_avx2<T, KW, R, is_normalized>(o, q, first, k, d, n);
  else inner_run_by<T, KW, R, is_normalized, 16>(o, q, first, k, d, n);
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
                   const correlation_geometry &g, kovo::abort_poll &poll, Kovo<T> &res) {
  constexpr int c = KW / 2, KD = R / KW;
  std::vector<T> scratch(is_normalized ? res.width : 0);  // patch norms of a row
  for (unsigned int k = 0; k < res.spectrum; ++k) {
    poll(res.width);
    const unsigned int ic = pairing.image_channel(k), m = pairing.kernel_channel(k);
    const T *const taps = kernel.data + kernel.offset(0, 0, 0, m);
    const T M = is_normalized ? (T)kernel.get_shared_channel(m).magnitude() : (T)0;
    for (unsigned int Z = 0; Z < res.depth; ++Z) {
      const std::int64_t z = (std::int64_t)g.start[2] + (std::int64_t)Z * g.istride[2];
      for (unsigned int Y = 0; Y < res.height; ++Y) {
        if (Y) poll(res.width);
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
  poll(0);
}

} // namespace

namespace kovo {
namespace filter {

template<typename T>
bool correlate_small(const Kovo<T> &img, const Kovo<T> &kernel, unsigned int boundary_conditions,
                     bool is_normalized, unsigned int channel_mode, const correlation_geometry &g,
                     kovo::abort_poll &poll, Kovo<T> &res) {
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
                                      (int)kd + (kd > 1 && !(kd % 2) ? 1 : 0), (int)kernel.spectrum, 0,
                                      kovo::boundary::dirichlet, 1, 1, 1,
                                      0);
  const Kovo<T> &K = is_even ? padded_kernel : kernel;

  if (boundary_conditions == 0) {
    // Neumann on a zero border of one voxel along each axis the kernel spans.
    const int pz = K.depth > 1 ? 1 : 0;
    const Kovo<T> bordered = img.get_crop(-1, -1, -pz, 0, (int)img.width, (int)img.height, (int)img.depth - 1 + pz,
                                          (int)img.spectrum - 1, kovo::boundary::dirichlet);
    res = bordered.correlate(K, kovo::boundary::neumann, is_normalized, channel_mode, g.stride[0], g.stride[1],
                             g.stride[2], g.dilation[0], g.dilation[1], g.dilation[2], ~0U, ~0U, ~0U, g.start[0] + 1,
                             g.start[1] + 1, g.start[2] + pz, g.end[0] + 1, g.end[1] + 1, g.end[2] + pz, false);
    return true;
  }
  const channel_pairing pairing(channel_mode, img.spectrum, K.spectrum);
  res.assign(g.size[0], g.size[1], g.size[2], pairing.count());
  if (K.depth == 3) small_neumann<T, 3, 9>(img, K, is_normalized, pairing, g, poll, res);
  else if (K.width == 3) small_neumann<T, 3, 3>(img, K, is_normalized, pairing, g, poll, res);
  else small_neumann<T, 5, 5>(img, K, is_normalized, pairing, g, poll, res);
  return true;
}

#define KOVO_INSTANTIATE_CORRELATE_SMALL(T) \
  template bool correlate_small(const Kovo<T> &, const Kovo<T> &, unsigned int, bool, unsigned int, \
                                const correlation_geometry &, kovo::abort_poll &, Kovo<T> &);
KOVO_INSTANTIATE_CORRELATE_SMALL(float)
KOVO_INSTANTIATE_CORRELATE_SMALL(double)
#undef KOVO_INSTANTIATE_CORRELATE_SMALL

} // namespace filter
} // namespace kovo
} // namespace kovo_library
