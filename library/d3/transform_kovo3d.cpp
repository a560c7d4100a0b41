// Moving, scaling and rotating the vertices of a Kovo3d in place; only the
// vertex block is read and written, after the quick check.
#include "library/d3/d3_impl.h"

namespace kovo_library {

using kovo_detail::d3::checked_vertex_count;

// The check throws before the first write, so a refused object is left unchanged.
template<typename T>
Kovo<T> &Kovo<T>::shift_Kovo3d(float tx, float ty, float tz) {
  const unsigned int V = checked_vertex_count(*this, "shift_Kovo3d");
  // The offsets are converted to T once, before the loop: for an integer T, 2.7 moves the vertices
  // by 2.
  const T dx = (T)tx, dy = (T)ty, dz = (T)tz;
  // The vertices start at 8, after six magic values and two counts.
  for (T *p = data + 8, *const end = p + 3 * (std::size_t)V; p < end; p += 3) {
    p[0] += dx;
    p[1] += dy;
    p[2] += dz;
  }
  return *this;
}

// An odd number of negative factors mirrors the object. The indices are not touched, so the faces
// then turn their other side to the viewer.
template<typename T>
Kovo<T> &Kovo<T>::scale_Kovo3d(float sx, float sy, float sz) {
  const unsigned int V = checked_vertex_count(*this, "scale_Kovo3d");
  const T fx = (T)sx, fy = (T)sy, fz = (T)sz;
  for (T *p = data + 8, *const end = p + 3 * (std::size_t)V; p < end; p += 3) {
    p[0] *= fx;
    p[1] *= fy;
    p[2] *= fz;
  }
  return *this;
}

// The matrix must have at least three columns and three rows, which is not checked here; w is the
// row stride, so extra columns are skipped.
template<typename T>
Kovo<T> &Kovo<T>::rotate_Kovo3d(const Kovo<float> &matrix) {
  const unsigned int V = checked_vertex_count(*this, "rotate_Kovo3d");
  const unsigned int w = matrix.width;
  const float *const m = matrix.data;
  // Row r of the matrix gives the new coordinate r.
  const float a = m[0], b = m[1], c = m[2], d = m[w], e = m[w + 1], f = m[w + 2], g = m[2 * w], h = m[2 * w + 1],
              i = m[2 * w + 2];
  for (T *p = data + 8, *const end = p + 3 * (std::size_t)V; p < end; p += 3) {
    // All three old coordinates are read before any is overwritten, as each result needs them.
    // Rows (0,-1,0), (1,0,0), (0,0,1) turn (1,0,0) into (0,1,0).
    const float x = (float)p[0], y = (float)p[1], z = (float)p[2];
    p[0] = (T)(a * x + b * y + c * z);
    p[1] = (T)(d * x + e * y + f * z);
    p[2] = (T)(g * x + h * y + i * z);
  }
  return *this;
}

#define KOVO_D3_INSTANTIATE_TRANSFORM(T) \
  template Kovo<T> &Kovo<T>::shift_Kovo3d(float, float, float); \
  template Kovo<T> &Kovo<T>::scale_Kovo3d(float, float, float); \
  template Kovo<T> &Kovo<T>::rotate_Kovo3d(const Kovo<float> &);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_TRANSFORM)
#undef KOVO_D3_INSTANTIATE_TRANSFORM

} // namespace kovo_library
