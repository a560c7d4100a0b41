// Separable distance transforms: every line along x, then y, then z is
// replaced by its lower envelope under a metric (chebyshev, manhattan or
// squared euclidean), built in one forward and one backward scan over
// 64-bit integers; the euclidean distance is the root of the squared one.
// Each block of lines, and each row of the scans before and after, polls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "library/core/abort.h"
#include "library/core/list.h"

namespace kovo_library {

template<typename T>
kovo_int64 Kovo<T>::distance_dist_chebyshev(kovo_int64 x, kovo_int64 i, const kovo_int64 *g) {
  return std::max(x > i ? x - i : i - x, g[i]);
}
template<typename T>
kovo_int64 Kovo<T>::distance_sep_chebyshev(kovo_int64 i, kovo_int64 u, const kovo_int64 *g) {
  if (g[i] <= g[u]) return std::max(i + g[u], (i + u) / 2);
  return std::min(u - g[i], (i + u) / 2);
}
template<typename T>
kovo_int64 Kovo<T>::distance_dist_manhattan(kovo_int64 x, kovo_int64 i, const kovo_int64 *g) {
  return (x > i ? x - i : i - x) + g[i];
}
template<typename T>
kovo_int64 Kovo<T>::distance_sep_manhattan(kovo_int64 i, kovo_int64 u, const kovo_int64 *g) {
  if (g[u] - g[i] < u - i) return (i + u + g[u] - g[i]) / 2;
  return 999999999;
}
template<typename T>
kovo_int64 Kovo<T>::distance_dist_euclidean(kovo_int64 x, kovo_int64 i, const kovo_int64 *g) {
  return (x - i) * (x - i) + g[i];
}
template<typename T>
kovo_int64 Kovo<T>::distance_sep_euclidean(kovo_int64 i, kovo_int64 u, const kovo_int64 *g) {
  return (u * u + g[u] - i * i - g[i]) / (2 * (u - i));
}

namespace {

// A metric pair: the functions themselves when known (inlined), else the
// pointers.
template<kovo_int64 (*Sep)(kovo_int64, kovo_int64, const kovo_int64 *),
         kovo_int64 (*Dist)(kovo_int64, kovo_int64, const kovo_int64 *)>
struct fixed_metric {
  kovo_int64 sep(kovo_int64 i, kovo_int64 u, const kovo_int64 *g) const { return Sep(i, u, g); }
  kovo_int64 dist(kovo_int64 x, kovo_int64 i, const kovo_int64 *g) const { return Dist(x, i, g); }
};
struct pointer_metric {
  kovo_int64 (*separator)(kovo_int64, kovo_int64, const kovo_int64 *);
  kovo_int64 (*distance)(kovo_int64, kovo_int64, const kovo_int64 *);
  kovo_int64 sep(kovo_int64 i, kovo_int64 u, const kovo_int64 *g) const { return separator(i, u, g); }
  kovo_int64 dist(kovo_int64 x, kovo_int64 i, const kovo_int64 *g) const { return distance(x, i, g); }
};

// Work lines of one pass: `lanes` lines of n values each, side by side.
struct envelope_work {
  kovo_int64 n;
  Kovo<kovo_int64> g, out, s, t;
  envelope_work(kovo_int64 length, unsigned int lanes)
      : n(length), g((unsigned int)length, lanes), out((unsigned int)length, lanes), s((unsigned int)length, lanes),
        t((unsigned int)length, lanes) {}
  kovo_int64 *lane(Kovo<kovo_int64> &img, unsigned int k) { return img.data + (std::size_t)k * n; }
};

// The lower envelope of one line g (n values) into out.
template<typename M>
void envelope(const M &m, kovo_int64 n, const kovo_int64 *g, kovo_int64 *out, kovo_int64 *s, kovo_int64 *t) {
  kovo_int64 k = 0;
  s[0] = 0;
  t[0] = 0;
  for (kovo_int64 u = 1; u < n; ++u) {
    while (k >= 0 && m.dist(t[k], u, g) < m.dist(t[k], s[k], g)) --k;
    if (k < 0) {
      k = 0;
      s[0] = u;
    } else {
      const kovo_int64 w = m.sep(s[k], u, g) + 1;
      if (w < n) {
        ++k;
        s[k] = u;
        t[k] = w;
      }
    }
  }
  for (kovo_int64 x = n - 1; x >= 0; --x) {
    out[x] = m.dist(x, s[k], g);
    if (x == t[k]) --k;
  }
}

// Lines of `n` values `stride` apart, from `count` starting points `step`
// apart, run in blocks of neighbouring lines so that each row of a block
// is read and written as one contiguous run when step is 1.
constexpr unsigned int block_lanes = 16;

template<typename T, typename M>
void envelope_lines(const M &m, T *first, kovo_int64 n, std::size_t stride, std::size_t count, std::size_t step,
                    envelope_work &work, kovo::abort_poll &poll) {
  const unsigned int lanes = work.g.height;
  for (std::size_t start = 0; start < count; start += lanes) {
    const unsigned int nb = (unsigned int)std::min<std::size_t>(lanes, count - start);
    poll((std::uint64_t)nb * (std::uint64_t)n);
    T *const base = first + start * step;
    for (kovo_int64 i = 0; i < n; ++i) {
      const T *const row = base + (std::size_t)i * stride;
      for (unsigned int k = 0; k < nb; ++k) work.g.data[(std::size_t)k * n + i] = (kovo_int64)row[k * step];
    }
    for (unsigned int k = 0; k < nb; ++k)
      envelope(m, n, work.lane(work.g, k), work.lane(work.out, k), work.lane(work.s, k), work.lane(work.t, k));
    for (kovo_int64 i = 0; i < n; ++i) {
      T *const row = base + (std::size_t)i * stride;
      for (unsigned int k = 0; k < nb; ++k) row[k * step] = (T)work.out.data[(std::size_t)k * n + i];
    }
  }
}

template<typename T, typename M>
void separable_passes(Kovo<T> &img, const M &m, kovo::abort_poll &poll) {
  const std::size_t w = img.width, h = img.height, d = img.depth, wh = w * h;
  for (unsigned int c = 0; c < img.spectrum; ++c) {
    T *const channel = img.data + c * wh * d;
    {
      // Along x: each line is contiguous.
      envelope_work work((kovo_int64)w, 1);
      for (std::size_t line = 0; line < h * d; ++line)
        envelope_lines(m, channel + line * w, (kovo_int64)w, 1, 1, 1, work, poll);
    }
    if (h > 1) {
      envelope_work work((kovo_int64)h, (unsigned int)std::min<std::size_t>(block_lanes, w));
      for (std::size_t z = 0; z < d; ++z) envelope_lines(m, channel + z * wh, (kovo_int64)h, w, w, 1, work, poll);
    }
    if (d > 1) {
      envelope_work work((kovo_int64)d, (unsigned int)std::min<std::size_t>(block_lanes, wh));
      envelope_lines(m, channel, (kovo_int64)d, wh, wh, 1, work, poll);
    }
  }
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::distance_separable(distance_function separator, distance_function distance) {
  if (is_empty()) return *this;
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  if (separator == &distance_sep_euclidean && distance == &distance_dist_euclidean)
    separable_passes(*this, fixed_metric<&distance_sep_euclidean, &distance_dist_euclidean>(), poll);
  else if (separator == &distance_sep_manhattan && distance == &distance_dist_manhattan)
    separable_passes(*this, fixed_metric<&distance_sep_manhattan, &distance_dist_manhattan>(), poll);
  else if (separator == &distance_sep_chebyshev && distance == &distance_dist_chebyshev)
    separable_passes(*this, fixed_metric<&distance_sep_chebyshev, &distance_dist_chebyshev>(), poll);
  else
    separable_passes(*this, pointer_metric{ separator, distance }, poll);
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::distance(const T &isovalue, int metric) {
  if (is_empty()) return *this;
  // Pixels without a match start above every distance the passes can
  // produce, so that they never win as candidates; a channel without any
  // match ends at 99999999 as the contract of this transform says.
  const double span = (double)(width - 1) * (width - 1) + (double)(height - 1) * (height - 1) +
                      (double)(depth - 1) * (depth - 1) + 1;
  const T unreached = (T)std::min(span, 4611686018427387904.0);
  const std::size_t n = (std::size_t)width * height * depth;
  bool any = false;
  Kovo<bool> has_seed(spectrum, 1, 1, 1, false);
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  for (unsigned int c = 0; c < spectrum; ++c) {
    T *const channel = data + c * n;
    for (std::size_t row = 0; row < n; row += width) {
      poll(width);
      for (std::size_t k = row; k < row + width; ++k)
        if (channel[k] == isovalue) {
          channel[k] = 0;
          has_seed.data[c] = any = true;
        } else
          channel[k] = unreached;
    }
  }
  if (!any) return fill(std::numeric_limits<T>::max());
  if (metric == 0) distance_separable(&distance_sep_chebyshev, &distance_dist_chebyshev);
  else if (metric == 1) distance_separable(&distance_sep_manhattan, &distance_dist_manhattan);
  else distance_separable(&distance_sep_euclidean, &distance_dist_euclidean);
  for (unsigned int c = 0; c < spectrum; ++c)
    if (!has_seed.data[c]) std::fill(data + c * n, data + (c + 1) * n, (T)99999999);
  if (metric != 0 && metric != 1 && metric != 3)
    for (T *row = data, *const end = data + size(); row < end; row += width) {
      poll(width);
      for (T *p = row; p < row + width; ++p) *p = *p > 0 ? (T)std::sqrt(*p) : (T)0;
    }
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_distance(const T &isovalue, int metric) const {
  return Kovo<T>(*this, false).distance(isovalue, metric);
}

#define KOVO_INSTANTIATE_DISTANCE(T) \
  template Kovo<T> &Kovo<T>::distance(const T &, int); \
  template Kovo<T> Kovo<T>::get_distance(const T &, int) const; \
  template Kovo<T> &Kovo<T>::distance_separable(distance_function, distance_function); \
  template kovo_int64 Kovo<T>::distance_dist_chebyshev(kovo_int64, kovo_int64, const kovo_int64 *); \
  template kovo_int64 Kovo<T>::distance_sep_chebyshev(kovo_int64, kovo_int64, const kovo_int64 *); \
  template kovo_int64 Kovo<T>::distance_dist_manhattan(kovo_int64, kovo_int64, const kovo_int64 *); \
  template kovo_int64 Kovo<T>::distance_sep_manhattan(kovo_int64, kovo_int64, const kovo_int64 *); \
  template kovo_int64 Kovo<T>::distance_dist_euclidean(kovo_int64, kovo_int64, const kovo_int64 *); \
  template kovo_int64 Kovo<T>::distance_sep_euclidean(kovo_int64, kovo_int64, const kovo_int64 *);
KOVO_INSTANTIATE_DISTANCE(float)
KOVO_INSTANTIATE_DISTANCE(double)
#undef KOVO_INSTANTIATE_DISTANCE

} // namespace kovo_library
