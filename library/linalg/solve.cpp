// Linear solvers of double matrices: the general solver (closed forms for
// 1x1 and 2x2 systems, LU for larger square ones, the pseudo-inverse for
// the others) and the Thomas algorithm for tridiagonal systems.
#include <cmath>

#include "library/core/list.h"
#include "library/linalg/linalg_detail.h"

namespace kovo_library {
namespace {

// 2x2 system [[a, b], [c, d]] for each column (r0, r1) of the n_columns
// columns of x (two rows): elimination on the entry of largest magnitude,
// ties going to a, then c, then b, then d.
void solve2x2(double a, double b, double c, double d, double *x, unsigned int n_columns) {
  const double det = d * a - c * b, fa = std::abs(a), fb = std::abs(b), fc = std::abs(c), fd = std::abs(d);
  const int pivot = fa >= fc && fa >= fb && fa >= fd ? 0 : fc >= fb && fc >= fd ? 1 : fb >= fd ? 2 : 3;
  for (unsigned int j = 0; j < n_columns; ++j) {
    const double r0 = x[j], r1 = x[j + n_columns];
    double x0, x1;
    switch (pivot) {
      case 0: x1 = (r1 * a - r0 * c) / det; x0 = (r0 - x1 * b) / a; break;
      case 1: x1 = (r1 * a - r0 * c) / det; x0 = (r1 - x1 * d) / c; break;
      case 2: x0 = (r0 * d - r1 * b) / det; x1 = (r0 - x0 * a) / b; break;
      default: x0 = (r0 * d - r1 * b) / det; x1 = (r1 - x0 * c) / d; break;
    }
    x[j] = x0;
    x[j + n_columns] = x1;
  }
}

// Divisor of the tridiagonal solver: v, or the single-precision 1e-4 for 0.
inline double guarded(double v) { return v != 0 ? v : (double)1e-4f; }

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::solve(const Kovo<T> &A, bool use_LU) {
  if (depth != 1 || spectrum != 1 || height != A.height || A.depth != 1 || A.spectrum != 1)
    kovo::throw_image<KovoArgumentException>(
      *this, "solve(): Instance and specified matrix (%u,%u,%u,%u,%p) have incompatible dimensions.", A.width,
      A.height, A.depth, A.spectrum, (const void *)A.data);
  if (A.width == 1 && A.height == 1) {
    const T a = A[0];
    for (T &v : *this) v /= a;
    return *this;
  }
  // Square systems keep the shape: the solution is written over the
  // right-hand sides (A is read from a copy when it shares their buffer).
  if (A.width == 2 && A.height == 2) {
    solve2x2(A[0], A[1], A[2], A[3], data, width);
    return *this;
  }
  if (A.width == A.height) {
    Kovo<T> lu(A, false);
    Kovo<unsigned int> indx;
    bool d = false;
    lu.lu_decompose(indx, d);
    linalg_detail::lu_substitute(lu, indx, data, width);
    return *this;
  }
  Kovo<T> res = A.get_pseudoinvert(use_LU) * *this;
  return res.move_to(*this);
}

template<typename T>
Kovo<T> &Kovo<T>::solve_tridiagonal(const Kovo<T> &A) {
  const std::size_t n = size();
  if (A.width != 3 || A.height != n)
    kovo::throw_image<KovoArgumentException>(
      *this, "solve_tridiagonal(): Instance and tridiagonal matrix (%u,%u,%u,%u,%p) have incompatible dimensions.",
      A.width, A.height, A.depth, A.spectrum, (const void *)A.data);
  if (!n) return *this;
  Kovo<T> diag(1, (unsigned int)n, 1, 1), Q(*this, false);
  for (std::size_t i = 0; i < n; ++i) diag[i] = A[3 * i + 1];
  for (std::size_t i = 1; i < n; ++i) {
    const double mu = A[3 * i] / guarded(diag[i - 1]);
    diag[i] -= mu * A[3 * (i - 1) + 2];
    Q[i] -= mu * Q[i - 1];
  }
  data[n - 1] = Q[n - 1] / guarded(diag[n - 1]);
  for (std::size_t i = n - 1; i-- > 0;) data[i] = (Q[i] - data[i + 1] * A[3 * i + 2]) / guarded(diag[i]);
  return *this;
}

template Kovo<double> &Kovo<double>::solve(const Kovo<double> &, bool);
template Kovo<double> &Kovo<double>::solve_tridiagonal(const Kovo<double> &);

} // namespace kovo_library
