// The k-th smallest of all values of an image, by selection on a copy.
#include <vector>

#include "library/core/image.h"
#include "library/filter/select_kth.h"

namespace kovo_library {

template<typename T>
T Kovo<T>::kth_smallest(kovo_uint64 k) const {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "kth_smallest(): Empty instance.");
  const std::size_t n = size();
  if (k >= n) return max();
  std::vector<T> values(data, data + n);
  return kovo::select_kth(values.data(), n, (std::size_t)k);
}

#define KOVO_INSTANTIATE_KTH_SMALLEST(T) template T Kovo<T>::kth_smallest(kovo_uint64) const;
KOVO_INSTANTIATE_KTH_SMALLEST(float)
KOVO_INSTANTIATE_KTH_SMALLEST(double)
#undef KOVO_INSTANTIATE_KTH_SMALLEST

} // namespace kovo_library
