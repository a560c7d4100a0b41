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
  int last[4] = { 0, 0, 0, 0 };
  last[a] = (int)l.count - 1;
  Kovo<T> line = get_crop(0, 0, 0, 0, last[0], last[1], last[2], last[3]);
  line.sort(permutation, is_increasing);
  const Kovo<T> copy(*this, false);
  for (std::size_t o = 0; o < l.outer; ++o)
    for (std::size_t k = 0; k < l.count; ++k)
      std::memcpy((void *)(data + o * l.stride + k * l.step),
                  (const void *)(copy.data + o * l.stride + (std::size_t)permutation[k] * l.step), l.step * sizeof(T));
  return *this;
}

#define KOVO_STATS_INSTANTIATE_SORT(T) template Kovo<T> &Kovo<T>::sort(bool, char);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_STATS_INSTANTIATE_SORT)
#undef KOVO_STATS_INSTANTIATE_SORT

} // namespace kovo_library
