// Crout LU decomposition with implicit partial pivoting, and the
// substitutions that solve with its factors. The decomposition runs over
// panels of columns: the contributions of the columns left of a panel are
// applied to it as one blocked product, then the panel's columns are
// finished one by one (pivot search, row exchange, division by the pivot).
#include <cmath>
#include <utility>
#include <vector>

#include "library/core/list.h"
#include "library/linalg/kernels.h"
#include "library/linalg/linalg_detail.h"

namespace kovo_library {
namespace linalg_detail {
namespace {

// Rows (or columns) handled as one block by the blocked loops.
constexpr std::size_t block = 32;

// One column through the substitution of the LU factors, term by term: the
// forward sums start at the first non-zero value.
template<typename T>
void substitute_column(const T *a, std::size_t n, const unsigned int *indx, T *b) {
  std::size_t first = n;  // none yet
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned int q = indx[i];
    T sum = b[q];
    b[q] = b[i];
    if (first < n) sum -= linalg_kernels::dot_same(a + i * n + first, b + first, i - first);
    else if (sum != 0) first = i;
    b[i] = sum;
  }
  for (std::size_t i = n; i-- > 0;) {
    const T sum = b[i] - linalg_kernels::dot_same(a + i * n + i + 1, b + i + 1, n - 1 - i);
    b[i] = sum / a[i * n + i];
  }
}

// True when the blocked substitution gives the term-by-term result: finite
// factors (a skipped term is then a product by zero) and pivot rows at or
// below their step (the exchanges can then be made first).
template<typename T>
bool allows_blocked_substitution(const Kovo<T> &lu, const Kovo<unsigned int> &indx) {
  for (const T v : lu)
    if (!std::isfinite(v)) return false;
  for (unsigned int i = 0; i < indx.width; ++i)
    if (indx[i] < i) return false;
  return true;
}

} // namespace

template<typename T>
void forward_unit_lower(const T *L, std::size_t ldl, std::size_t n, T *b, std::size_t ldb, std::size_t columns) {
  for (std::size_t i0 = 0; i0 < n; i0 += block) {
    const std::size_t i1 = i0 + block < n ? i0 + block : n;
    if (i0) linalg_kernels::product_subtract(i1 - i0, i0, columns, L + i0 * ldl, ldl, b, ldb, b + i0 * ldb, ldb);
    for (std::size_t i = i0 + 1; i < i1; ++i)
      for (std::size_t k = i0; k < i; ++k) linalg_kernels::axpy(b + i * ldb, b + k * ldb, columns, -L[i * ldl + k]);
  }
}

template<typename T>
void backward_upper(const T *U, std::size_t ldu, std::size_t n, T *b, std::size_t ldb, std::size_t columns) {
  for (std::size_t i1 = n; i1 > 0;) {
    const std::size_t i0 = i1 > block ? i1 - block : 0;
    if (i1 < n)
      linalg_kernels::product_subtract(i1 - i0, n - i1, columns, U + i0 * ldu + i1, ldu, b + i1 * ldb, ldb,
                                       b + i0 * ldb, ldb);
    for (std::size_t i = i1; i-- > i0;) {
      T *const row = b + i * ldb;
      for (std::size_t k = i + 1; k < i1; ++k) linalg_kernels::axpy(row, b + k * ldb, columns, -U[i * ldu + k]);
      const T pivot = U[i * ldu + i];
      for (std::size_t c = 0; c < columns; ++c) row[c] = row[c] / pivot;
    }
    i1 = i0;
  }
}

template<typename T>
void lu_substitute(const Kovo<T> &lu, const Kovo<unsigned int> &indx, T *b, std::size_t columns) {
  const std::size_t n = lu.width;
  if (!n || !columns) return;
  if (columns == 1) {
    substitute_column(lu.data, n, indx.data, b);
    return;
  }
  if (!allows_blocked_substitution(lu, indx)) {
    std::vector<T> column(n);
    for (std::size_t c = 0; c < columns; ++c) {
      for (std::size_t i = 0; i < n; ++i) column[i] = b[i * columns + c];
      substitute_column(lu.data, n, indx.data, column.data());
      for (std::size_t i = 0; i < n; ++i) b[i * columns + c] = column[i];
    }
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (indx[i] != i)
      for (std::size_t c = 0; c < columns; ++c) std::swap(b[i * columns + c], b[indx[i] * columns + c]);
  forward_unit_lower(lu.data, n, n, b, columns, columns);
  backward_upper(lu.data, n, n, b, columns, columns);
}

#define KOVO_INSTANTIATE_SUBSTITUTION(T) \
  template void forward_unit_lower(const T *, std::size_t, std::size_t, T *, std::size_t, std::size_t); \
  template void backward_upper(const T *, std::size_t, std::size_t, T *, std::size_t, std::size_t); \
  template void lu_substitute(const Kovo<T> &, const Kovo<unsigned int> &, T *, std::size_t);
KOVO_INSTANTIATE_SUBSTITUTION(float)
KOVO_INSTANTIATE_SUBSTITUTION(double)
#undef KOVO_INSTANTIATE_SUBSTITUTION

} // namespace linalg_detail

template<typename T>
Kovo<T> &Kovo<T>::LU(Kovo<unsigned int> &indx, bool &d) {
  if (width != height || depth != 1 || spectrum != 1)
    kovo::throw_image<KovoInstanceException>(*this, "LU(): Instance is not a square matrix.");
  const std::size_t N = width;
  d = true;
  indx.assign(width, 1, 1, 1);
  T *const a = data;
  // Implicit scaling: each row by its largest magnitude.
  std::vector<T> scale(N);
  for (std::size_t i = 0; i < N; ++i) {
    T big = 0;
    for (std::size_t j = 0; j < N; ++j) {
      const T t = std::abs(a[i * N + j]);
      if (t > big) big = t;
    }
    if (big == 0) {
      fill((T)0);
      indx.fill(0U);
      return *this;
    }
    scale[i] = (T)1 / big;
  }
  std::vector<T> col(N);
  for (std::size_t j0 = 0; j0 < N; j0 += linalg_detail::block) {
    const std::size_t j1 = j0 + linalg_detail::block < N ? j0 + linalg_detail::block : N, w = j1 - j0;
    if (j0) {
      // Contributions of the columns left of the panel: the rows above it
      // by forward substitution, the others by one product.
      linalg_detail::forward_unit_lower(a, N, j0, a + j0, N, w);
      linalg_kernels::product_subtract(N - j0, j0, w, a + j0 * N, N, a + j0, N, a + j0 * N + j0, N);
    }
    for (std::size_t j = j0; j < j1; ++j) {
      for (std::size_t i = j0; i < N; ++i) col[i] = a[i * N + j];
      for (std::size_t i = j0; i < N; ++i) {
        const std::size_t k1 = i < j ? i : j;
        if (k1 > j0) col[i] -= linalg_kernels::dot_same(a + i * N + j0, col.data() + j0, k1 - j0);
      }
      T best = 0;
      std::size_t p = j;
      for (std::size_t i = j; i < N; ++i) {
        const T t = scale[i] * std::abs(col[i]);
        if (t >= best) {
          best = t;
          p = i;
        }
      }
      for (std::size_t i = j0; i < N; ++i) a[i * N + j] = col[i];
      if (p != j) {
        for (std::size_t k = 0; k < N; ++k) std::swap(a[p * N + k], a[j * N + k]);
        d = !d;
        scale[p] = scale[j];
      }
      indx[j] = (unsigned int)p;
      T &pivot = a[j * N + j];
      if (pivot == 0 || pivot != pivot) pivot = (T)1e-20;
      const T inverse = (T)1 / pivot;
      for (std::size_t i = j + 1; i < N; ++i) a[i * N + j] *= inverse;
    }
  }
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::lu_decompose(Kovo<unsigned int> &indx, bool &d) {
  return LU(indx, d);
}

#define KOVO_INSTANTIATE_LU(T) \
  template Kovo<T> &Kovo<T>::LU(Kovo<unsigned int> &, bool &); \
  template Kovo<T> &Kovo<T>::lu_decompose(Kovo<unsigned int> &, bool &);
KOVO_INSTANTIATE_LU(float)
KOVO_INSTANTIATE_LU(double)
#undef KOVO_INSTANTIATE_LU

} // namespace kovo_library
