// Sorting the values of an image, or reordering its columns, rows, slices
// or channels as wholes by the order that sorts their first line.
#include <cstring>

#include "library/stats/stats_impl.h"

namespace kovo_library {

template<typename T>
Kovo<T> &Kovo<T>::sort(bool is_increasing, char axis) {
  if (is_empty()) return *this;
  Kovo<int> permutation;
  if (!axis) return quicksort(0, (long)size() - 1, permutation, is_increasing, false);
  const int a = kovo_detail::axis_index(axis);
  if (a < 0)
    kovo::throw_image<KovoArgumentException>(*this, "sort(): Invalid specified axis '%c' (should be { x | y | z | c }).",
                                             axis);
  const kovo_detail::axis_layout l = kovo_detail::layout_along(*this, a);
  // The first line along the axis, its order, then the reordered values in
  // a new buffer that replaces the image's only at the end: an abort (polled
  // every 65536 values) leaves the image as it was.
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  Kovo<T> line((unsigned int)l.count, 1, 1, 1);
  for (std::size_t k = 0; k < l.count; ++k) {
    if (!(k & 65535)) poll(65536);
    line.data[k] = data[k * l.step];
  }
  line.sort(permutation, is_increasing);
  Kovo<T> res(width, height, depth, spectrum);
  std::size_t moves = 0;
  for (std::size_t o = 0; o < l.outer; ++o)
    for (std::size_t k = 0; k < l.count; ++k) {
      if (!(moves++ & 65535)) poll(65536);
      std::memcpy((void *)(res.data + o * l.stride + k * l.step),
                  (const void *)(data + o * l.stride + (std::size_t)permutation[k] * l.step), l.step * sizeof(T));
    }
  std::memcpy((void *)data, (const void *)res.data, size() * sizeof(T));
  return *this;
}

#define KOVO_STATS_INSTANTIATE_SORT(T) template Kovo<T> &Kovo<T>::sort(bool, char);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_STATS_INSTANTIATE_SORT)
#undef KOVO_STATS_INSTANTIATE_SORT

} // namespace kovo_library
