// Inner loops of the matrix routines (internal to library/linalg): dot
// products, blocked matrix products, column rotations and row updates.
// Every entry is the same sum of the same terms as a plain loop would form;
// only the order in which the terms are added differs (several partial sums,
// blocks), so results agree with a plain loop up to rounding. Each kernel
// is built for the baseline processor and, where the processor has them,
// for wider vector registers, chosen when the program starts.
#ifndef KOVO_LINALG_KERNELS_H
#define KOVO_LINALG_KERNELS_H

#include <cstddef>

namespace kovo_library {
namespace linalg_kernels {

// Sum of a[k] * b[k], k < n.
//  - dot_pixel: each product formed in the pixel type, added in double;
//  - dot_wide: both factors widened to double;
//  - dot_same: products and sum in the pixel type.
double dot_pixel(const float *a, const float *b, std::size_t n);
double dot_pixel(const double *a, const double *b, std::size_t n);
double dot_wide(const float *a, const float *b, std::size_t n);
double dot_wide(const double *a, const double *b, std::size_t n);
float dot_same(const float *a, const float *b, std::size_t n);
double dot_same(const double *a, const double *b, std::size_t n);

// The m x p product of the m x n matrix A (rows lda values apart) and the
// n x p matrix B (rows ldb apart), entry (i, j) the sum over k of
// A[i][k] * B[k][j], each product formed in the pixel type.
//  - product_store: the sum accumulated in double, C[i][j] = its rounding;
//  - product_subtract: the sum in the pixel type, C[i][j] -= it.
// C (rows ldc apart) must not overlap A or B.
void product_store(std::size_t m, std::size_t n, std::size_t p, const float *A, std::size_t lda,
                   const float *B, std::size_t ldb, float *C, std::size_t ldc);
void product_store(std::size_t m, std::size_t n, std::size_t p, const double *A, std::size_t lda,
                   const double *B, std::size_t ldb, double *C, std::size_t ldc);
void product_subtract(std::size_t m, std::size_t n, std::size_t p, const float *A, std::size_t lda,
                      const float *B, std::size_t ldb, float *C, std::size_t ldc);
void product_subtract(std::size_t m, std::size_t n, std::size_t p, const double *A, std::size_t lda,
                      const double *B, std::size_t ldb, double *C, std::size_t ldc);

// Plane rotation of two vectors of n values: x <- x c + y s, y <- y c - x s.
void rotate(float *x, float *y, std::size_t n, float c, float s);
void rotate(double *x, double *y, std::size_t n, double c, double s);

// y <- y + a x over n values, in the pixel type.
void axpy(float *y, const float *x, std::size_t n, float a);
void axpy(double *y, const double *x, std::size_t n, double a);

} // namespace linalg_kernels
} // namespace kovo_library

#endif
