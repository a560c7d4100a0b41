// The median of nine values by a fixed network of 30 minimum and maximum
// selections, without data-dependent branches. For inputs without NaN the
// result is the fifth smallest of the nine. Works for scalars and for GCC
// vector types alike (the selections are element-wise).
#ifndef KOVO_FILTER_MEDIAN9_H
#define KOVO_FILTER_MEDIAN9_H

namespace kovo_library {
namespace kovo {

// Forced inline, so that callers built for wider vector units take them in.
#define KOVO_NETWORK_INLINE inline __attribute__((always_inline))

namespace median_network {
template<typename T> KOVO_NETWORK_INLINE T min_of(const T &a, const T &b) { return a < b ? a : b; }
template<typename T> KOVO_NETWORK_INLINE T max_of(const T &a, const T &b) { return a > b ? a : b; }
// Compare-exchange: the smaller value to a, the larger to b.
template<typename T> KOVO_NETWORK_INLINE void exchange(T &a, T &b) {
  const T lo = min_of(a, b), hi = max_of(a, b);
  a = lo;
  b = hi;
}
} // namespace median_network

template<typename T>
KOVO_NETWORK_INLINE T median9(const T &v0, const T &v1, const T &v2, const T &v3, const T &v4, const T &v5,
                              const T &v6, const T &v7, const T &v8) {
  using namespace median_network;
  T p0 = v0, p1 = v1, p2 = v2, p3 = v3, p4 = v4, p5 = v5, p6 = v6, p7 = v7, p8 = v8;
  // Sort each triple (p0,p1,p2), (p3,p4,p5), (p6,p7,p8).
  exchange(p1, p2); exchange(p4, p5); exchange(p7, p8);
  exchange(p0, p1); exchange(p3, p4); exchange(p6, p7);
  exchange(p1, p2); exchange(p4, p5); exchange(p7, p8);
  const T lo = max_of(max_of(p0, p3), p6);                   // largest minimum
  const T hi = min_of(min_of(p8, p5), p2);                   // smallest maximum
  const T mid = min_of(max_of(p4, p7), max_of(p1, min_of(p4, p7)));  // median of the middles
  return min_of(max_of(min_of(hi, mid), lo), max_of(hi, mid));
}

} // namespace kovo
} // namespace kovo_library

#endif
