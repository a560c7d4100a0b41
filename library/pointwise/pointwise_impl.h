// The skeleton every pointwise operator's image form shares, included by
// the operator files of this folder: cyclic pairing with the operand, copy
// of an overlapping operand. (The expression forms, which fill a copy from
// the text, are in expr/image_pointwise.cpp.)
#ifndef KOVO_POINTWISE_IMPL_H
#define KOVO_POINTWISE_IMPL_H

#include <cstddef>

#include "library/kovo.h"
#include "library/pointwise/pointwise_values.h"

namespace kovo_library {
namespace kovo_detail {

// Value j of img becomes op(value j, operand value j mod m): whole passes
// over the operand while it is shorter, then its leading part.
template<typename T, typename Op>
Kovo<T> &pointwise_image(Kovo<T> &img, const Kovo<T> &operand, Op op) {
  if (img.is_empty() || operand.is_empty()) return img;
  if (img.is_overlapped(operand)) {
    const Kovo<T> copy(operand, false);
    return pointwise_image(img, copy, op);
  }
  const std::size_t n = img.size(), m = operand.size();
  T *ptrd = img.data;
  const T *const ps = operand.data;
  if (m < n)
    for (std::size_t pass = n / m; pass > 0; --pass, ptrd += m)
      for (std::size_t k = 0; k < m; ++k) ptrd[k] = op(ptrd[k], ps[k]);
  const std::size_t rest = (std::size_t)(img.data + n - ptrd);
  for (std::size_t k = 0; k < rest; ++k) ptrd[k] = op(ptrd[k], ps[k]);
  return img;
}

} // namespace kovo_detail
} // namespace kovo_library

#endif
