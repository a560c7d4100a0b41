// Inner loops of the matrix routines, written over 32-byte vectors of
// values (the compiler maps them onto the vector registers of the target).
// The bodies (kernels_body.inc) are built for the baseline processor and
// for AVX2 processors; each entry point picks the build that the processor
// can run.
#include "library/linalg/kernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h>
#define KOVO_LINALG_HAS_AVX2_BUILD 1
#else
#define KOVO_LINALG_HAS_AVX2_BUILD 0
#endif

#define KOVO_LINALG_INLINE inline __attribute__((always_inline))

// The vector helpers are always inlined: no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kovo_library {
namespace linalg_kernels {

namespace baseline {
#define KOVO_KERNELS_AVX2 0
#include "library/linalg/kernels_body.inc"
#undef KOVO_KERNELS_AVX2
} // namespace baseline

#if KOVO_LINALG_HAS_AVX2_BUILD
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
#define KOVO_KERNELS_AVX2 1
#include "library/linalg/kernels_body.inc"
#undef KOVO_KERNELS_AVX2
} // namespace avx2
#pragma GCC pop_options

namespace {
bool has_avx2() {
  static const bool result = __builtin_cpu_supports("avx2");
  return result;
}
} // namespace
#define KOVO_LINALG_CALL(function, ...) \
  (has_avx2() ? avx2::function(__VA_ARGS__) : baseline::function(__VA_ARGS__))
#else
#define KOVO_LINALG_CALL(function, ...) baseline::function(__VA_ARGS__)
#endif

double dot_pixel(const float *a, const float *b, std::size_t n) { return KOVO_LINALG_CALL(dot_pixel, a, b, n); }
double dot_pixel(const double *a, const double *b, std::size_t n) { return KOVO_LINALG_CALL(dot_pixel, a, b, n); }
double dot_wide(const float *a, const float *b, std::size_t n) { return KOVO_LINALG_CALL(dot_wide, a, b, n); }
double dot_wide(const double *a, const double *b, std::size_t n) { return dot_pixel(a, b, n); }
float dot_same(const float *a, const float *b, std::size_t n) { return KOVO_LINALG_CALL(dot_same, a, b, n); }
double dot_same(const double *a, const double *b, std::size_t n) { return dot_pixel(a, b, n); }

void product_store(std::size_t m, std::size_t n, std::size_t p, const float *A, std::size_t lda, const float *B,
                   std::size_t ldb, float *C, std::size_t ldc) {
  KOVO_LINALG_CALL(product_store, m, n, p, A, lda, B, ldb, C, ldc);
}
void product_store(std::size_t m, std::size_t n, std::size_t p, const double *A, std::size_t lda, const double *B,
                   std::size_t ldb, double *C, std::size_t ldc) {
  KOVO_LINALG_CALL(product_store, m, n, p, A, lda, B, ldb, C, ldc);
}
void product_subtract(std::size_t m, std::size_t n, std::size_t p, const float *A, std::size_t lda, const float *B,
                      std::size_t ldb, float *C, std::size_t ldc) {
  KOVO_LINALG_CALL(product_subtract, m, n, p, A, lda, B, ldb, C, ldc);
}
void product_subtract(std::size_t m, std::size_t n, std::size_t p, const double *A, std::size_t lda,
                      const double *B, std::size_t ldb, double *C, std::size_t ldc) {
  KOVO_LINALG_CALL(product_subtract, m, n, p, A, lda, B, ldb, C, ldc);
}

void rotate(float *x, float *y, std::size_t n, float c, float s) { KOVO_LINALG_CALL(rotate, x, y, n, c, s); }
void rotate(double *x, double *y, std::size_t n, double c, double s) { KOVO_LINALG_CALL(rotate, x, y, n, c, s); }
void axpy(float *y, const float *x, std::size_t n, float a) { KOVO_LINALG_CALL(axpy, y, x, n, a); }
void axpy(double *y, const double *x, std::size_t n, double a) { KOVO_LINALG_CALL(axpy, y, x, n, a); }

} // namespace linalg_kernels
} // namespace kovo_library

#undef KOVO_LINALG_HAS_AVX2_BUILD
#undef KOVO_LINALG_INLINE
#undef KOVO_LINALG_CALL
