// Helpers shared by the files of the linear-algebra family (internal to
// library/linalg): triangular substitutions over several right-hand sides
// and the substitution with an LU-decomposed matrix.
#ifndef KOVO_LINALG_DETAIL_H
#define KOVO_LINALG_DETAIL_H

#include <cstddef>

#include "library/core/image.h"

namespace kovo_library {
namespace linalg_detail {

// b[i] -= sum over k < i of L[i][k] * b[k] for the rows i < n of b (rows
// ldb values apart, 'columns' values each), L unit lower triangular with
// rows ldl apart (only its strict lower part is read).
template<typename T>
void forward_unit_lower(const T *L, std::size_t ldl, std::size_t n, T *b, std::size_t ldb, std::size_t columns);

// b[i] = (b[i] - sum over k > i of U[i][k] * b[k]) / U[i][i], i from n - 1
// down to 0 (U upper triangular, rows ldu apart).
template<typename T>
void backward_upper(const T *U, std::size_t ldu, std::size_t n, T *b, std::size_t ldb, std::size_t columns);

// Solves lu * x = b for every column of the n x columns matrix b (rows
// 'columns' values apart), in place, with the factors and row indices of
// Kovo<T>::LU: the rows of b are exchanged as indx says, the sums of the
// forward pass start at the first non-zero value of each column, and the
// backward pass divides by the diagonal.
template<typename T>
void lu_substitute(const Kovo<T> &lu, const Kovo<unsigned int> &indx, T *b, std::size_t columns);

// The square-matrix test of the inversion and of the determinant.
template<typename T>
inline bool is_square_matrix(const Kovo<T> &img) {
  return !img.is_empty() && img.width == img.height && img.depth == 1 && img.spectrum == 1;
}

} // namespace linalg_detail
} // namespace kovo_library

#endif
