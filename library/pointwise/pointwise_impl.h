// The two skeletons every pointwise operator shares, included by the
// operator files of this folder: the image form (cyclic pairing with the
// operand, copy of an overlapping operand) and the expression form (a copy
// filled from the text while the expression reads the unchanged image).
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

// Fills a private copy of img from the expression (mode 1, 'list' as both
// lists, img as the expression's input image), then applies the image form
// with it. An error of the fill leaves img unchanged.
template<typename T, typename Form>
Kovo<T> &pointwise_expression(Kovo<T> &img, const char *expression, KovoList<T> *list,
                              const char *caller_name, Form image_form) {
  Kovo<T> copy(img, false);
  copy.fill_from_expression(expression, 1, list, list, caller_name, &img);
  image_form(img, copy);
  return img;
}

} // namespace kovo_detail
} // namespace kovo_library

#endif
