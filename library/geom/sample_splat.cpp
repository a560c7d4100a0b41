// Writing at real coordinates: a value blended into the 4 (bilinear) or 8
// (trilinear) pixels around a point, each with its interpolation weight.
#include "library/core/list.h"
#include "library/geom/sample_axis.h"

namespace kovo_library {

// Each corner pixel is replaced by a mix of itself and the value, so repeated calls blend over
// earlier results instead of summing, and their order matters. Both methods write into the image
// in place and return it, unchanged when a channel or plane index is out of range.
template<typename T>
Kovo<T> &Kovo<T>::set_linear_atXY(const T &value, float fx, float fy, int z, int c) {
  if (z < 0 || c < 0 || z >= (int)depth || c >= (int)spectrum) return *this;
  const kovo::sample_axis ax = kovo::sample_axis::dirichlet(fx), ay = kovo::sample_axis::dirichlet(fy);
  for (int ky = 0; ky < 2; ++ky)
    for (int kx = 0; kx < 2; ++kx) {
      const int x = kx ? ax.next : ax.i, y = ky ? ay.next : ay.i;
      // Corners are tested one by one, so a point straddling the border still writes those inside;
      // the others' weight is dropped, not redistributed.
      if (x < 0 || y < 0 || x >= (int)width || y >= (int)height) continue;
      // With ax.d = 0.25 and ay.d = 0.5, the weights in loop order are 0.375, 0.125, 0.375, 0.125.
      const float w = (kx ? ax.d : 1 - ax.d) * (ky ? ay.d : 1 - ay.d);
      if (w == 0) continue;
      T &v = data[offset((unsigned int)x, (unsigned int)y, (unsigned int)z, (unsigned int)c)];
      v = (T)(w * (sample_type)value + (1 - w) * (sample_type)v);
    }
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::set_linear_atXYZ(const T &value, float fx, float fy, float fz, int c) {
  if (c < 0 || c >= (int)spectrum) return *this;
  const kovo::sample_axis ax = kovo::sample_axis::dirichlet(fx), ay = kovo::sample_axis::dirichlet(fy),
                          az = kovo::sample_axis::dirichlet(fz);
  for (int kz = 0; kz < 2; ++kz)
    for (int ky = 0; ky < 2; ++ky)
      for (int kx = 0; kx < 2; ++kx) {
        const int x = kx ? ax.next : ax.i, y = ky ? ay.next : ay.i, z = kz ? az.next : az.i;
        if (x < 0 || y < 0 || z < 0 || x >= (int)width || y >= (int)height || z >= (int)depth) continue;
        const float w = (kx ? ax.d : 1 - ax.d) * (ky ? ay.d : 1 - ay.d) * (kz ? az.d : 1 - az.d);
        // Skipping also keeps an infinite or NaN value from turning an unweighted pixel into NaN
        // through 0 * value.
        if (w == 0) continue;
        T &v = data[offset((unsigned int)x, (unsigned int)y, (unsigned int)z, (unsigned int)c)];
        // Value 10 with w = 0.25 over an old 2 gives 4.
        v = (T)(w * (sample_type)value + (1 - w) * (sample_type)v);
      }
  return *this;
}

#define KOVO_INSTANTIATE_SPLAT(T) \
  template Kovo<T> &Kovo<T>::set_linear_atXY(const T &, float, float, int, int); \
  template Kovo<T> &Kovo<T>::set_linear_atXYZ(const T &, float, float, float, int);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_SPLAT)
#undef KOVO_INSTANTIATE_SPLAT

} // namespace kovo_library
