// The median of a 5 x 5 window from its five columns sorted on their own,
// in three steps that share work between neighbouring windows of a row:
// - sort_column5: the five values of one column, sorted (9 comparisons);
//   each column serves the five windows that hold it; or, for two windows
//   one above the other, sort_column4 on the four rows they share and
//   insert_into_column4 of each one's own row (13 comparisons for both);
// - merge_columns: two neighbouring sorted columns merged into ten sorted
//   values (Batcher's odd-even merge, 13 comparisons); each pair serves
//   the two windows that take it as their first or their second pair;
// - median_of_pairs: the window of columns c..c+4 from the pairs (c, c+1)
//   and (c+2, c+3) and the sorted column c+4: the odd-even merge of the two
//   pairs, kept to the ranks 7..12 of its 20 values that the last step
//   reads, then the 13th smallest of those 20 and the last column,
//   max over i of min(rank 12 - i of the 20, rank i of the column).
// Windows clipped by the image's edge to 3 x 5 or 4 x 5 values take the
// middle one or two of Batcher's sorting network, kept to those ranks.
// Comparisons are the element-wise minimum and maximum of median9.h, so
// the steps apply to scalars and GCC vector types alike. A comparison whose
// outputs are not both needed becomes a single minimum or maximum. Networks
// are generated at compile time. Which of several equal-comparing values
// (zeros of both signs) comes out, and what NaN does, depend on the order
// of the comparisons.
#ifndef KOVO_FILTER_MEDIAN_MERGE_H
#define KOVO_FILTER_MEDIAN_MERGE_H

#include <cstddef>
#include <utility>

#include "library/filter/median/median9.h"
#include "library/filter/median/median_network.h"

namespace kovo_library {
namespace kovo {
namespace median_merge {

constexpr int max_steps = 128, max_wires = 32;

// Step s: kind 0 puts the minimum of wires a[s], b[s] on a[s] and the
// maximum on b[s]; kind 1 only the minimum (on a[s]), kind 2 only the
// maximum (on b[s]). out[r] is the wire that ends up holding rank r.
struct network {
  int count = 0;
  short a[max_steps] = {}, b[max_steps] = {};
  signed char kind[max_steps] = {};
  short out[max_wires] = {};
};

// Odd-even merge of the sorted wires A (n of them) and B (m), any lengths:
// the even ranks of both and the odd ranks of both merged on their own,
// then one comparison between neighbours. C receives the wires by rank.
constexpr void odd_even_merge(network &net, const short *A, int n, const short *B, int m, short *C) {
  if (n == 0 || m == 0) {
    for (int i = 0; i < n; ++i) C[i] = A[i];
    for (int i = 0; i < m; ++i) C[i] = B[i];
    return;
  }
  if (n == 1 && m == 1) {
    net.a[net.count] = A[0];
    net.b[net.count] = B[0];
    ++net.count;
    C[0] = A[0];
    C[1] = B[0];
    return;
  }
  short ae[max_wires] = {}, ao[max_wires] = {}, be[max_wires] = {}, bo[max_wires] = {};
  for (int i = 0; i < n; ++i) (i % 2 ? ao : ae)[i / 2] = A[i];
  for (int i = 0; i < m; ++i) (i % 2 ? bo : be)[i / 2] = B[i];
  short v[max_wires] = {}, w[max_wires] = {};
  const int nv = (n + 1) / 2 + (m + 1) / 2, nw = n / 2 + m / 2;
  odd_even_merge(net, ae, (n + 1) / 2, be, (m + 1) / 2, v);
  odd_even_merge(net, ao, n / 2, bo, m / 2, w);
  int k = 0, i = 0;
  C[k++] = v[0];
  for (; i < nw && i + 1 < nv; ++i) {
    net.a[net.count] = w[i];
    net.b[net.count] = v[i + 1];
    ++net.count;
    C[k++] = w[i];
    C[k++] = v[i + 1];
  }
  for (int j = i; j < nw; ++j) C[k++] = w[j];
  for (int j = i + 1; j < nv; ++j) C[k++] = v[j];
}

// `full` (count steps on wires a, b, every one a full comparison) kept to
// the steps that reach the wires out[lo..hi].
template<typename Full>
constexpr network keep_ranks(const Full &full, const short *out, int wires, int lo, int hi) {
  bool needed[max_wires] = {};
  for (int r = lo; r <= hi; ++r) needed[out[r]] = true;
  network res;
  for (int s = full.count - 1; s >= 0; --s) {
    const int a = full.a[s], b = full.b[s];
    if (!needed[a] && !needed[b]) continue;
    res.kind[res.count] = (signed char)(needed[a] && needed[b] ? 0 : needed[a] ? 1 : 2);
    res.a[res.count] = (short)a;
    res.b[res.count] = (short)b;
    ++res.count;
    needed[a] = needed[b] = true;
  }
  for (int s = 0; s < res.count / 2; ++s) {  // back into forward order
    const int t = res.count - 1 - s;
    const short a = res.a[s], b = res.b[s];
    const signed char kind = res.kind[s];
    res.a[s] = res.a[t];
    res.b[s] = res.b[t];
    res.kind[s] = res.kind[t];
    res.a[t] = a;
    res.b[t] = b;
    res.kind[t] = kind;
  }
  for (int r = 0; r < wires; ++r) res.out[r] = out[r];
  return res;
}

// The merge of sorted runs of n and m values on wires 0..n-1 and
// n..n+m-1, kept to the comparisons that reach the ranks lo..hi.
constexpr network merge_network(int n, int m, int lo, int hi) {
  network full;
  short A[max_wires] = {}, B[max_wires] = {};
  for (int i = 0; i < n; ++i) A[i] = (short)i;
  for (int i = 0; i < m; ++i) B[i] = (short)(n + i);
  odd_even_merge(full, A, n, B, m, full.out);
  return keep_ranks(full, full.out, n + m, lo, hi);
}

// Batcher's sorting network of n values kept to the ranks lo..hi (rank r
// on wire r).
constexpr network rank_network(int n, int lo, int hi) {
  short identity[max_wires] = {};
  for (int r = 0; r < n; ++r) identity[r] = (short)r;
  return keep_ranks(median_network::sorting_network(n), identity, n, lo, hi);
}

inline constexpr network pair_merge = merge_network(5, 5, 0, 9);
inline constexpr network window_merge = merge_network(10, 10, 7, 12);
inline constexpr network middle_of_15 = rank_network(15, 7, 7);
inline constexpr network middle_of_20 = rank_network(20, 9, 10);
static_assert(middle_of_20.count < max_steps, "the step table holds the largest network");

template<const network &Net, std::size_t S, typename V>
KOVO_NETWORK_INLINE void run_step(V *v) {
  constexpr int a = Net.a[S], b = Net.b[S], kind = Net.kind[S];
  if constexpr (kind == 0) median_network::exchange(v[a], v[b]);
  else if constexpr (kind == 1) v[a] = median_network::min_of(v[a], v[b]);
  else v[b] = median_network::max_of(v[a], v[b]);
}

template<const network &Net, typename V, std::size_t... S>
KOVO_NETWORK_INLINE void run_steps(V *v, std::index_sequence<S...>) {
  (run_step<Net, S>(v), ...);
}

template<const network &Net, typename V>
KOVO_NETWORK_INLINE void run(V *v) {
  run_steps<Net>(v, std::make_index_sequence<Net.count>());
}

} // namespace median_merge

// Sorts the five values at v in place.
template<typename V>
KOVO_NETWORK_INLINE void sort_column5(V *v) {
  using median_network::exchange;
  exchange(v[0], v[1]);
  exchange(v[3], v[4]);
  exchange(v[2], v[4]);
  exchange(v[2], v[3]);
  exchange(v[0], v[3]);
  exchange(v[0], v[2]);
  exchange(v[1], v[4]);
  exchange(v[1], v[3]);
  exchange(v[1], v[2]);
}

// Sorts the four values at v in place.
template<typename V>
KOVO_NETWORK_INLINE void sort_column4(V *v) {
  using median_network::exchange;
  exchange(v[0], v[1]);
  exchange(v[2], v[3]);
  exchange(v[0], v[2]);
  exchange(v[1], v[3]);
  exchange(v[1], v[2]);
}

// The value x and the four sorted values at s, sorted into out[0..4]
// (the odd-even merge of one value and four).
template<typename V>
KOVO_NETWORK_INLINE void insert_into_column4(const V &x, const V *s, V *out) {
  using median_network::exchange;
  V w0 = x, w1 = s[0], w2 = s[1], w3 = s[2], w4 = s[3];
  exchange(w0, w1);
  exchange(w3, w1);
  exchange(w2, w3);
  exchange(w4, w1);
  out[0] = w0;
  out[1] = w2;
  out[2] = w3;
  out[3] = w4;
  out[4] = w1;
}

// Merges the sorted columns at v[0..4] and v[5..9] into the ten sorted
// values at out[0..9].
template<typename V>
KOVO_NETWORK_INLINE void merge_columns(V *v, V *out) {
  using namespace median_merge;
  run<pair_merge>(v);
#pragma GCC unroll 10
  for (int r = 0; r < 10; ++r) out[r] = v[pair_merge.out[r]];
}

// The median of the 25 values of two merged pairs of columns (v[0..9],
// v[10..19], each sorted) and one sorted column (c[0..4]); v is scrambled.
template<typename V>
KOVO_NETWORK_INLINE V median_of_pairs(V *v, const V *c) {
  using namespace median_merge;
  using median_network::max_of;
  using median_network::min_of;
  run<window_merge>(v);
  const short *const rank = window_merge.out;
  const V m7 = v[rank[7]], m8 = min_of(v[rank[8]], c[4]), m9 = min_of(v[rank[9]], c[3]);
  const V m10 = min_of(v[rank[10]], c[2]), m11 = min_of(v[rank[11]], c[1]), m12 = min_of(v[rank[12]], c[0]);
  return max_of(max_of(max_of(m7, m8), max_of(m9, m10)), max_of(m11, m12));
}

// The 8th smallest of the 15 values at v; v is scrambled.
template<typename V>
KOVO_NETWORK_INLINE V middle_of_15(V *v) {
  median_merge::run<median_merge::middle_of_15>(v);
  return v[7];
}

// The 10th and 11th smallest of the 20 values at v; v is scrambled.
template<typename V>
KOVO_NETWORK_INLINE void middle_two_of_20(V *v, V &lower, V &upper) {
  median_merge::run<median_merge::middle_of_20>(v);
  lower = v[9];
  upper = v[10];
}

} // namespace kovo
} // namespace kovo_library

#endif
