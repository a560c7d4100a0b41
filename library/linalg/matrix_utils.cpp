// Small matrix services: the identity matrix, the trace, the cross product
// of 3-vectors and the tensor of one pixel of a tensor field.
#include <algorithm>

#include "library/core/list.h"

namespace kovo_library {

template<typename T>
Kovo<T> &Kovo<T>::identity_matrix() {
  const unsigned int n = std::max(width, height);
  Kovo<T> res(n, n, 1, 1, (T)0);
  for (unsigned int i = 0; i < n; ++i) res(i, i) = (T)1;
  return res.move_to(*this);
}

// The diagonal of a width x width matrix; offsets past the buffer (an image
// lower than it is wide) are left out.
template<typename T>
double Kovo<T>::trace() const {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "trace(): Empty instance.");
  const std::size_t step = (std::size_t)width + 1, n = size();
  double res = 0;
  for (std::size_t k = 0, offset = 0; k < width && offset < n; ++k, offset += step) res += (double)data[offset];
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::cross(const Kovo<T> &img) {
  if (width != 1 || height < 3 || img.width != 1 || img.height < 3)
    kovo::throw_image<KovoInstanceException>(
      *this, "cross(): Instance and/or specified image (%u,%u,%u,%u,%p) are not 3D vectors.", img.width,
      img.height, img.depth, img.spectrum, (const void *)img.data);
  const T x = data[0], y = data[1], z = data[2], bx = img[0], by = img[1], bz = img[2];
  data[0] = y * bz - z * by;
  data[1] = z * bx - x * bz;
  data[2] = x * by - y * bx;
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_tensor_at(unsigned int x, unsigned int y, unsigned int z) const {
  const std::size_t whd = (std::size_t)width * height * depth, off = offset(x, y, z);
  const T *const p = data + off;
  switch (spectrum) {
    case 3: {
      Kovo<T> res(2, 2, 1, 1);
      res[0] = p[0]; res[1] = p[whd];
      res[2] = p[whd]; res[3] = p[2 * whd];
      return res;
    }
    case 6: {
      Kovo<T> res(3, 3, 1, 1);
      res[0] = p[0]; res[1] = p[whd]; res[2] = p[2 * whd];
      res[3] = p[whd]; res[4] = p[3 * whd]; res[5] = p[4 * whd];
      res[6] = p[2 * whd]; res[7] = p[4 * whd]; res[8] = p[5 * whd];
      return res;
    }
    default: return Kovo<T>(1, 1, 1, 1, p[0]);
  }
}

#define KOVO_INSTANTIATE_MATRIX_UTILS(T) \
  template Kovo<T> &Kovo<T>::identity_matrix(); \
  template Kovo<T> Kovo<T>::get_tensor_at(unsigned int, unsigned int, unsigned int) const;
KOVO_INSTANTIATE_MATRIX_UTILS(float)
KOVO_INSTANTIATE_MATRIX_UTILS(double)
#undef KOVO_INSTANTIATE_MATRIX_UTILS
template double Kovo<double>::trace() const;
template Kovo<double> &Kovo<double>::cross(const Kovo<double> &);

} // namespace kovo_library
