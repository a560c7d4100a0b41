// The kernel of the image reads in the evaluation over runs: one value per
// point of the run, as the read primitives give it (mp_image_read.h). A
// read at the run's own x with y, z, c, interpolation and boundary the same
// for the whole run (i, R, i0, i#k, i(x,y,z,c), ...) loads the run straight
// from the image's row.
#include <cstdint>

#include "expr/eval/mp_image_read.h"
#include "expr/eval/mp_runs.h"

namespace kovo_library {

namespace {

// Values of row 'row' (w values) at x0 .. x0+n-1; false when the run
// leaves the row (the caller then reads point by point).
template<typename T>
bool load_row(const T *row, std::int64_t w, double x0, unsigned int n, double *out) {
  if (!(x0 >= 0) || x0 + n > (double)w) return false;
  const T *const p = row + (std::int64_t)x0;
  for (unsigned int i = 0; i < n; ++i) out[i] = (double)p[i];
  return true;
}

} // namespace

template<typename T>
void kovo_mp_runs<T>::read_kernel(const step &s, unsigned int n) {
  const image_read &r = *(const image_read *)s.read;
  const Kovo<T> &img = *r.img;
  double *const o = s.out;
  const bool along_row = !r.relative && r.arg[0] == r.x && !r.is_array[1] && !r.is_array[2] &&
                         !r.is_array[3] && !r.is_array[4] && !r.is_array[5];
  if (along_row && !kovo::mp_interpolation(r.arg[4][0])) {
    if (img.is_empty()) {
      for (unsigned int i = 0; i < n; ++i) o[i] = 0;
      return;
    }
    const int boundary = kovo::mp_boundary(r.arg[5][0]);
    std::int64_t y, z, c;
    if (!kovo::mp_nearest(r.arg[1][0], img.height, boundary, y) ||
        !kovo::mp_nearest(r.arg[2][0], img.depth, boundary, z) ||
        !kovo::mp_nearest(r.arg[3][0], img.spectrum, boundary, c)) {
      for (unsigned int i = 0; i < n; ++i) o[i] = 0;
      return;
    }
    const T *const row = img.data + img.offset(0, (unsigned int)y, (unsigned int)z, (unsigned int)c);
    if (load_row(row, img.width, r.x[0], n, o)) return;
  }
  // Point by point: any arguments.
  const std::size_t sx = r.is_array[0], sy = r.is_array[1], sz = r.is_array[2], sc = r.is_array[3],
                    si = r.is_array[4], sb = r.is_array[5];
  for (unsigned int i = 0; i < n; ++i) {
    double x = r.arg[0][i * sx], y = r.arg[1][i * sy], z = r.arg[2][i * sz], c = r.arg[3][i * sc];
    if (r.relative) {
      x += r.x[i];
      y += *r.y;
      z += *r.z;
      c += *r.c;
    }
    o[i] = kovo::mp_read_at(img, x, y, z, c, kovo::mp_interpolation(r.arg[4][i * si]),
                            kovo::mp_boundary(r.arg[5][i * sb]));
  }
}

template void kovo_mp_runs<float>::read_kernel(const step &, unsigned int);
template void kovo_mp_runs<double>::read_kernel(const step &, unsigned int);

} // namespace kovo_library
