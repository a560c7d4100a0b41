// Exact median networks over 25 and 49 values, generated at compile time:
// Batcher's merge-exchange sorting network for the count, pruned backward
// to the comparisons that reach the middle position (a comparison of which
// only one output is needed becomes a single minimum or maximum); and the
// median of 25 values whose five columns of five are sorted already. Applied
// fully unrolled to scalars or to GCC vector types, element-wise.
#ifndef KOVO_FILTER_MEDIAN_NETWORK_H
#define KOVO_FILTER_MEDIAN_NETWORK_H

#include <cstddef>
#include <utility>

#include "library/filter/median9.h"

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

// Keeps of `full` only the comparisons that reach position `target`.
constexpr network pruned(const network &full, int target) {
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

// Sorting five values: nine comparisons.
constexpr short sort5_pairs[9][2] = { { 0, 1 }, { 3, 4 }, { 2, 4 }, { 2, 3 }, { 0, 3 },
                                      { 0, 2 }, { 1, 4 }, { 1, 3 }, { 1, 2 } };

// The median of a 5 x 5 window whose five columns are each sorted already:
// position 5 k + j holds the value of rank k of column j. Sorting every
// rank across the columns keeps the columns sorted, and leaves 6 values
// that have at least 15 others at or above them, 6 with 15 at or below,
// and the median among the 13 others, as their middle value (positions
// (0,3) (0,4) (1,2..4) (2,1..3) (3,0..2) (4,0) (4,1)).
constexpr int presorted25_candidates[13] = { 3, 4, 7, 8, 9, 11, 12, 13, 15, 16, 17, 20, 21 };
constexpr network presorted_median25_network() {
  network full;
  for (int k = 0; k < 5; ++k)
    for (int s = 0; s < 9; ++s) {
      full.a[full.count] = (short)(5 * k + sort5_pairs[s][0]);
      full.b[full.count] = (short)(5 * k + sort5_pairs[s][1]);
      ++full.count;
    }
  const network middle = sorting_network(13);
  for (int s = 0; s < middle.count; ++s) {
    full.a[full.count] = (short)presorted25_candidates[middle.a[s]];
    full.b[full.count] = (short)presorted25_candidates[middle.b[s]];
    ++full.count;
  }
  return pruned(full, presorted25_candidates[6]);
}
inline constexpr network presorted_median25 = presorted_median25_network();

template<const network &Net, std::size_t S, typename V>
KOVO_NETWORK_INLINE void run_net_step(V *v) {
  constexpr int a = Net.a[S], b = Net.b[S], kind = Net.kind[S];
  if constexpr (kind == 0) exchange(v[a], v[b]);
  else if constexpr (kind == 1) v[a] = min_of(v[a], v[b]);
  else v[b] = max_of(v[a], v[b]);
}

template<const network &Net, typename V, std::size_t... S>
KOVO_NETWORK_INLINE void run_net_steps(V *v, std::index_sequence<S...>) {
  (run_net_step<Net, S>(v), ...);
}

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

// Sorts the five values at v in place.
template<typename V>
KOVO_NETWORK_INLINE void sort5(V *v) {
  using namespace median_network;
  exchange(v[0], v[1]); exchange(v[3], v[4]); exchange(v[2], v[4]);
  exchange(v[2], v[3]); exchange(v[0], v[3]); exchange(v[0], v[2]);
  exchange(v[1], v[4]); exchange(v[1], v[3]); exchange(v[1], v[2]);
}

// The median of a 5 x 5 window from its sorted columns (v[5 k + j]: rank k
// of column j); v is scrambled.
template<typename V>
KOVO_NETWORK_INLINE V median_of_sorted_columns25(V *v) {
  using namespace median_network;
  run_net_steps<presorted_median25>(v, std::make_index_sequence<presorted_median25.count>());
  return v[presorted25_candidates[6]];
}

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
