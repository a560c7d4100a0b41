// Selection of the k-th smallest of n values in place: the partitioning
// scheme of Kovo<T>::kth_smallest, shared with the medians of the
// inpainting passes so that both rank values (NaN included) alike.
#ifndef KOVO_FILTER_SELECT_KTH_H
#define KOVO_FILTER_SELECT_KTH_H

#include <cstddef>
#include <utility>

namespace kovo_library {
namespace kovo {

// Reorders a[0 .. n-1] (n >= 1, k < n) and returns the value of rank k
// (counted from 0) in ascending order. The scans stop at values equal to
// the pivot, so runs of equal values split evenly.
template<typename T>
T select_kth(T *a, std::size_t n, std::size_t k) {
  std::size_t l = 0, r = n - 1;
  while (r > l + 1) {
    const std::size_t m = l + (r - l) / 2;
    std::swap(a[m], a[l + 1]);
    if (a[l] > a[r]) std::swap(a[l], a[r]);
    if (a[l + 1] > a[r]) std::swap(a[l + 1], a[r]);
    if (a[l] > a[l + 1]) std::swap(a[l], a[l + 1]);
    const T pivot = a[l + 1];
    std::size_t i = l + 1, j = r;
    for (;;) {
      do ++i; while (a[i] < pivot);
      do --j; while (a[j] > pivot);
      if (j < i) break;
      std::swap(a[i], a[j]);
    }
    a[l + 1] = a[j];
    a[j] = pivot;
    if (j >= k) r = j - 1;
    if (j <= k) l = i;
  }
  if (r == l + 1 && a[r] < a[l]) std::swap(a[l], a[r]);
  return a[k];
}

} // namespace kovo
} // namespace kovo_library

#endif
