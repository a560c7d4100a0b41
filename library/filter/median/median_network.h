// Exact median networks over 25 and 49 values, generated at compile time:
// Batcher's merge-exchange sorting network for the count, pruned backward
// to the comparisons that reach the middle position (a comparison of which
// only one output is needed becomes a single minimum or maximum). Applied
// fully unrolled to scalars or to GCC vector types, element-wise.
#ifndef KOVO_FILTER_MEDIAN_NETWORK_H
#define KOVO_FILTER_MEDIAN_NETWORK_H

#include <cstddef>
#include <utility>

#include "library/filter/median/median9.h"

namespace kovo_library {
namespace kovo {
namespace median_network {

constexpr int max_steps = 640;

// kind 0: a gets the minimum and b the maximum; 1: only a (the minimum);
// 2: only b (the maximum).
struct network {
  int count = 0;
  short a[max_steps] = {}, b[max_steps] = {};
  signed char kind[max_steps] = {};
};

// Batcher's merge-exchange (every count, not only powers of two).
constexpr network sorting_network(int n) {
  network res;
  int t = 0;
  while ((1 << t) < n) ++t;
  for (int p = 1 << (t - 1); p > 0; p >>= 1) {
    int q = 1 << (t - 1), r = 0, d = p;
    for (;;) {
      for (int i = 0; i < n - d; ++i)
        if ((i & p) == r) {
          res.a[res.count] = (short)i;
          res.b[res.count] = (short)(i + d);
          ++res.count;
        }
      if (q == p) break;
      d = q - p;
      q >>= 1;
      r = p;
    }
  }
  return res;
}

// The sorting network of n values reduced to what position `target` needs.
constexpr network selection_network(int n, int target) {
  const network full = sorting_network(n);
  bool needed[64] = {};
  needed[target] = true;
  network reversed;
  for (int s = full.count - 1; s >= 0; --s) {
    const int a = full.a[s], b = full.b[s];
    if (!needed[a] && !needed[b]) continue;
    reversed.a[reversed.count] = (short)a;
    reversed.b[reversed.count] = (short)b;
    reversed.kind[reversed.count] = (signed char)(needed[a] && needed[b] ? 0 : needed[a] ? 1 : 2);
    ++reversed.count;
    needed[a] = needed[b] = true;
  }
  network res;
  for (int s = 0; s < reversed.count; ++s) {
    const int from = reversed.count - 1 - s;
    res.a[s] = reversed.a[from];
    res.b[s] = reversed.b[from];
    res.kind[s] = reversed.kind[from];
  }
  res.count = reversed.count;
  return res;
}

template<int N> inline constexpr network median_of = selection_network(N, N / 2);

template<int N, std::size_t S, typename V>
KOVO_NETWORK_INLINE void run_step(V *v) {
  constexpr int a = median_of<N>.a[S], b = median_of<N>.b[S], kind = median_of<N>.kind[S];
  if constexpr (kind == 0) exchange(v[a], v[b]);
  else if constexpr (kind == 1) v[a] = min_of(v[a], v[b]);
  else v[b] = max_of(v[a], v[b]);
}

template<int N, typename V, std::size_t... S>
KOVO_NETWORK_INLINE void run_steps(V *v, std::index_sequence<S...>) {
  (run_step<N, S>(v), ...);
}

} // namespace median_network

// The median of the N values at v (N odd, at most 64); v is scrambled.
template<int N, typename V>
KOVO_NETWORK_INLINE V median_of_values(V *v) {
  static_assert(N % 2 == 1 && N <= 64, "odd counts up to 64");
  if constexpr (N == 9) {
    return median9(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  } else {
    median_network::run_steps<N>(v, std::make_index_sequence<median_network::median_of<N>.count>());
    return v[N / 2];
  }
}

} // namespace kovo
} // namespace kovo_library

#endif
