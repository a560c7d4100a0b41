// The kernel of the image reads in the evaluation over runs: one value per
// point of the run, as the read primitives give it (mp_image_read.h). A
// read at the run's own x with y, z, c, interpolation and boundary the same
// for the whole run (i, R, i0, i#k, i(x,y,z,c), ...) loads the run straight
// from the image's row.
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "expr/eval/mp_image_read.h"
#include "expr/eval/mp_runs.h"
#include "library/core/simd.h"

namespace kovo_library {

namespace {

// n values widened to doubles.
KOVO_AVX2 void widen_avx2(const float *p, unsigned int n, double *out) {
  unsigned int i = 0;
  for (; i + 8 <= n; i += 8) {
    _mm256_storeu_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(p + i)));
    _mm256_storeu_pd(out + i + 4, _mm256_cvtps_pd(_mm_loadu_ps(p + i + 4)));
  }
  for (; i < n; ++i) out[i] = (double)p[i];
}

void widen_generic(const float *p, unsigned int n, double *out) {
  unsigned int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_loadu_ps(p + i);
    _mm_storeu_pd(out + i, _mm_cvtps_pd(v));
    _mm_storeu_pd(out + i + 2, _mm_cvtps_pd(_mm_movehl_ps(v, v)));
  }
  for (; i < n; ++i) out[i] = (double)p[i];
}

inline void widen(const float *p, unsigned int n, double *out) {
  if (kovo_detail::use_avx2()) widen_avx2(p, n, out);
  else widen_generic(p, n, out);
}
inline void widen(const double *p, unsigned int n, double *out) { std::memcpy(out, p, n * sizeof(double)); }

// Values of row 'row' (w values) at x0 .. x0+n-1; false when the run
// leaves the row (the caller then reads point by point).
template<typename T>
bool load_row(const T *row, std::int64_t w, double x0, unsigned int n, double *out) {
  if (!(x0 >= 0) || x0 + n > (double)w) return false;
  widen(row + (std::int64_t)x0, n, out);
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
    if (load_row(row, img.width, *r.x0, n, o)) return;
  }
  // Point by point: any arguments.
  const double x0 = *r.x0;
  std::size_t stride[6];
  for (unsigned int a = 0; a < 6; ++a) stride[a] = r.is_array[a];
  const auto arg = [&](unsigned int a, unsigned int i) {
    return r.arg[a] == r.x ? x0 + (double)i : r.arg[a][i * stride[a]];
  };
  for (unsigned int i = 0; i < n; ++i) {
    double x = arg(0, i), y = arg(1, i), z = arg(2, i), c = arg(3, i);
    if (r.relative) {
      x += x0 + (double)i;
      y += *r.y;
      z += *r.z;
      c += *r.c;
    }
    o[i] = kovo::mp_read_at(img, x, y, z, c, kovo::mp_interpolation(arg(4, i)), kovo::mp_boundary(arg(5, i)));
  }
}

template void kovo_mp_runs<float>::read_kernel(const step &, unsigned int);
template void kovo_mp_runs<double>::read_kernel(const step &, unsigned int);

} // namespace kovo_library
